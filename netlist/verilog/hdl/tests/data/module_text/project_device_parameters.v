module TOP(a,y);

    input  a;
    output  y;
    
    parameter SMARTRANGE = "DefaultRange",
              PLDFILE    = "NONE",
              PCLFILE    = "NONE",
              MEMFILE    = "NONE";
    
    wire a;
    wire y;
    
    DEV 
            #(
            "0-7",
            "NONE",
            "NONE",
            "NONE"
        )
        U1(
            .A(a),
            .Y(y)
        );

endmodule
