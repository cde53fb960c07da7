; おまけ。ギャラリーを開き、閉じたらタイトルへ戻る。
@TITLEMODE 1
@VIEWER 1
@JMP stitle
