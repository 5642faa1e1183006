// Runs in the browser page. The sheet checks load a rotopix sprite sheet into a game engine as a game
// does, then reports what the engine made of it: its frames (names, pixels put back at their
// places, pivots), the animation and the frames it shows, millisecond by millisecond.
/* global Phaser, PIXI */

async function loadImage(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  return image;
}

function pixelsOf(image, width, height, sx = 0, sy = 0, sw = width, sh = height, dx = 0, dy = 0) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(image, sx, sy, sw, sh, dx, dy, sw, sh);
  return context.getImageData(0, 0, width, height).data;
}

// Pixels that differ from the reference frame (transparent counts as one colour).
function differences(got, want) {
  let bad = 0;
  for (let i = 0; i < want.length; i += 4) {
    const a = got[i + 3] !== 0, b = want[i + 3] !== 0;
    if (a !== b || (a && (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]))) bad++;
  }
  return bad;
}

// A frame put back together as the engine places it: its part of the sheet at its offset in a
// frame of its full size, compared with the reference picture of that frame.
async function frameReport(name, sheetImage, cut, offset, full, reference) {
  const got = pixelsOf(sheetImage, full.w, full.h, cut.x, cut.y, cut.w, cut.h, offset.x, offset.y);
  const ref = await loadImage(reference);
  const report = { name, width: full.w, height: full.h, refWidth: ref.width, refHeight: ref.height };
  report.wrongPixels = ref.width === full.w && ref.height === full.h ? differences(got, pixelsOf(ref, full.w, full.h)) : -1;
  return report;
}

// The animation stepped 1 ms at a time for `ms`: which frame shows from when.
function playback(step, currentName, ms) {
  const shown = [{ frame: currentName(), at: 0 }];
  for (let t = 1; t <= ms; t++) {
    step(t);
    const name = currentName();
    if (name !== shown[shown.length - 1].frame) shown.push({ frame: name, at: t });
  }
  return shown;
}

function startPhaser(load) {
  return new Promise((resolve) => {
    const game = new Phaser.Game({
      type: Phaser.CANVAS,
      width: 64,
      height: 64,
      banner: false,
      audio: { noAudio: true },
      scene: {
        preload() { load(this); },
        create() { resolve({ game, scene: this }); },
      },
    });
  });
}

window.checkPhaser = async function ({ png, json, references, useTags, playMs }) {
  const warnings = [];
  const warn = console.warn;
  console.warn = (...args) => { warnings.push(args.join(" ")); warn.apply(console, args); };
  const { game, scene } = await startPhaser((s) => {
    if (useTags) s.load.aseprite("sheet", png, json);
    else s.load.atlas("sheet", png, json);
  });
  game.loop.sleep();  // the test drives time itself
  const texture = scene.textures.get("sheet");
  const names = texture.getFrameNames();
  const result = { names, frames: [], warnings };
  for (let i = 0; i < names.length; i++) {
    const f = texture.get(names[i]);
    const trimmed = f.data.trim;
    const offset = trimmed ? { x: f.data.spriteSourceSize.x, y: f.data.spriteSourceSize.y } : { x: 0, y: 0 };
    const report = await frameReport(names[i], f.source.image, { x: f.cutX, y: f.cutY, w: f.cutWidth, h: f.cutHeight },
      offset, { w: f.realWidth, h: f.realHeight }, references[i]);
    report.pivot = f.customPivot ? { x: f.pivotX, y: f.pivotY } : null;
    result.frames.push(report);
  }
  if (useTags) {
    const made = scene.anims.createFromAseprite("sheet");
    result.animations = made.map((a) => ({ key: a.key, frames: a.frames.map((fr) => ({ frame: fr.textureFrame, duration: fr.duration })) }));
    if (made.length) {
      const sprite = new Phaser.GameObjects.Sprite(scene, 0, 0, "sheet");
      sprite.play({ key: made[0].key, repeat: -1 });
      result.shown = playback((t) => sprite.anims.update(t, 1), () => sprite.frame.name, playMs);
    }
  }
  console.warn = warn;
  game.destroy(true);
  return result;
};

window.checkPixi = async function ({ png, json, references, playMs }) {
  const data = await (await fetch(json)).json();
  const image = await loadImage(png);
  const sheet = new PIXI.Spritesheet(PIXI.Texture.from(image), data);
  await sheet.parse();
  const names = Object.keys(sheet.textures);
  const result = { names, frames: [], animations: {} };
  for (let i = 0; i < names.length; i++) {
    const t = sheet.textures[names[i]];
    const trim = t.trim || { x: 0, y: 0 };
    const report = await frameReport(names[i], image, { x: t.frame.x, y: t.frame.y, w: t.frame.width, h: t.frame.height },
      { x: trim.x, y: trim.y }, { w: t.orig.width, h: t.orig.height }, references[i]);
    report.size = { w: t.width, h: t.height };
    report.pivot = t.defaultAnchor ? { x: t.defaultAnchor.x, y: t.defaultAnchor.y } : null;
    result.frames.push(report);
  }
  for (const key of Object.keys(sheet.animations)) {
    result.animations[key] = sheet.animations[key].map((t) => names.find((n) => sheet.textures[n] === t));
  }
  const first = Object.keys(sheet.animations)[0];
  if (first) {
    // As a game does: the animation's textures, each for the time its frame states.
    const frames = sheet.animations[first].map((texture, i) => ({ texture, time: data.frames[result.animations[first][i]].duration }));
    const sprite = new PIXI.AnimatedSprite(frames, false);
    sprite.play();
    const currentName = () => result.animations[first][sprite.currentFrame];
    result.shown = playback(() => sprite.update({ deltaTime: 60 / 1000, deltaMS: 1, elapsedMS: 1 }), currentName, playMs);
  }
  return result;
};

// An animated picture (GIF, APNG, WebP) decoded by the browser's own decoder, frame by frame:
// each frame's start, duration and pixels against the reference picture on show at that start
// (references[i] from startsMs[i]; an encoder may merge equal frames into a longer one). A
// pixel that is neither transparent nor opaque may differ by `tolerance` (the browser keeps
// colours premultiplied by alpha).
window.checkAnimatedImage = async function ({ url, type, references, startsMs, tolerance = 0 }) {
  const data = await (await fetch(url)).arrayBuffer();
  const decoder = new ImageDecoder({ data, type });
  await decoder.tracks.ready;
  const track = decoder.tracks.selectedTrack;
  const result = { frameCount: track.frameCount, repetitionCount: track.repetitionCount, frames: [] };
  let start = 0;
  for (let i = 0; i < track.frameCount; i++) {
    const { image } = await decoder.decode({ frameIndex: i });
    const canvas = document.createElement("canvas");
    canvas.width = image.displayWidth;
    canvas.height = image.displayHeight;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const got = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const report = { startMs: start, durationMs: image.duration / 1000, width: canvas.width, height: canvas.height, wrongPixels: -1 };
    start += report.durationMs;
    image.close();
    let shown = -1;
    for (let r = 0; r < startsMs.length; r++) if (startsMs[r] <= report.startMs) shown = r;
    if (shown >= 0) {
      const ref = await loadImage(references[shown]);
      if (ref.width === canvas.width && ref.height === canvas.height) {
        const want = pixelsOf(ref, ref.width, ref.height);
        let bad = 0;
        for (let p = 0; p < want.length; p += 4) {
          const a = got[p + 3], b = want[p + 3];
          if (a === 0 && b === 0) continue;
          const slack = b === 255 ? 0 : tolerance;
          for (let c = 0; c < 4; c++) if (Math.abs(got[p + c] - want[p + c]) > slack) { bad++; break; }
        }
        report.wrongPixels = bad;
      }
    }
    result.frames.push(report);
  }
  decoder.close();
  return result;
};
