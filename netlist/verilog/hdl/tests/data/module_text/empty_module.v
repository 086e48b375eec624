module EMPTY();

    
    

endmodule
