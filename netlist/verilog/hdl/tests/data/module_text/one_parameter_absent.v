module TOP(a,y);

    input  a;
    output  y;
    
    wire a;
    wire y;
    
    BUFP 
            #(
            .DELAY("1"),
            // .X("2") // parameter X absent in the corresponding model
            .SPEED("3")
        )
        U1(
            .A(a),
            .Y(y)
        );

endmodule
