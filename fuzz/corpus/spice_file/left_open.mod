.subckt open a
x1 a (b c) open
.subckt x