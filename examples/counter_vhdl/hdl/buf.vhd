-- Tri-state buffer of the counter example: drives Y with A while OE is high.
library ieee;
use ieee.std_logic_1164.all;

entity buf is
   port( signal A : IN std_logic;
         signal OE : IN std_logic;
         signal Y : OUT std_logic );
end entity buf;

architecture rtl of buf is
begin
   Y <= A when OE = '1' else 'Z';
end architecture rtl;
