// Cell models of the counter example's parts, for simulating its netlist.
`timescale 1ns/1ns

module inv(A, Y);
    input A;
    output Y;
    assign Y = ~A;
endmodule

module nand2(A, B, Y);
    input A, B;
    output Y;
    assign Y = ~(A & B);
endmodule

// "buf" is a Verilog keyword: the netlist names this module \buf .
module \buf (A, Y);
    input A;
    output Y;
    assign Y = A;
endmodule

// A rising-edge D flip-flop, cleared at the start; DELAY is the text of its
// delay attribute (a string parameter, as the netlist passes it).
module dff(D, CLK, Q);
    input D, CLK;
    output Q;
    reg Q;
    parameter DELAY = "0ns";
    initial Q = 1'b0;
    always @(posedge CLK) Q <= D;
endmodule
