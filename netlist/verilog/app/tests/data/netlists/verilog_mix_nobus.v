// File : genhdl/database.v
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module \sys-top (clk,IO,SUM0,SUM1,SUM2,SUM3);

    input  clk;
    inout  IO;
    output SUM0;
    output SUM1;
    output SUM2;
    output SUM3;
    
    wire clk;
    wire \rst_n ;
    wire \wire ;
    wire U5;
    wire a0;
    wire a1;
    wire a2;
    wire a3;
    wire SUM0;
    wire SUM1;
    wire SUM2;
    wire SUM3;
    wire y1;
    wire y2;
    wire IO;
    wire VCC = 1;
    wire GND = 0;
    
    inv U1(
        .A(clk),
        .Y(\rst_n )
    );
    \buf  vU5(
        .A(\rst_n ),
        .Y(U5)
    );
    latch U2(
        .D(U5),
        .EN(VCC),
        .Q(\wire )
    );
    quad_nand U7(
        .A1(\wire ),
        .B1(a0),
        .Y1(y1),
        .A2(y1),
        .B2(a1),
        .Y2(y2)
    );
    probe U8(
        .P(y2)
    );
    `uselib lib=corelib
    core U9(
        .D3(a3),
        .D2(a2),
        .D1(a1),
        .D0(a0),
        .IO(IO)
    );
    `uselib lib=work

    delay_line U10(
        .A(y2),
        .Y(a2)
    );
    alu XALU(
        .B_1_01(a1),
        .B_1_00(a0),
        .B_3_23(a3),
        .B_3_22(a2),
        .S3(SUM3),
        .S2(SUM2),
        .S1(SUM1),
        .S0(SUM0)
    );

endmodule

`timescale 1ns/1ns

module alu(B_1_00,B_1_01,B_3_22,B_3_23,S0,S1,S2,S3);

    input B_1_00;
    input B_1_01;
    input B_3_22;
    input B_3_23;
    output S0;
    output S1;
    output S2;
    output S3;
    
    wire B_1_00;
    wire B_1_01;
    wire B_3_22;
    wire B_3_23;
    wire S0;
    wire S1;
    wire S2;
    wire S3;
    
    adder2 G1(
        .A3(B_3_23),
        .A2(B_3_22),
        .A1(B_1_01),
        .A0(B_1_00),
        .Y3(S3),
        .Y2(S2),
        .Y1(S1),
        .Y0(S0)
    );

endmodule

