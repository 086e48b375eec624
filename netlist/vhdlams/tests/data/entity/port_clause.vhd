   port( signal A : IN std_logic;
         terminal P :  electrical );

   attribute cap : real;

   attribute cap of P : terminal is 1.0;
