// File : genhdl/database.v
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module counter4_tb(CLK);

    input  CLK;
    
    wire CLK;
    wire D0;
    wire D1;
    wire D2;
    wire D3;
    wire Q0;
    wire Q1;
    wire Q2;
    wire Q3;
    wire VDD = 1;
    wire GND = 0;
    
    `uselib lib=work
    inv U1(
        .A(Q0),
        .Y(D0)
    );
    `uselib lib=work

    `uselib lib=work
    nand2 U2(
        .A(Q0),
        .B(Q1),
        .Y(D1)
    );
    `uselib lib=work

    `uselib lib=work
    \buf  U3(
        .A(Q1),
        .Y(D2)
    );
    `uselib lib=work

    `uselib lib=work
    nand2 U4(
        .A(Q2),
        .B(VDD),
        .Y(D3)
    );
    `uselib lib=work

    reg4 XREG(
        .CLK(CLK),
        .D3(D3),
        .D2(D2),
        .D1(D1),
        .D0(D0),
        .Q3(Q3),
        .Q2(Q2),
        .Q1(Q1),
        .Q0(Q0)
    );

endmodule

`timescale 1ns/1ns

module reg4(CLK,D0,D1,D2,D3,Q0,Q1,Q2,Q3);

    input  CLK;
    input D0;
    input D1;
    input D2;
    input D3;
    output Q0;
    output Q1;
    output Q2;
    output Q3;
    
    wire CLK;
    wire D0;
    wire D1;
    wire D2;
    wire D3;
    wire Q0;
    wire Q1;
    wire Q2;
    wire Q3;
    
    `uselib lib=work
    dff FF0(
        .D(D0),
        .CLK(CLK),
        .Q(Q0)
    );
    `uselib lib=work

    `uselib lib=work
    dff FF1(
        .D(D1),
        .CLK(CLK),
        .Q(Q1)
    );
    `uselib lib=work

    `uselib lib=work
    dff FF2(
        .D(D2),
        .CLK(CLK),
        .Q(Q2)
    );
    `uselib lib=work

    `uselib lib=work
    dff FF3(
        .D(D3),
        .CLK(CLK),
        .Q(Q3)
    );
    `uselib lib=work


endmodule

