-- D flip-flop of the counter example, clocked on the rising edge.
library ieee;
use ieee.std_logic_1164.all;

entity dff is
   port( signal D : IN std_logic;
         signal CLK : IN std_logic;
         signal Q : OUT std_logic );
end entity dff;

architecture rtl of dff is
begin
   process (CLK)
   begin
      if rising_edge(CLK) then
         Q <= D;
      end if;
   end process;
end architecture rtl;
