-- simple amplifier
entity amp is
   generic( GAIN : real := 2.0 );
   port( signal A : IN std_logic;
         terminal P :  electrical );
   constant K : real := 1.0;
end entity amp;

