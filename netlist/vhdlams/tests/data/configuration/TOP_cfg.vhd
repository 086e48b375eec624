configuration TOP_cfg of TOP is
   for arch_TOP 
      for all : res use entity WORK.resmodel;
      end for;
      for all : opamp use entity WORK.opamp(SPICE_SUBCKT);
      end for;
      for all : SUB use entity WORK.SUB(ARCH_SUB);
      for arch_SUB 
         for all : cap use entity WORK.cap;
         end for;
      end for;
      end for;
   end for;
end TOP_cfg;

