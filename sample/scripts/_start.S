; 物語の入口。数える窓の数を決め、呼び出しで数えてから最初の場面へ跳ぶ。
!V1=0
!V2=3
!V3=0
; 夕暮れの岬。
@BG BG_SHORE
#TOWNのはずれに、#LIGHTHOUSEという古い灯台がある。
灯がともらなくなって、もう十年になるという。
@CALL window_count
@IF V1<>V2 @JMP s99
@JMP s01
