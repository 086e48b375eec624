.subckt outer a b
.subckt inner x y
xi x y leaf
.ends inner
xo a b inner params: w = 2 l= 3
+ m=1
* comment between
+ k =4
.ends
.macro m1 p q
xm p (q) {sub x} 'a;b' sub2
.eom
