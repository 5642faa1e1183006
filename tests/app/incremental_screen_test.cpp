// The screen the loop keeps up by redoing only what changed is, after every pass, the screen
// of a loop that recomputes and redraws everything: the same session of random input is run
// both ways and the window (its pixels and its shape) compared pass by pass.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "app/app_state.h"
#include "app/exit_dialogue.h"
#include "app/main_loop.h"
#include "app/panel_layout.h"
#include "app/startup.h"
#include "platform/draw.h"
#include "platform/key_mask.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"

namespace {
namespace fs = std::filesystem;

// The monitor's work area: the window and the panels on it. The small one gets the fitted
// layout; the large one the standard layout, where the canvas lies over the timeline's
// title strip.
struct Layout {
  int width = 0, height = 0;
  std::array<PanelRect, 6> panels;
};
Layout layoutOf(int width, int height) { return {width, height, mainPanelRects(width, height)}; }

#if defined(NDEBUG)
constexpr int kActions = 400;
#else
constexpr int kActions = 100;  // the sanitizer build: a shorter session (the skeleton editor draws a real skin)
#endif

struct Session {
  std::vector<ScriptedPass> passes;
  std::vector<bool> newVideoFrame;  // the player shows a new picture as this pass begins
  std::vector<std::string> what;    // the action each pass belongs to, for the failure message
};

// Random input, fixed in advance so both runs get the same: strokes with the tools, tool,
// frame, layer, zoom and colour keys, held keys, panel drags and resizes, clicks on the
// widgets and the skeleton panels, keys for the skeleton editor, new video pictures, the
// pointer moving with no button (hover, the pencil's cursor), selections followed by another
// tool, clicks on the skeleton's frame strip, and idle passes between them. Places are picked
// in the panels where the layout puts them; where a panel has been moved a press may land
// elsewhere: it is input all the same.
Session randomSession(uint64_t seed, const Layout& layout) {
  Session s;
  std::mt19937_64 random(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const int W = layout.width, H = layout.height;
  const PanelRect &canvas = layout.panels[0], &colour = layout.panels[1], &tools = layout.panels[2],
                  &timeline = layout.panels[3], &skeletonTimeline = layout.panels[4], &skeletonView = layout.panels[5];
  // A point inside a panel's content, `margin` pixels off its edges; on its title strip.
  auto inX = [&](const PanelRect& r, int margin = 5) { return pick(r.x + margin, r.x + std::max(margin, r.width - margin)); };
  auto inY = [&](const PanelRect& r, int margin = 5) { return pick(r.y + margin, r.y + std::max(margin, r.height - margin)); };
  auto stripY = [](const PanelRect& r) { return r.y - 10; };
  std::string action;
  auto add = [&](ScriptedPass p) {
    s.passes.push_back(std::move(p));
    s.newVideoFrame.push_back(false);
    s.what.push_back(action);
  };
  auto keys = [&](std::vector<std::string> k) { add({std::move(k), {}, {}}); };
  auto press = [&](int x, int y, int button = 1) {
    add({{}, {{EventKind::MouseMove, x, y}, {EventKind::ButtonDown, button}}, {}});
  };
  auto move = [&](int x, int y) { add({{}, {{EventKind::MouseMove, x, y}}, {}}); };
  auto release = [&](int x, int y, int button = 1) {
    add({{}, {{EventKind::MouseMove, x, y}, {EventKind::ButtonUp, button}}, {}});
  };
  auto click = [&](int x, int y) {
    press(x, y);
    release(x, y);
  };
  auto drag = [&](int x, int y, int moves, int spread, int button = 1) {
    press(x, y, button);
    for (int i = 0; i < moves; ++i) move(x += pick(-spread, spread), y += pick(-spread, spread));
    release(x, y, button);
  };
  auto canvasToFront = [&] { click(inX(canvas, 10), stripY(canvas)); };

  action = "start-up";
  keys({"\r"});
  keys({"n"});
  press(W - 5, H - 5);
  release(200, 120);  // a 200 x 120 rectangle: a small document keeps the passes quick
  keys({"\r"});
  action = "a skin part painted, then undone and redone";
  click(900, 10);
  drag(950, 300, 3, 8);
  keys({"\x1a"});
  add({});
  keys({"\x19"});

  const std::vector<std::string> loopKeys = {"p", "f", "g", "b", "e", "k", "l", "c", "o", "s", "m", ",", ".", "[",
                                             "]", "-", "=", "q", "w", "\x1a", "\x19", "\x01", "\x03", "\x16"};
  const std::vector<std::string> anyKeys = {"a", "b", "r", "t", "x", "y", "n", "1", "5", "\r", "\x08", "+", "-"};
  for (int n = 0; n < kActions; ++n) {
    const int roll = pick(0, 135);
    if (roll < 25) {
      action = "stroke on the canvas";
      drag(inX(canvas), inY(canvas), pick(0, 5), 10);
    } else if (roll < 40) {
      action = "a key of the canvas";
      if (pick(0, 1)) canvasToFront();  // its title strip brings it to the front
      keys({loopKeys[size_t(pick(0, int(loopKeys.size()) - 1))]});
    } else if (roll < 48) {
      action = "a click on the tools panel";
      click(inX(tools), inY(tools));
    } else if (roll < 54) {
      action = "a click or drag on the colour panel";
      const int x = inX(colour), y = inY(colour);
      // The middle button takes the second colour, once a left click brought the panel forward.
      const bool middle = pick(0, 2) == 0;
      if (middle) click(inX(colour), inY(colour));
      drag(x, y, pick(0, 2), 10, middle ? 2 : 1);
    } else if (roll < 58) {
      action = "a click on the timeline";
      click(inX(timeline), inY(timeline));
    } else if (roll < 66) {
      action = "a click or drag on a skeleton panel";
      // Not on the skeleton timeline's bottom rows, where its Quit button ends the session.
      const bool view = pick(0, 1) == 1;
      PanelRect skeleton = view ? skeletonView : skeletonTimeline;
      if (!view) skeleton.height = std::min(skeleton.height, 250);
      drag(inX(skeleton), inY(skeleton), pick(0, 3), 20);
    } else if (roll < 71) {
      action = "a key for whichever panel is in front";
      keys({anyKeys[size_t(pick(0, int(anyKeys.size()) - 1))]});
    } else if (roll < 76) {
      action = "a panel dragged by its title strip";
      const PanelRect& r = layout.panels[size_t(pick(0, 5))];
      const int t[2] = {inX(r, 10), stripY(r)};
      press(t[0], t[1]);
      move(t[0] + pick(-80, 80), t[1] + pick(-5, 80));
      release(t[0] + pick(-80, 80), t[1] + pick(-5, 80));
    } else if (roll < 80) {
      action = "a panel resized by its corner";
      const PanelRect& r = layout.panels[size_t(pick(0, 5))];
      const int c[2] = {r.x + r.width - 1, r.y + r.height - 1};
      press(c[0], c[1]);
      move(c[0] + pick(-60, 40), c[1] + pick(-60, 20));
      release(c[0] + pick(-60, 40), c[1] + pick(-60, 20));
    } else if (roll < 86) {
      action = "a held key";
      const int heldKeys[] = {kScanKey1, kScanKey3, kScanLeft, kScanUp, kScanCtrl};
      const int held = heldKeys[pick(0, 4)];
      for (int i = pick(1, 3); i > 0; --i) add({{}, {}, {held}});
    } else if (roll < 92) {
      action = "the player shows a new picture";
      add({});
      s.newVideoFrame.back() = true;
    } else if (roll < 100) {
      action = "idle";
      for (int i = pick(1, 5); i > 0; --i) add({});
    } else if (roll < 106) {
      action = "the pointer moved with no button held";
      // Over the drawing on the canvas in front, its tool's cursor follows; elsewhere widgets
      // show hover.
      const bool overCanvas = pick(0, 1) == 1;
      if (overCanvas) canvasToFront();
      if (overCanvas && pick(0, 1)) keys({"p"});
      for (int i = pick(1, 6); i > 0; --i)
        overCanvas ? move(pick(canvas.x + canvas.width / 2 - 100, canvas.x + canvas.width / 2 + 100),
                      pick(canvas.y + canvas.height / 2 - 60, canvas.y + canvas.height / 2 + 60))
               : move(pick(0, W - 1), pick(0, H - 1));
    } else if (roll < 112) {
      action = "a click on the skeleton's frame strip";
      // The strip's row of frames, above the panel's widgets.
      click(pick(skeletonTimeline.x + 2, skeletonTimeline.x + 400), skeletonTimeline.y + pick(11, 29));
    } else if (roll >= 116 && roll < 120) {
      action = "a skeleton view option switched";
      // Bones, skin, pixel preview, mirrored reference, simple rotation, play: the timeline
      // panel's check boxes, with the panel brought forward by its title strip first.
      const int boxes[][2] = {{573, 87}, {573, 107}, {573, 127}, {573, 147}, {573, 167}, {157, 195}};
      click(inX(skeletonTimeline, 10), stripY(skeletonTimeline));
      const auto& b = boxes[pick(0, 5)];
      click(skeletonTimeline.x + b[0], skeletonTimeline.y + b[1]);
    } else if (roll >= 120 && roll < 128) {
      action = "keys, aim or reference moves on the skeleton view";
      const std::vector<std::string> viewKeys = {"z", "x", "c", "v", "a", "s", "e", "r", "q", "w", "i", "j", "k", "l"};
      click(inX(skeletonView, 10), stripY(skeletonView));
      for (int i = pick(1, 3); i > 0; --i) keys({viewKeys[size_t(pick(0, int(viewKeys.size()) - 1))]});
      if (pick(0, 1)) drag(inX(skeletonView, 20), inY(skeletonView, 20), pick(1, 3), 30, pick(0, 1) ? 2 : 3);
    } else if (roll >= 128) {
      action = "a skin part painted";
      // Near the middle of the canvas, where the part (the document's cell) lies, with the
      // pencil; now and then on another part first.
      canvasToFront();
      keys({pick(0, 2) ? "p" : pick(0, 1) ? "," : "."});
      const int mx = canvas.x + canvas.width / 2, my = canvas.y + canvas.height / 2;
      drag(pick(mx - 45, mx + 45), pick(my - 45, my + 45), pick(1, 4), 8);
    } else {
      action = "a selection made on the canvas, then another tool";
      canvasToFront();
      keys({"s"});
      drag(inX(canvas), inY(canvas), pick(1, 3), 40);
      const char* next[] = {"p", "l", "m", "\x04", "e"};
      keys({next[pick(0, 4)]});
    }
  }
  // Last, the view states of the drawing keys (tips, whole zooms, the fit, the panel order,
  // the onion skin),
  // after the rest so that the session before them stays as it was.
  const std::vector<std::string> viewKeys = {"{", "}", "}", "B", kKeyCtrlEquals, kKeyCtrlEquals, kKeyCtrlMinus,
                                             "0", "\t", kKeyShiftTab, "p", "b", "e", "u", "U", "t", "\x07", "\x07"};
  for (int n = 0; n < kActions / 8; ++n) {
    const int roll = pick(0, 10);
    if (roll < 4) {
      action = "a drawing key";
      if (pick(0, 1)) click(pick(830, 1070), 10);
      keys({viewKeys[size_t(pick(0, int(viewKeys.size()) - 1))]});
    } else if (roll < 7) {
      action = "stroke on the canvas";
      drag(pick(830, 1070), pick(30, 570), pick(0, 5), 30);
    } else if (roll < 8) {
      action = "the player shows a new picture";
      add({});
      s.newVideoFrame.back() = true;
    } else if (roll < 9) {
      action = "the pointer moved with no button held";
      for (int i = pick(1, 4); i > 0; --i) move(pick(830, 1070), pick(30, 570));
    } else {
      action = "a colour picked from the reference with Alt";
      const int x = pick(830, 1070), y = pick(30, 570);
      add({{}, {{EventKind::MouseMove, x, y}, {EventKind::ButtonDown, 1}}, {kScanAlt}});
      add({{}, {{EventKind::MouseMove, x, y}, {EventKind::ButtonUp, 1}}, {kScanAlt}});
    }
  }
  action = "the end";
  for (int i = 0; i < 3; ++i) keys({"\r"});
  add({});
  add({{"n"}, {}, {kScanEscape}});
  for (int i = 0; i < 4; ++i) keys({"n"});
  return s;
}

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

// What the window shows: its pixels and its shape. Each row's bytes are hashed whole (by the
// standard library's byte hash, quick in the sanitizer build too), so a change anywhere
// changes the result.
uint64_t windowHash(const ScriptedBackend& b) {
  uint64_t h = 1469598103934665603ull;
  if (b.lastFrame) {
    for (int y = 0; y < b.lastFrame->height; ++y) {
      const std::string_view row(reinterpret_cast<const char*>(b.lastFrame->row(y)), size_t(b.lastFrame->width) * 4);
      h = mix(h, std::hash<std::string_view>{}(row));
    }
  }
  for (const ShapeRect& r : b.shape) h = mix(mix(h, uint64_t(r.x) << 32 | uint32_t(r.y)), uint64_t(r.width) << 32 | uint32_t(r.height));
  return h;
}

// Whether the window's shape is the one its pixels give. Where the compositor keeps the
// see-through bits itself it may skip pixels a panel says hold no key colour: both runs would
// then share a wrong shape, so it is checked against the pixels as well.
bool shapeMatchesPixels(const ScriptedBackend& b) {
  if (!b.lastFrame) return true;
  KeyMask mask;
  updateKeyMask(*b.lastFrame, mask);
  const std::vector<ShapeRect> expected = shapeRectangles(mask);
  if (expected.size() != b.shape.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i].x != b.shape[i].x || expected[i].y != b.shape[i].y || expected[i].width != b.shape[i].width ||
        expected[i].height != b.shape[i].height)
      return false;
  return true;
}

// Runs the whole program on the session in a working folder of its own; gives the window's
// hash at the start of every pass, and counts the passes whose shape is not what the pixels
// give. With `lent`, the window lends its buffer as the framebuffer, as the X11 window does.
std::vector<uint64_t> runSession(const Session& session, const Layout& layout, bool fullPasses, const std::string& name,
                                 int& wrongShapes, int& firstWrongShape, bool lent) {
  const int W = layout.width, H = layout.height;
  const fs::path original = fs::current_path();
  const fs::path work = fs::temp_directory_path() / ("rotopix_incremental_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(fs::path(ROTOPIX_SOURCE_DIR) / "gui", work / "gui", fs::copy_options::recursive);
  // The shipped skeleton, skin and walk, as a user's working folder holds them: the skeleton
  // editor then shows parts that painting changes.
  fs::copy(fs::path(ROTOPIX_SOURCE_DIR) / "data", work, fs::copy_options::recursive);
  fs::current_path(work);

  std::vector<uint64_t> hashes;
  {
    ScriptedBackend backend;
    backend.lendsScreen = lent;
    FakeDesktop desktop;
    desktop.monitorList[0].right = desktop.monitorList[0].workRight = W;
    desktop.monitorList[0].bottom = H + 40;
    desktop.monitorList[0].workBottom = H;
    // The player's picture as a depth-24 window gives it: alpha 0, and now and then the key
    // colour itself, copied into the spare buffer as the X server does.
    desktop.sharesPictures = true;
    Image* picture = createImage(640, 360, 0x00336699);
    fillBox(picture, 300, 150, 339, 179, 0x00FF00FF);
    const WindowId video = desktop.addWindow("Test clip - YouTube", picture);
    for (const ScriptedPass& p : session.passes) backend.addPass() = p;
    backend.idlePassLimit = 20;
    backend.onPass = [&](int pass) {
      hashes.push_back(windowHash(backend));
      if (!shapeMatchesPixels(backend) && wrongShapes++ == 0) firstWrongShape = pass;
      if (size_t(pass) < session.newVideoFrame.size() && session.newVideoFrame[size_t(pass)]) {
        Image* content = desktop.windowContent(video);
        const int x = pass % content->width, y = (pass * 7) % content->height;
        fillImage(content, uint32_t(pass * 2654435761u >> 8));
        content->row(y)[x] = 0x00FFFFFF;
        fillBox(content, x / 2, y / 2, x / 2 + 20, y / 2 + 10, 0x00FF00FF);
      }
    };
    attachPlatform(&backend, &desktop);
    try {
      RotopixState state;
      if (startUp(state, "")) {
        state.fullPasses = fullPasses;
        runMainLoop(state);
        exitDialogue(state);
      }
    } catch (const ScriptedExit&) {
    } catch (const ScriptExhausted&) {
    }
    backend.onPass = nullptr;
    detachPlatform();
  }
  fs::current_path(original);
  fs::remove_all(work);
  return hashes;
}

// Seeds and layouts from the environment, so a script can run many more than CI does:
// ROTOPIX_EQUALITY_SEEDS="1-200" or "14,16,18", ROTOPIX_EQUALITY_LAYOUTS="1280x720,1920x1040".
std::vector<uint64_t> seedsFromEnvironment(std::vector<uint64_t> fallback) {
  const char* text = std::getenv("ROTOPIX_EQUALITY_SEEDS");
  if (!text || !*text) return fallback;
  std::vector<uint64_t> seeds;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const size_t dash = item.find('-');
    const uint64_t first = std::stoull(item.substr(0, dash));
    const uint64_t last = dash == std::string::npos ? first : std::stoull(item.substr(dash + 1));
    for (uint64_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
  }
  return seeds;
}

std::vector<Layout> layoutsFromEnvironment() {
  const char* text = std::getenv("ROTOPIX_EQUALITY_LAYOUTS");
  if (!text || !*text) return {layoutOf(1280, 720), layoutOf(1920, 1040)};
  std::vector<Layout> layouts;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const size_t x = item.find('x');
    layouts.push_back(layoutOf(std::stoi(item.substr(0, x)), std::stoi(item.substr(x + 1))));
  }
  return layouts;
}

// Runs the session both ways; empty when they agree, else what differs.
std::string compareRuns(uint64_t seed, const Layout& layout) {
  const Session session = randomSession(seed, layout);
  const std::string where = "seed " + std::to_string(seed) + " at " + std::to_string(layout.width) + "x" +
                            std::to_string(layout.height);
  // Odd seeds draw in the window's own buffer, as the X11 window lends it: the present then
  // copies nothing, and panels may draw straight on the screen.
  const bool lent = seed % 2 == 1;
  int wrongShapes = 0, wrongFullShapes = 0, firstWrong = -1, firstWrongFull = -1;
  const std::vector<uint64_t> incremental = runSession(session, layout, false, "incremental", wrongShapes, firstWrong, lent);
  const std::vector<uint64_t> full = runSession(session, layout, true, "full", wrongFullShapes, firstWrongFull, false);
  auto after = [&](int pass) {
    return std::to_string(pass) + " (after \"" + (pass > 0 && size_t(pass - 1) < session.what.size() ? session.what[size_t(pass - 1)] : "?") + "\")";
  };
  if (wrongShapes != 0)
    return where + (lent ? " (lent)" : "") + ": " + std::to_string(wrongShapes) +
           " incremental passes whose window shape is not what its pixels give, the first at the start of pass " + after(firstWrong);
  if (wrongFullShapes != 0)
    return where + ": " + std::to_string(wrongFullShapes) +
           " full passes whose window shape is not what its pixels give, the first at the start of pass " + after(firstWrongFull);
  if (full.size() <= session.passes.size() / 2)
    return where + ": the session ended early, after " + std::to_string(full.size()) + " of " +
           std::to_string(session.passes.size()) + " passes, in \"" +
           (full.size() < session.what.size() ? session.what[full.size()] : "?") + "\"";
  // A session that leaves the screen alone proves nothing.
  size_t changes = 0;
  for (size_t i = 1; i < full.size(); ++i) changes += full[i] != full[i - 1];
  if (changes < size_t(kActions / 10)) return where + ": only " + std::to_string(changes) + " passes changed the screen";
  const size_t n = std::min(incremental.size(), full.size());
  for (size_t i = 0; i < n; ++i)
    if (incremental[i] != full[i])
      return where + (lent ? " (lent)" : "") + ": the window differs at the start of pass " + after(int(i));
  if (incremental.size() != full.size()) return where + ": the runs took different numbers of passes";
  return {};
}

TEST(IncrementalScreen, EqualsTheFullRedrawAfterEveryPass) {
  // The quick set CI runs (26 resizes the canvas over the timeline's title strip while its
  // fresh image is all key colour); scripts/equality_seeds.sh runs a long one through the
  // environment.
  const std::vector<uint64_t> seeds = seedsFromEnvironment({1, 14, 16, 26});
  for (const Layout& layout : layoutsFromEnvironment())
    for (const uint64_t seed : seeds) {
      const std::string problem = compareRuns(seed, layout);
      EXPECT_EQ(problem, "");
    }
}

}  // namespace
