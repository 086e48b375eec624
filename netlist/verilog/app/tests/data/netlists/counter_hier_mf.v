// File : genhdl/modules
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module counter4_tb(CLK);

    input  CLK;
    
    wire CLK;
    wire [3:0] D;
    wire [3:0] Q;
    wire VDD = 1;
    wire GND = 0;
    
    `uselib lib=work
    inv U1(
        .A(Q[0]),
        .Y(D[0])
    );
    `uselib lib=work

    `uselib lib=work
    nand2 U2(
        .A(Q[0]),
        .B(Q[1]),
        .Y(D[1])
    );
    `uselib lib=work

    `uselib lib=work
    \buf  U3(
        .A(Q[1]),
        .Y(D[2])
    );
    `uselib lib=work

    `uselib lib=work
    nand2 U4(
        .A(Q[2]),
        .B(VDD),
        .Y(D[3])
    );
    `uselib lib=work

    reg4 XREG(
        .CLK(CLK),
        .D(D),
        .Q(Q)
    );

endmodule

// File : genhdl/modules
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module reg4(CLK,D,Q);

    input  CLK;
    input [3:0] D;
    output [3:0] Q;
    
    wire CLK;
    wire [3:0] D;
    wire [3:0] Q;
    
    `uselib lib=work
    dff FF0(
        .D(D[0]),
        .CLK(CLK),
        .Q(Q[0])
    );
    `uselib lib=work

    `uselib lib=work
    dff FF1(
        .D(D[1]),
        .CLK(CLK),
        .Q(Q[1])
    );
    `uselib lib=work

    `uselib lib=work
    dff FF2(
        .D(D[2]),
        .CLK(CLK),
        .Q(Q[2])
    );
    `uselib lib=work

    `uselib lib=work
    dff FF3(
        .D(D[3]),
        .CLK(CLK),
        .Q(Q[3])
    );
    `uselib lib=work


endmodule

