`define CELLS 1
module TOP(a,y);

    input  a;
    output  y;
    
    parameter
        WIDTH = "8";

    wire a;
    wire y;
    
    `uselib lib=cells
    BUF inst_U1(
        .A(a),
        .Y(y)
    );
    `uselib lib=work


endmodule
