# Shared by the command-line tests: a small project made with ImageMagick, so that nothing
# of rotopix's own writing is in the fixture. Sourced after scripts/e2e/e2e_common.sh.
# shellcheck shell=bash

# saves/walk: 6 x 4, 4 frames, 2 layers. Layer 0 has a red pixel walking along row 0;
# layer 1 has a blue pixel under it (hidden by the red one), a yellow pixel that never
# moves and a green one that is gone from frame 2 on. Frame 3 repeats frame 2.
make_walk_project() {  # folder
  local dir=$1/saves f x
  mkdir -p "$dir/walk"
  printf '6,4,3,1\r\n0,0,1\r\n0,0\r\n' >"$dir/walk.rsc"
  for f in 0 1 2 3; do
    x=$((f < 3 ? f : 2))
    convert -size 6x4 xc:none -fill '#ff0000' -draw "point $x,0" "PNG32:$dir/walk/walk0_$f.png"
    if [ "$f" -lt 2 ]; then
      convert -size 6x4 xc:none -fill '#0000ff' -draw "point $x,0" -fill '#ffff00' -draw "point 0,3" \
        -fill '#00ff00' -draw "point 5,3" "PNG32:$dir/walk/walk1_$f.png"
    else
      convert -size 6x4 xc:none -fill '#0000ff' -draw "point $x,0" -fill '#ffff00' -draw "point 0,3" \
        "PNG32:$dir/walk/walk1_$f.png"
    fi
  done
}

# The same frames as Python sees them: a list of frames, each a dict (x, y) -> (r, g, b).
WALK_EXPECTED='
def walk_frame(f):
    x = min(f, 2)
    px = {(x, 0): (255, 0, 0), (0, 3): (255, 255, 0)}
    if f < 2:
        px[(5, 3)] = (0, 255, 0)
    return px
'
