// File : genhdl/database.v
// Kelmar : database
// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990
// Verilog Netlist file

`timescale 1ns/1ns

module rc_tb();

    
    wire GND = 0;
    wire IN;
    wire OUT;
    
    vpulse V1(
        .\+ (IN),
        .\- (GND)
    );
    resistor R1(
        .\1 (IN),
        .\2 (OUT)
    );
    capacitor C1(
        .\1 (OUT),
        .\2 (GND)
    );
    resistor R2(
        .\1 (OUT),
        .\2 (GND)
    );

endmodule

