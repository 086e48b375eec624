module CELL(A,Y,B);

    input  A;
    output  Y;
    inout [3:0] B;
    
    parameter
        DELAY = "2ns",
        NOTE = "say \"hi\"";

    

endmodule
