// A long session of random but valid input on the real main program: strokes with every
// tool, tool and frame keys, layers, selections, copy and paste, undo and redo, tools-panel
// buttons, timeline and colour clicks, panel drags and resizes, saves and reloads.
//
// The seed is printed; ROTOPIX_SOAK_SEED=<seed> replays a run and ROTOPIX_SOAK_PASSES=<n>
// sets its length (scripts/soak.sh runs 20,000 passes under the sanitizers).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>

#include "../common/address_sanitizer.h"
#if !defined(ROTOPIX_ASAN) && !defined(_WIN32)
#include <malloc.h>
#endif
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "app_fixture.h"
#include "storage/file_stamp.h"
#include "storage/project_load.h"

namespace {
namespace fs = std::filesystem;

// An optimised build runs the whole session in well under a minute; a debug build (the
// sanitizer build of the test script) runs a shorter one, and scripts/soak.sh the whole. So
// does the Windows build, whose files are slow under wine and whose memory is not measured.
#if defined(NDEBUG) && !defined(_WIN32)
constexpr int kDefaultPasses = 20000;
#else
constexpr int kDefaultPasses = 4000;
#endif
constexpr int kCheckpointEvery = 500;
constexpr int kScreenWidth = 1280, kScreenHeight = 760;
constexpr int kSoakFrames = 6, kSoakLayers = 3;  // the grid grows no further, so passes stay quick
const std::string kCtrlA = "\x01", kCtrlC = "\x03", kCtrlO = "\x0f", kCtrlS = "\x13", kCtrlV = "\x16",
                  kCtrlY = "\x19", kCtrlZ = "\x1a";

// Bytes the allocator holds for the program right now (0 where it cannot be asked).
size_t allocatedBytes() {
#if defined(ROTOPIX_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
  return 0;
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

long peakResidentKiB() {
#ifdef _WIN32
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
#endif
}

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

size_t cellBytes(const Document& d) {
  size_t bytes = 0;
  for (const auto& frame : d.cells)
    for (const Image* cell : frame) bytes += size_t(cell->width) * size_t(cell->height) * 4;
  return bytes;
}

// Every cell of the project on disk equals the Document's, and so do the size and position.
::testing::AssertionResult loadsBackIdentical(const Document& d, const std::string& name) {
  Document disk;
  initDocument(disk);
  std::string why;
  if (!loadProject(disk, "saves", name, &why)) return ::testing::AssertionFailure() << why;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (disk.width != d.width || disk.height != d.height || frameCount(disk) != frameCount(d) ||
      layerCount(disk) != layerCount(d)) {
    result = ::testing::AssertionFailure() << "shape " << frameCount(disk) << "x" << layerCount(disk) << " of "
                                           << disk.width << "x" << disk.height << " on disk";
  } else if (disk.currentFrame != d.currentFrame || disk.currentLayer != d.currentLayer || disk.panX != d.panX ||
             disk.panY != d.panY) {
    result = ::testing::AssertionFailure() << "editing position differs on disk";
  } else {
    for (int f = 0; f < frameCount(d) && result; ++f)
      for (int l = 0; l < layerCount(d) && result; ++l)
        for (int y = 0; y < d.height && result; ++y)
          for (int x = 0; x < d.width && result; ++x)
            if (disk.cells[f][l]->row(y)[x] != d.cells[f][l]->row(y)[x])
              result = ::testing::AssertionFailure() << "cell (" << f << ", " << l << ") pixel (" << x << ", " << y
                                                     << ") differs on disk";
  }
  destroyDocument(disk);
  return result;
}

// A save renames a new file over the project file, so the file there is another one after it.
// (Touching the file instead would make it one that another run changed.)
uint64_t gProjectFileBefore = 0;
uint64_t projectFileId(const std::string& name) {
  FileStamp stamp;
  return readFileStamp("saves/" + name + ".rsc", stamp) ? stamp.fileId : 0;
}
void markProjectFileOld(const std::string& name) { gProjectFileBefore = projectFileId(name); }
bool projectFileRewritten(const std::string& name) { return projectFileId(name) != gProjectFileBefore; }

class Soak : public AppTest {
 protected:
  using Pass = std::function<void()>;

  std::mt19937_64 random;
  RotopixState state;
  std::deque<Pass> queued;  // the passes of the action under way
  std::deque<std::function<void()>> checks;  // run at the start of the pass after the one queued with them

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  const Panel& panel(int index) const { return state.panels.panels[index]; }
  // A point inside a panel's image, clear of the resize corner.
  std::pair<int, int> inside(int index) {
    const Panel& p = panel(index);
    return {p.x + pick(1, std::max(1, p.width - 12)), p.y + pick(1, std::max(1, p.height - 12))};
  }

  // The panel a press at (x, y) goes to, as the router finds it: the front-most one whose
  // rectangle or title strip holds the point; -1 for none.
  int panelAt(int x, int y) const {
    for (const int index : state.panels.zOrder) {
      const Panel& p = panel(index);
      if (p.x < x && x < p.x + p.width && p.y - 20 < y && y < p.y + p.height) return index;
    }
    return -1;
  }
  // Presses are made only where they reach the panel meant, so a drag meant for the timeline
  // cannot press the tools panel's buttons (and grow the grid without end).
  bool reaches(int index, std::pair<int, int> at) const { return panelAt(at.first, at.second) == index; }

  void queue(Pass pass) { queued.push_back(std::move(pass)); }
  // `first` runs as the passes begin.
  void queueKeys(const std::string& keyText, std::function<void()> first = [] {}) {
    // Keys reach the canvas only in front: a click on its title strip brings it there.
    const Panel& c = panel(kCanvasPanel);
    const int x = c.x + std::min(30, c.width / 2), y = c.y - 8;
    // Where another panel covers the title, the key goes to the panel in front instead.
    if (reaches(kCanvasPanel, {x, y})) {
      queue([=, this] {
        first();
        backend.addPress(x, y);
      });
      queue([=, this] { backend.addRelease(x, y); });
    } else {
      queue(first);
    }
    queue([=, this] { backend.addKeys({keyText}); });
  }
  void queueDrag(int button, std::pair<int, int> from, int moves, int spread) {
    queue([=, this] { backend.addPress(from.first, from.second, button); });
    auto at = from;
    for (int i = 0; i < moves; ++i) {
      at.first += pick(-spread, spread);
      at.second += pick(-spread, spread);
      queue([=, this] { backend.addMove(at.first, at.second); });
    }
    queue([=, this] { backend.addRelease(at.first, at.second, button); });
  }

  void queueSave() {
    queueKeys(kCtrlS, [] { markProjectFileOld("soak"); });
    queue([=, this] {
      backend.addIdlePasses(1);
      checks.push_back([=, this] {
        // Another panel may have covered the canvas title, so the key went elsewhere.
        if (state.panels.zOrder[0] != kCanvasPanel) return;
        if (!projectFileRewritten("soak")) {
          std::string why;
          saveProject(state.document, "saves", "soak", false, &why);
          FAIL() << "Ctrl+S did not save; saving now says: " << (why.empty() ? "saved" : why);
        }
        ASSERT_TRUE(loadsBackIdentical(state.document, "soak")) << "after save " << saves;
        ++saves;
      });
    });
  }

  // One user action, as the passes it takes.
  void queueAction() {
    const Document& d = state.document;
    const int roll = pick(0, 99);
    if (roll < 28) {
      const auto at = inside(kCanvasPanel);
      if (reaches(kCanvasPanel, at)) queueDrag(1, at, pick(0, 6), 12);  // a stroke with the current tool
    } else if (roll < 38) {
      const char* tools = "pfgbeklcoms";
      queueKeys(std::string(1, tools[pick(0, 10)]));
    } else if (roll < 48) {
      const std::vector<std::string> keys = {",", ".", "[", "]", "-", "=", "q", "w"};
      queueKeys(keys[pick(0, int(keys.size()) - 1)]);
    } else if (roll < 57) {
      queueKeys(pick(0, 2) ? kCtrlZ : kCtrlY);
    } else if (roll < 63) {
      const std::vector<std::string> keys = {kCtrlA, kKeyDelete, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kCtrlC, kCtrlV};
      queueKeys(keys[pick(0, int(keys.size()) - 1)]);
    } else if (roll < 72) {
      // A tools-panel button; the grid grows only while it is small.
      int number = pick(1, 13);
      if ((number == 11 || number == 12) && frameCount(d) >= kSoakFrames) number = 4;
      if (number == 13 && layerCount(d) >= kSoakLayers) number = 3;
      const Button& b = state.toolsSet.buttons[number - 1];
      const Panel& t = panel(kToolsPanel);
      const int x = t.x + b.x + b.width / 2, y = t.y + b.y + b.height / 2;
      if (reaches(kToolsPanel, {x, y})) {
        queue([=, this] { backend.addPress(x, y); });
        queue([=, this] { backend.addRelease(x, y); });
      }
    } else if (roll < 77) {
      const auto at = inside(kTimelinePanel);
      if (reaches(kTimelinePanel, at)) queueDrag(1, at, pick(0, 2), 20);
    } else if (roll < 82) {
      const auto at = inside(kColourPanel);
      if (reaches(kColourPanel, at)) queueDrag(1, at, pick(0, 3), 15);
    } else if (roll < 86) {
      const auto at = inside(kCanvasPanel);
      if (reaches(kCanvasPanel, at)) queueDrag(pick(0, 1) ? 2 : 4, at, pick(1, 4), 15);  // panning
    } else if (roll < 90) {
      // A panel dragged by its title strip, staying on the screen.
      const int index = pick(0, 3);
      const Panel& p = panel(index);
      const int x = p.x + std::min(30, p.width / 2), y = p.y - 8;
      const int toX = std::clamp(x + pick(-60, 60), 40, kScreenWidth - 40),
                toY = std::clamp(y + pick(-60, 60), 30, kScreenHeight - 100);
      if (reaches(index, {x, y})) {
        queue([=, this] { backend.addPress(x, y); });
        queue([=, this] { backend.addMove(toX, toY); });
        queue([=, this] { backend.addRelease(toX, toY); });
      }
    } else if (roll < 92) {
      // A resize by the bottom-right corner, within sizes a user keeps usable; only of the
      // canvas and timeline, since the corner of a small tools panel lies on its buttons.
      const int index = pick(0, 1) ? kCanvasPanel : kTimelinePanel;
      const Panel& p = panel(index);
      const int x = p.x + p.width - 2, y = p.y + p.height - 2;
      const int toX = std::clamp(x + pick(-50, 50), p.x + 120, kScreenWidth - 2),
                toY = std::clamp(y + pick(-50, 50), p.y + 120, kScreenHeight - 42);
      if (reaches(index, {x, y})) {
        queue([=, this] { backend.addPress(x, y); });
        queue([=, this] { backend.addMove(toX, toY); });
        queue([=, this] { backend.addRelease(toX, toY); });
      }
    } else if (roll < 96) {
      queueSave();
    } else if (roll < 97 && saves > 0) {
      queueKeys(kCtrlO);
      queue([=, this] {
        backend.addIdlePasses(1);
        checks.push_back([=, this] {
          // Whatever reached the canvas, the document now matches the file only after a reload.
          if (state.panels.zOrder[0] == kCanvasPanel) {
            ASSERT_TRUE(loadsBackIdentical(state.document, "soak")) << "after Ctrl+O";
          }
        });
      });
    } else {
      queue([=, this] { backend.addHeld({pick(0, 1) ? kScanKey1 : kScanKey3}); });
    }
  }

  int saves = 0;
};

TEST_F(Soak, LongSessionOfRandomInputKeepsMemoryAndSaves) {
  const uint64_t seed = envNumber("ROTOPIX_SOAK_SEED", std::random_device{}());
  const int passes = int(envNumber("ROTOPIX_SOAK_PASSES", kDefaultPasses));
  std::printf("soak: %d passes, seed %" PRIu64 " (replay with ROTOPIX_SOAK_SEED=%" PRIu64 ")\n", passes, seed, seed);
  std::fflush(stdout);
  random.seed(seed);
  backend.onPresent = nullptr;  // the fixture's prompt reader costs more than the pass
  backend.idlePassLimit = 0;
  // A smaller monitor: clearing and drawing the screen is most of a pass's cost.
  MonitorInfo& monitor = desktop.monitorList[0];
  monitor.right = monitor.workRight = kScreenWidth;
  monitor.bottom = kScreenHeight;
  monitor.workBottom = kScreenHeight - 40;

  makeProject("soak", 64, 40);
  backend.addKeys({"\r"});
  backend.addKeys({"y"});
  backend.typeLine("soak");
  key("\r");

  struct Checkpoint {
    int pass;
    size_t allocated, cells;
  };
  std::vector<Checkpoint> checkpoints;
  int pass = -1;     // main-loop passes so far
  int waiting = 0;   // passes begun since, inside a wait of the program (a video step)
  long slept = 0;
  bool ended = false;
  backend.onPass = [&](int) {
    // Only the main loop sleeps 1 ms between passes; the video step's waits are longer and
    // get no input, so every action lands on the loop passes it was made for.
    const bool loopPass = backend.sleptMilliseconds - slept == 1;
    slept = backend.sleptMilliseconds;
    if (state.panels.panels.empty() || ended) return;
    if (!loopPass) {
      if (++waiting < 5000) return;
      ended = true;
      ADD_FAILURE() << "the program waits for input outside the main loop; seed " << seed;
      throw ScriptExhausted{};
    }
    waiting = 0;
    ++pass;
    while (!checks.empty()) {
      auto check = std::move(checks.front());
      checks.pop_front();
      check();
    }
    if (::testing::Test::HasFatalFailure()) {
      ended = true;
      escapeDiscarding();
      return;
    }
    if (pass % kCheckpointEvery == 0) {
      checkpoints.push_back({pass, allocatedBytes(), cellBytes(state.document)});
      std::printf("soak: pass %d, %zu bytes held, %zu in cells\n", pass, checkpoints.back().allocated,
                  checkpoints.back().cells);
      std::fflush(stdout);
    }
    if (pass >= passes && queued.empty()) {
      ended = true;
      escape({"y"});
      backend.typeLine("soak");
      key("n");  // no scaled frames
      return;
    }
    while (queued.empty()) queueAction();
    Pass next = std::move(queued.front());
    queued.pop_front();
    next();
  };
  runSteps(state);
  backend.onPass = nullptr;
  ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
  EXPECT_TRUE(loadsBackIdentical(state.document, "soak")) << "after the exit save; seed " << seed;

  // Memory beyond the cells' own pixels may not grow: the first checkpoints warm up caches
  // (undo files, thumbnails), so growth is measured from the second one.
  ASSERT_GE(checkpoints.size(), 3u);
  if (checkpoints.back().allocated == 0) std::printf("soak: the allocator cannot be asked here; memory not checked\n");
  const Checkpoint& base = checkpoints[1];
  size_t peak = 0;
  for (const Checkpoint& c : checkpoints) {
    peak = std::max(peak, c.allocated);
    const double growth = double(c.allocated) - double(base.allocated);
    const double cellGrowth = double(c.cells) - double(base.cells);
    EXPECT_LE(growth, 3 * std::max(cellGrowth, 0.0) + 2.0 * 1024 * 1024)
        << "at pass " << c.pass << ": " << c.allocated << " bytes held, " << c.cells << " in cells; seed " << seed;
  }
  std::printf("soak: %d saves loaded back identical; held %zu bytes at pass %d, %zu at the end (peak %zu), "
              "cells %zu bytes (%d x %d of %d x %d); peak resident %ld KiB\n",
              saves, base.allocated, base.pass, checkpoints.back().allocated, peak, checkpoints.back().cells,
              frameCount(state.document), layerCount(state.document), state.document.width, state.document.height,
              peakResidentKiB());
}

}  // namespace
