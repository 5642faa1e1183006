/*
 * Holds the two fixed texts the program can show about itself, the usage summary and the version
 * notice. Each function returns adjacent string literals that the compiler joins into one string,
 * so there is no state and nothing is printed here: the caller picks the stream.
 */
#include "cli/help_text.h"

// The limits and defaults named in this text (scale 1 to 64, 12 frames a second, a video step of
// 3) are plain words, not built from constants, so a change to the code that applies them has to
// be repeated here by hand. The same goes for the import rules: name order, the first frame's
// size, and --force.
std::string helpText() {
  return "Usage:\n"
         "  rotopix [DIR/saves/NAME.rsc]     start the editor (optionally on a project)\n"
         "  rotopix --data-dir DIR ...       start the editor in the working folder DIR\n"
         "  rotopix --video CLIP [--video-step N] ...\n"
         "                                   trace over frames of the clip file CLIP (N clip\n"
         "                                   frames per animation frame, default 3) instead of\n"
         "                                   a player's window\n"
         "  rotopix export PROJECT.rsc OUTPUT [options]\n"
         "  rotopix import INPUT NAME [--grid WxH] [--force]\n"
         "  rotopix --help | --version\n"
         "\n"
         "export writes the project's frames, layers composed (layer 0 on top), without a window.\n"
         "The format comes from OUTPUT: NAME.gif an animated GIF, NAME.png with --sheet a sprite\n"
         "sheet, anything else a folder of PNGs (NAME_000.png ...). Options:\n"
         "  --format F       gif, sheet, png (one frame) or folder, whatever OUTPUT is called\n"
         "  --scale N        enlarge N times, nearest neighbour (1 to 64; default 1)\n"
         "  --fps F          frames a second for GIF delays and sheet durations (default 12)\n"
         "  --frames A-B     only frames A to B (counted from 0; A- runs to the last)\n"
         "  --sheet          a sprite sheet PNG\n"
         "  --columns C      frames to a row of the sheet (default: all in one row)\n"
         "  --padding P      transparent pixels between the frames of the sheet\n"
         "  --json FILE      also write the sheet's JSON (frames, durations, frame tags)\n"
         "  --layers         folder: one PNG per layer (NAME_layerL_000.png), not composed\n"
         "  --dither         GIF with more than 256 colours: dither the reduced palette\n"
         "\n"
         "import makes saves/NAME.rsc (one layer) in the working folder from INPUT:\n"
         "  a folder of PNGs (in name order), a pattern such as frames/walk_%03d.png,\n"
         "  an animated GIF, or a sprite sheet PNG cut into cells with --grid WxH.\n"
         "  The project takes the size of the first frame; an existing project is kept\n"
         "  unless --force is given.\n"
         "\n"
         "Errors name the file and the reason; the exit status is then 1 (2 for a usage error).\n";
}

// ROTOPIX_VERSION has to be a macro that expands to a string literal, because it is pasted between
// two others; a number or a variable there would not compile.
std::string versionText() {
  return "rotopix " ROTOPIX_VERSION "\n"
         "Copyright (C) the rotopix developers\n"
         "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
