entity nets is
end entity nets;

architecture arch_nets of nets is
   signal A: (0 to 7) := "0000";
   signal B:  := '0000';
   signal D: wired_or (2 downto 0);
   signal PLAIN: ;


signal Leftstd_logic: std_logic := std_logic'left;
begin

end architecture arch_nets;

