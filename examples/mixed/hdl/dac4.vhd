-- Four-bit converter of the mixed example: aout follows the code in d.
library ieee;
use ieee.std_logic_1164.all;
use ieee.electrical_systems.all;

entity dac4 is
  generic (vref : real := 1.0; bits : integer := 4);
  port (d : in std_logic_vector(3 downto 0); terminal aout : electrical);
end entity dac4;
