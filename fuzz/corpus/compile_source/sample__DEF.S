_DEF
#TOWN	’ªŒ©’¬
#LIGHTHOUSE	”’•l“”‘ä
