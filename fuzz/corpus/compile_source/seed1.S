_start
!V1=V2+3
@IF V1>2 @GO LBL1
{
}
*LBL1
hello
@SELECT V5
{
	1:yes
	2:no
}
