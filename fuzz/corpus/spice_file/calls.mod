* a model file
.SUBCKT bjt1 c b e PARAMS: bf=100
Xcore c b e CORE
Xself c b e BJT1 ; calls itself
.ENDS
.subckt core c b e
x1 c b deep
.ends
