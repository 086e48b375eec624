   component res
   end component res;

   component res_0
   end component res_0;

   component res_1
   end component res_1;

   component res_2
   end component res_2;

   component odd
   end component odd;

   component amp
   end component amp;

   component sub
   end component sub;

   component sub_0
   end component sub_0;

   component amp2
   end component amp2;

   component amp3
   end component amp3;

   component amp4
   end component amp4;

   component amp5
   end component amp5;

   component arr
   end component arr;

   for R1: res use entity WORK.res;
   for R2: res use entity WORK.res;
   for R3: res_1 use entity WORK.res2;
   for R4: res_2 use entity WORK.res3;
   for S1: amp use entity WORK.amp(SPICE_SUBCKT);
   for XB: sub use entity WORK.sub(arch_sub);
   for XS: sub_0 use entity WORK.sub(arch_sub);
   for M1: amp2 use entity mylib.amp(rtl);
   for M2: amp3 use entity WORK.amp;
   for M3: amp4 use configuration cfg_amp;
   for M4: amp5 use entity WORK.amp5;
   for A1_0: arr use entity WORK.arr;
   for A1_1: arr use entity WORK.arr;
   for A1_2: arr use entity WORK.arr;
   for A1_3: arr use entity WORK.arr;
   for iarr: arr use entity WORK.arr;

