; タイトル。ミオの名前を決めてから、物語を最初から始める。
@TITLEMODE 1
@BG BG_SHORE,0
@SETNAME ミオの名前を入れてください,1
@JMP _start
