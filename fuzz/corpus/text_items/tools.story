2
6,234,188,22,0
6,264,188,94,5
, . frame  [ ] layer
b brush  g recolour
l line c circle o oval
s select  m move
q darker  w greyer
