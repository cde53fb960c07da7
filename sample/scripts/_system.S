#RULE_ETC
BLOG_TYPE,0
; バックログ：暗い幕（赤、緑、青、不透明度）と閉じるボタンの矩形。
BLOG_DARK,0,8,24,210
BLOG_EXIT,1150,664,1214,696
