// The HDL model that component U9 of the example names ("Verilog Model",
// "Verilog File").
`timescale 1ns/1ns

module core(D, IO);
    input [3:0] D;
    inout IO;
    assign IO = ^D;
endmodule
