module TOP();

    
    wire n;
    
    BUF U1(
        .A(n),
        .Y(n)
    );

endmodule
