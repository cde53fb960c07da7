#RULE_ETC
; 漫符の定義。
; 汗：ハルの顔の右上に現れ、伸びながら頬を伝って消える。止められるまで繰り返す。
:SWEAT
TYPE:FACE
GRA_C:MANPU_SWEAT,3
T4
{0
X78,Y-34,F0,P1
[4
F+60,Y+2,W2
]
2,Y+6
3,Y+6,F-120
W6
}
; 星：ミオの頭の上で回り、裏は青い。クリックで回り終え、待たずとも回り終えれば先へ進む。
:STAR
TYPE:TOP,CLICK
GRA_S:MANPU_STAR,2,1
Y10,F0,P1
[8
F+32,Y-2,~
]
[48
RY+8,~
]
[8
F-32,M+60,~
]
E
