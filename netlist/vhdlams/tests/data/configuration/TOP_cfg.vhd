configuration TOP_cfg of TOP is
   for arch_TOP 
   end for;
end TOP_cfg;

