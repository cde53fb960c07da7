; タイトル。はじめから物語へ、またはおまけのギャラリーへ。
@TITLEMODE 1
@BG S124
@SELECT
{
<はじめから
@JMP _start
<ギャラリー
@JMP extras
}
