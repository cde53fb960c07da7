; タイトル。はじめから（ミオの名前を決めてから）物語へ、またはおまけのギャラリーへ。
@TITLEMODE 1
@BG S124
@SELECT
{
<はじめから
@JMP heroine
<ギャラリー
@JMP extras
}
