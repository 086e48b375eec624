module TOP(d,q1,q2);

    input  d;
    output  q1;
    output  q2;
    
    wire d;
    wire q1;
    wire q2;
    
    FF 
            #(
            .WIDTH("4"),
            .RESET("1")
        )
        U1(
            .D(d),
            .Q({q1,q2})
        );

endmodule
