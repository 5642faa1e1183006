8
416,51,52,16,1
Angle
416,89,52,16,1
Length
560,46,100,16,1
Skin folder
144,184,124,22,0
280,212,124,22,0
416,184,124,100,1
Paste takes:
560,76,252,108,0
560,194,252,122,6
Keys in the skeleton view:
a s angle    e r length
q w turn every frame
i j k l move  z x zoom
c v picture size
right drag aims the bone
