// A testbench for the netlist of counter4_tb: clocks it sixteen times and
// prints its register after each clock, and the DELAY of flip-flop FF0
// (set by the annotate module when it is compiled in).
`timescale 1ns/1ns

module counter_bench;
    reg clk = 1'b0;
    integer i;

    counter4_tb dut(.CLK(clk));

    initial begin
        $display("DELAY=%0s", dut.XREG.FF0.DELAY);
        for (i = 0; i < 16; i = i + 1) begin
            #5 clk = 1'b1;
            #5 clk = 1'b0;
            $display("Q=%b", dut.Q);
        end
        $finish;
    end
endmodule
