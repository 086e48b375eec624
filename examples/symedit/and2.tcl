# A two-input AND gate built through the editor's Tcl commands; it writes
# and2.sym into the current folder:
#   symedit -noini -tcl and2.tcl
symbol new and2
symbol pin add A 0 10 180 10
symbol pin add B 0 30 180 10
symbol pin add Y 40 20 0 10
# The outline: a straight back and a rounded front.
symbol line 20 0 0 0 0 40 20 40
symbol line 20 0 26 2 29 6 30 12 30 28 29 34 26 38 20 40
symbol text 8 22 &
symbol attribute set REFDES U?
symbol attribute set VALUE AND2
symbol save and2.sym
