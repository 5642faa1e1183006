// Reads an Aseprite-layout file with the ase-parser package (an independent reader from npm)
// and prints what it found as JSON: size, layers, frames with their durations and cels (each
// cel's pixels as RGBA bytes in hex), and tags.
//   node read_aseprite.mjs FILE
import { readFileSync } from "node:fs";
import Aseprite from "ase-parser";

const file = process.argv[2];
const ase = new Aseprite(readFileSync(file), file);
ase.parse();
const out = {
  width: ase.width,
  height: ase.height,
  colorDepth: ase.colorDepth,
  numFrames: ase.numFrames,
  layers: ase.layers.map((l) => ({ name: l.name, flags: l.flags, opacity: l.opacity, type: l.type, level: l.layerChildLevel })),
  tags: ase.tags.map((t) => ({ name: t.name, from: t.from, to: t.to, direction: t.animDirection })),
  frames: ase.frames.map((f) => ({
    duration: f.frameDuration,
    cels: f.cels.map((c) => ({ layer: c.layerIndex, x: c.xpos, y: c.ypos, w: c.w, h: c.h, opacity: c.opacity,
      pixels: c.rawCelData ? Buffer.from(c.rawCelData).toString("hex") : null })),
  })),
};
process.stdout.write(JSON.stringify(out) + "\n");
