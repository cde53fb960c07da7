; 灯台の窓を下から順に数える。V1 に数え終えた窓の数を残して呼び出し元へ戻る。
:NEXT_WINDOW
!V1=V1+1
!V3=V3+V1
@IF V1<V2 @GO NEXT_WINDOW
@RETURN
