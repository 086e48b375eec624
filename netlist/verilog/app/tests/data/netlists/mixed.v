// File : genhdl/database.v
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module tb();

    
    wire GND = 0;
    wire CLK;
    wire [3:0] Q;
    wire DAC;
    wire OUT;
    
    vpulse V1(
        .\+ (CLK),
        .\- (GND)
    );
    counter4 U1(
        .clk(CLK),
        .q(Q)
    );
    dac4 U2(
        .d(Q),
        .aout(DAC)
    );
    rcstage X1(
        .A(DAC),
        .Y(OUT)
    );
    resistor RL(
        .\1 (OUT),
        .\2 (GND)
    );
    meter M1(
        .\1 (OUT),
        .\2 (GND)
    );
    resistor R9(
        .\1 (DAC),
        .\2 (GND)
    );

endmodule

`timescale 1ns/1ns

module rcstage(A,Y);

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

