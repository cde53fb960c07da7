#RULE_ETC2
CONFIRM_EXIT,ƒQ[ƒ€‚ðI—¹‚µ‚Ü‚·‚©H
