entity aliases is
   port( signal P : OUT std_logic );
end entity aliases;

architecture arch_aliases of aliases is
   signal C: std_logic;
   alias  A: std_logic is C;
   alias  B: std_logic is C;

   component g
      port( signal a : IN std_logic;
            signal b : IN std_logic;
            signal c : OUT std_logic;
            signal p : OUT std_logic );
   end component g;


signal Leftstd_logic: std_logic := std_logic'left;
begin

   -- Component instance S1 excluded from netlist

   -- Component instance S2 excluded from netlist

   U1 : g
      port map ( a => A,
                b => B,
                c => C,
                p => P );

end architecture arch_aliases;

