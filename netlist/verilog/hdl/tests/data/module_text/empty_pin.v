module TOP();

    
    wire a;
    
    BUF U1(
        .A(a),
        .Y()
    );

endmodule
