entity nets is
end entity nets;

architecture arch_nets of nets is
   signal A: std_logic_vector(0 to 7) := "0000";
   signal B: std_logic := '0000';
   signal D: wired_or std_logic_vector(2 downto 0);
   signal X: std_logic;
   signal PLAIN: std_logic;


signal Leftstd_logic: std_logic := std_logic'left;
begin

end architecture arch_nets;

