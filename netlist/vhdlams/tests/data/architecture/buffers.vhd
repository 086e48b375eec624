entity buffers is
   port( signal Q : OUT std_logic := '1';
         signal IO : INOUT std_logic := 'Z';
         signal E : OUT std_logic;
         signal D : OUT std_logic_vector(7 downto 0) := (others => 'Z');
         signal V : OUT std_logic_vector );
end entity buffers;

architecture arch_buffers of buffers is
   signal Q_buffer: std_logic;
   signal Q_buffer0: std_logic := '1';
   signal D_buffer: std_logic_vector(7 downto 0) := (others => 'Z');
   signal V0: std_logic_vector;

   component h
      port( signal a : INOUT std_logic;
            signal y : OUT std_logic;
            signal z : OUT std_logic;
            signal q : OUT std_logic );
   end component h;

   component g
      port( signal a : IN std_logic;
            signal b : IN std_logic;
            signal c : OUT std_logic;
            signal d : IN std_logic;
            signal e : IN std_logic;
            signal f : IN std_logic );
   end component g;


signal Leftstd_logic: std_logic := std_logic'left;
begin


   D(7 downto 0) <= D_buffer(7 downto 0);
   Q <= Q_buffer0;
   V <= V0;

   U2 : h
      port map ( a => E,
                q => Q_buffer0,
                y => D_buffer(3),
                z => V0 );

   U1 : g
      port map ( a => Q_buffer0,
                b => IO,
                c => IO,
                d => D_buffer(3),
                e => V0,
                f => Q_buffer );

end architecture arch_buffers;

