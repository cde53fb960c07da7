; 物語の入口。数える窓の数を決め、呼び出しで数えてから最初の場面へ跳ぶ。
; ここから物語：再生中になり、読んだページはバックログに残る。
@TITLEMODE 0
; 音楽（ループつきのストリーム）と、岬の波の音。
@MUSIC 1
@SELOOP WAVES,0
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
