* A voltage-controlled voltage source as an ideal amplifier.
.SUBCKT OPAMP1 INP OUT
E1 OUT 0 INP 0 100
.ENDS OPAMP1
