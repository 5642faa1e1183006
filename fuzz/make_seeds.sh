#!/usr/bin/env bash
# Writes the seed corpora under fuzz/corpus/ from the shipped data and the test fixtures.
# Run again after those change; the fuzzers' own finds stay in their work folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/fuzz/corpus
marker=$'\n--part--\n'
fx=$root/tests/fixtures

# seed <target> <name> <part>...: parts are files, or "=text" for literal text, or
# "@name=file" for a picture part that starts with its name.
seed() {
  local target=$1 name=$2; shift 2
  mkdir -p "$corpus/$target"
  local out=$corpus/$target/$name first=1
  : >"$out"
  for part in "$@"; do
    if [ $first -eq 0 ]; then printf '%s' "$marker" >>"$out"; fi
    first=0
    case $part in
      =*) printf '%s' "${part#=}" >>"$out" ;;
      @*) local named=${part#@}; printf '%s\n' "${named%%=*}" >>"$out"; cat "${named#*=}" >>"$out" ;;
      *) cat "$part" >>"$out" ;;
    esac
  done
}

rm -rf "$corpus/text_items" "$corpus/project" "$corpus/gui" "$corpus/skin" "$corpus/skeleton" "$corpus/animation"
# Pictures: the fixtures' bitmaps and cells; the other PNG kinds in picture/ (grey, palette,
# 16-bit, interlaced) were made once with ImageMagick and are kept as they are.
mkdir -p "$corpus/bmp" "$corpus/picture"
cp "$fx"/bmp/*.bmp "$root/gui/images/check_rim.bmp" "$fx/projects/legacy/a/old/a0_0.bmp" "$corpus/bmp/"
cp "$fx/projects/damaged/damaged/damaged0_0.png" "$fx/projects/damaged/damaged/damaged0_3.png" \
  "$root/data/zelvane/summer/head.png" "$fx/bmp/rgb24_bottom_up.bmp" "$corpus/picture/"

# Text items: every kind of data file.
mkdir -p "$corpus/text_items"
for f in "$fx"/projects/damaged/damaged.rsc "$root"/gui/tools.bu "$root"/gui/tools.story "$root"/gui/color.ni \
         "$root"/gui/tools.ch "$root"/gui/tools.drb "$root"/data/human/human.skel "$root"/data/zelvane/zelvane.skin; do
  cp "$f" "$corpus/text_items/$(basename "$f")"
done
head -c 400 "$root/data/human/animations/walk" >"$corpus/text_items/walk_start"
printf '"quoted, with comma"  ,  plain text  \n1.5e3,-2.5,0x10,nan\r\n"unclosed\n' >"$corpus/text_items/mixed"

# Projects: the first byte chooses the layout (1 = older BMP layout), lent cells (2),
# working Images (4) and a second load (8); 0x10 chooses none.
d=$fx/projects/damaged
seed project damaged "=$(printf '\x10')$(cat "$d/damaged.rsc")" "$d/damaged/damaged0_0.png" "=" \
  "$d/damaged/damaged0_2.png" "$d/damaged/damaged0_3.png" "$d/damaged/damaged0_4.png"
l=$fx/projects/legacy
seed project legacy "=$(printf '\x05')$(cat "$l/a.rsc")" "$l/a/old/a0_0.bmp" "=" "$l/a/old/a2_0.bmp"
z=$root/data/zelvane/summer
seed project lent_cells "=$(printf '\x06')100,100,1,0"$'\r\n'"1,0,1.5"$'\r\n'"-3,4"$'\r\n' "$z/head.png" "$z/torso.png"
seed project layers "=$(printf '\x0c')4,3,1,1"$'\r\n'"0,1,2"$'\r\n'"0,0"$'\r\n' "$d/damaged/damaged0_0.png" \
  "$d/damaged/damaged0_2.png" "$d/damaged/damaged0_3.png" "$fx/bmp/rgb24_bottom_up.bmp"
seed project one_line "=$(printf '\x10')4,3,0,0,0,0,0.25,-7,9" "$d/damaged/damaged0_0.png"

# Widget sets: the six files in order, then named pictures.
g=$root/gui
seed gui tools "$g/tools.im" "$g/tools.bu" "$g/tools.story" "$g/tools.drb" "$g/tools.ch" "$g/tools.ni" \
  "@check_rim.bmp=$g/images/check_rim.bmp" "@plate19.bmp=$fx/bmp/rgb24_bottom_up.bmp"
seed gui color "$g/color.im" "$g/color.bu" "$g/color.story" "$g/color.drb" "$g/color.ch" "$g/color.ni" \
  "@label_back.bmp=$fx/bmp/rgba32_v5_bottom_up.bmp"
seed gui edit "$g/edit.im" "$g/edit.bu" "$g/edit.story" "$g/edit.drb" "$g/edit.ch" "$g/edit.ni" \
  "@check_rim.bmp=$g/images/check_rim.bmp"
f=$fx/gui
seed gui damaged "$f/bad_pictures.im" "$f/huge_count.bu" "$f/huge_lines.story" "$f/huge_entries.drb" \
  "$f/cut_short.ch" "=" "@tiny.bmp=$fx/bmp/rgb24_bottom_up.bmp"
seed gui negative "=" "$f/negative_count.bu" "$f/negative_lines.story" "$f/no_entries.drb"

# Skins: S.fols, S.skin, then pictures by their path inside the skin.
zs=$root/data/zelvane
pictures=()
for p in head torso hips; do pictures+=("@summer/$p.png=$zs/summer/$p.png" "@winter/$p.png=$zs/winter/$p.png"); done
seed skin zelvane "$zs/zelvane.fols" "$zs/zelvane.skin" "${pictures[@]}"
seed skin odd_pictures "=1"$'\n'"\"a\""$'\n' "=3"$'\n'"\"p.png\",\"one\""$'\n'"\"q.bmp\",\"two\""$'\n'"\"../r.png\",\"three\""$'\n' \
  "@a/p.png=$fx/projects/damaged/damaged/damaged0_3.png" "@a/q.bmp=$fx/bmp/rgba32_v5_bottom_up.bmp"

# Skeletons: one byte for the animation's last frame, then the file.
seed skeleton human "=$(printf '\x03')$(cat "$root/data/human/human.skel")"
seed skeleton bad_order "=$(printf '\x01')3"$'\n'"100,0,\"root\",0,2"$'\n'"0,0"$'\n'"50,0,\"a\",9000,2"$'\n'"1,2"$'\n'"50,7,\"b\",-9000,9"$'\n'"0,0"$'\n'

# Animations over the shipped skeleton.
mkdir -p "$corpus/animation"
cp "$root/data/human/animations/walk" "$corpus/animation/walk"
printf '1\r\n9000,true\r\n450,3,false\r\n3600,1\r\n' >"$corpus/animation/short"

echo "seeds written to $corpus"
