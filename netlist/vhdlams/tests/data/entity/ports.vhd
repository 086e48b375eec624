port( signal A : IN std_logic;
      terminal P :  electrical;
      signal V : INOUT std_logic_vector(3 downto 2) := "00";
      signal Z : INOUT wired_or std_logic := 'Z';
      signal OUT1 : OUT std_logic;
      signal NOTYPE : INOUT std_logic := 'Z' );

attribute cap : real;
attribute flag : boolean;

attribute cap of A : signal is 2.0;
attribute cap of P : terminal is 1.0;
attribute flag of P : terminal is ;
