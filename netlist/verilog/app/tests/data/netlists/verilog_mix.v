// File : genhdl/database.v
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module \sys-top (clk,IO,SUM);

    input  clk;
    inout  IO;
    output [3:0] SUM;
    
    wire clk;
    wire \rst_n ;
    wire \wire ;
    wire U5;
    wire [3:0] DATA;
    wire [3:0] SUM;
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
        .B1(DATA[0]),
        .Y1(y1),
        .A2(y1),
        .B2(DATA[1]),
        .Y2(y2)
    );
    probe U8(
        .P(y2)
    );
    `uselib lib=corelib
    core U9(
        .D(DATA),
        .IO(IO)
    );
    `uselib lib=work

    delay_line U10(
        .A(y2),
        .Y(DATA[2])
    );
    alu XALU(
        .B_1_0({DATA[1],DATA[0]}),
        .B_3_2({DATA[3],DATA[2]}),
        .S(SUM)
    );

endmodule

`timescale 1ns/1ns

module alu(B_1_0,B_3_2,S);

    input [1:0] B_1_0;
    input [3:2] B_3_2;
    output [3:0] S;
    
    wire [1:0] B_1_0;
    wire [3:2] B_3_2;
    wire [3:0] S;
    
    adder2 G1(
        .A({B_3_2[3],B_3_2[2],B_1_0[1],B_1_0[0]}),
        .Y(S)
    );

endmodule

