configuration top_cfg of top is
   for arch_top 
      for all : res use entity mylib.res(behav);
      end for;
      for all : plainres use entity WORK.res;
      end for;
      for all : cfgres use configuration cfg_res;
      end for;
      for all : nomodel use entity WORK.nomodel;
      end for;
      for all : counter use entity WORK.counter;
      end for;
      for all : leafsch use entity WORK.leafsch(ARCH_leafsch);
      end for;
      for all : sub use entity WORK.sub(ARCH_sub);
      for arch_sub 
         for all : res use entity mylib.res(behav);
         end for;
      end for;
      end for;
      for all : \sub-2\ use entity WORK.\sub-2\(\arch_sub-2\);
      for arch_sub 
         for all : res use entity mylib.res(behav);
         end for;
      end for;
      end for;
   end for;
end top_cfg;

