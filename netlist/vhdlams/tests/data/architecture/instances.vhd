U1 : g
   port map ( a => s1,
             b => P_buffer,
             c => Leftstd_logic );

U2 : w
   port map ( d(0) => D(4),
             d(1) => D(5),
             d(2) => D(6),
             d(3) => D(7) );

U3 : r
   port map ( p(0) => Q(0),
             p(1) => Q(1),
             p(2) => Q(2),
             p(3) => Q(3),
             q(0) => Q(3),
             q(1) => Q(2),
             q(2) => Q(1),
             q(3) => Q(0),
             v(0) => Leftstd_logic,
             v(1) => Leftstd_logic );

-- no pins
U4 : nopins;

A1_0 : cell
   port map ( x(0) => B(1),
             x(1) => B(0) );

A1_1 : cell
   port map ( x(0) => B(3),
             x(1) => B(2) );

A1_2 : cell
   port map ( x(0) => B(5),
             x(1) => B(4) );

A1_3 : cell
   port map ( x(0) => B(7),
             x(1) => B(6) );

A1_4 : cell
   port map ( x(0) => B(1),
             x(1) => B(0) );

-- copy
A2_0 : cell;

-- copy
A2_1 : cell;

-- copy
A2_2 : cell;

-- Component instance E1 excluded from netlist

q <= int_q;

