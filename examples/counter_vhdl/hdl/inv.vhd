-- Inverter of the counter example.
library ieee;
use ieee.std_logic_1164.all;

entity inv is
   port( signal A : IN std_logic;
         signal Y : OUT std_logic );
end entity inv;

architecture rtl of inv is
begin
   Y <= not A;
end architecture rtl;
