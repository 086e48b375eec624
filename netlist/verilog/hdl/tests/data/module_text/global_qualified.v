module TOP();

    
    wire y;
    
    BUF U1(
        .A(GLOBALS.VDD),
        .Y(y)
    );

endmodule
