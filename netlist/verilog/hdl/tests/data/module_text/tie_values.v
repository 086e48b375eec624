module TOP();

    
    wire GND = 0;
    wire VDD = 1;
    
    BUF U1(
        .A(GND),
        .Y(VDD)
    );

endmodule
