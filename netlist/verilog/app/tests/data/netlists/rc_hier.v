// File : genhdl/database.v
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module rc_chain_tb();

    
    wire GND = 0;
    wire IN;
    wire [1:0] TAP;
    
    vpulse V1(
        .\+ (IN),
        .\- (GND)
    );
    rc_stage X1(
        .A(IN),
        .Y(TAP[0])
    );
    rc_stage X2(
        .A(TAP[0]),
        .Y(TAP[1])
    );
    resistor RL(
        .\1 (TAP[1]),
        .\2 (GND)
    );

endmodule

`timescale 1ns/1ns

module rc_stage(A,Y);

    inout  A;
    inout  Y;
    
    wire A;
    wire Y;
    wire GND = 0;
    
    resistor R1(
        .\1 (A),
        .\2 (Y)
    );
    capacitor C1(
        .\1 (Y),
        .\2 (GND)
    );

endmodule

