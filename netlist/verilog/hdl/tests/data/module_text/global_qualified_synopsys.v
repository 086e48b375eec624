module TOP();

    
    wire y;
    
    BUF U1(
//synopsys translate_off
`ifdef VB_Global
        .A(GLOBALS.VDD)
`else
//synopsys translate_on
        .A(VDD)
//synopsys translate_off
`endif
//synopsys translate_on
,
        .Y(y)
    );
    BUF U2(
        .A(y),
//synopsys translate_off
`ifdef VB_Global
        .Y(GLOBALS.GND)
`else
//synopsys translate_on
        .Y(GND)
//synopsys translate_off
`endif
//synopsys translate_on

    );

endmodule
