; タイトル。起動するとここから。はじめから（ヒロインの名前を決めてから）物語へ、おまけへ、または終わる。
@TITLEMODE 1
; タイトルでは保存できず、読み込みはできる。ウィンドウの「ゲーム終了」もここから使える。
@SAVECTRL 1
@BG BG_TITLE
@SELECT
{
<はじめから
@JMP heroine
<おまけ
@JMP extras
<おわる
@EXITGAME
@JMP stitle
}
