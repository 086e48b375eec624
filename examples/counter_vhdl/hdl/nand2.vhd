-- Two-input NAND gate of the counter example.
library ieee;
use ieee.std_logic_1164.all;

entity nand2 is
   port( signal A : IN std_logic;
         signal B : IN std_logic;
         signal Y : OUT std_logic );
end entity nand2;

architecture rtl of nand2 is
begin
   Y <= A nand B;
end architecture rtl;
