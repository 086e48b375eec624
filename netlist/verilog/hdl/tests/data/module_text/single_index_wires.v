module TOP();

    
    wire \A[3] ;
    wire [1:0] B;
    
    BUF U1(
        .A(\A[3] ),
        .Y(B[1])
    );
    BUF U2(
        .A(B[1]),
        .Y(B[0])
    );

endmodule
