module TOP(a,y);

    input  a;
    output  y;
    
    wire a;
    wire y;
    
    BUF 
            // #(
            // .X("1") // parameter X absent in the corresponding model
            // .Y("2") // parameter Y absent in the corresponding model
        // )
        U1(
            .A(a),
            .Y(y)
        );

endmodule
