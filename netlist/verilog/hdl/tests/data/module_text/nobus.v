module TOP(D0,D1,D2,D3);

    input D0;
    input D1;
    input D2;
    input D3;
    
    wire B7;
    wire B6;
    wire B5;
    wire B4;
    wire B3;
    wire B2;
    wire B1;
    wire B0;
    
    BUF8 U1(
        .A7(B7),
        .A6(B6),
        .A5(B5),
        .A4(B4),
        .A3(B3),
        .A2(B2),
        .A1(B1),
        .A0(B0),
        .Y7(B7),
        .Y6(B6),
        .Y5(B5),
        .Y4(B4),
        .Y3(B3),
        .Y2(B2),
        .Y1(B1),
        .Y0(B0)
    );

endmodule
