configuration top_cfg of top is
   for arch_top 
      for all : counter use entity WORK.counter;
      end for;
   end for;
end top_cfg;

