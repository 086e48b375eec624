// Four-bit counter of the mixed example.
module counter4 #(parameter WIDTH = 4, parameter RESET = 0) (input clk, output reg [WIDTH-1:0] q);
  initial q = RESET;
  always @(posedge clk) q <= q + 1;
endmodule
