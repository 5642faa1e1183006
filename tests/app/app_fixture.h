#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/app_state.h"
#include "app/exit_dialogue.h"
#include "app/main_loop.h"
#include "app/rotopix_main.h"
#include "app/startup.h"
#include "editor/document_edit.h"
#include "platform/draw.h"
#include "platform/message_box.h"
#include "storage/project_save.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "ui/gui.h"

// True when `text` is drawn in the 8 x 8 font at (x, y) of the frame in `colour`: every
// glyph pixel has it and no other pixel of the text's cells does.
inline bool showsText(const Image* frame, int x, int y, const std::string& text, uint32_t colour = 0xFFFFFFFF) {
  if (!frame || text.empty()) return false;
  Image* glyphs = createImage(8 * int(text.size()), 8, 0);
  drawText(glyphs, 0, 0, text, 0xFFFFFFFF);
  bool same = true;
  for (int gy = 0; gy < 8 && same; ++gy)
    for (int gx = 0; gx < glyphs->width && same; ++gx)
      same = (getPixel(frame, x + gx, y + gy) == colour) == (getPixel(glyphs, gx, gy) == 0xFFFFFFFF);
  destroyImage(glyphs);
  return same;
}

// The real main program on the scripted window and a fake desktop, in a working folder of
// its own that holds a copy of the shipped gui/.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    original = fs::current_path();
    work = fs::temp_directory_path() /
           ("rotopix_app_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fs::path(ROTOPIX_SOURCE_DIR) / "gui", work / "gui", fs::copy_options::recursive);
    fs::current_path(work);
    video = desktop.addWindow("Test clip - YouTube", createImage(640, 360, 0xFF336699));
    backend.idlePassLimit = 50;  // a script missing its ending fails instead of hanging
    attachPlatform(&backend, &desktop);
    // Every prompt that reaches the screen, in order.
    backend.onPresent = [this](const Image& frame) {
      for (const std::string& m : promptTexts) {
        if (showsMessage(&frame, m) && (prompts.empty() || prompts.back() != m)) prompts.push_back(m);
      }
    };
  }
  void TearDown() override {
    detachPlatform();
    std::filesystem::current_path(original);
    std::error_code error;
    std::filesystem::remove_all(work, error);
  }
  // A state the test class holds lives until after TearDown, and with it its run's lock
  // file, which Windows will not remove while it is open: the rest goes once it is let go.
  ~AppTest() override {
    std::error_code error;
    if (!work.empty()) std::filesystem::remove_all(work, error);
  }

  // A message box's text as the program lays it out: lines of up to 48 columns, each centred,
  // the first just above the window's centre and more lines growing the box both ways.
  static bool showsMessage(const Image* frame, const std::string& message) {
    const std::vector<std::string> lines = wrapText(message, kMessageBoxColumns);
    const int firstY = H / 2 - 4 - 5 * (int(lines.size()) - 1);
    for (size_t i = 0; i < lines.size(); ++i)
      if (!showsText(frame, W / 2 - 4 * int(lines[i].size()), firstY + 10 * int(i), lines[i])) return false;
    return !lines.empty();
  }

  // Window size of the fake desktop's monitor work area, and the panels on it.
  static constexpr int W = 1920, H = 1040;
  static constexpr int kToolsX = W - 200, kToolsY = 320;

  // Start-up answers: Enter at the chooser, no project, and a capture rectangle of
  // 200 x 120 framed on the setup screen (a small document keeps the passes quick).
  void answerStartUp(const std::string& loadAnswer = "n") {
    backend.addKeys({"\r"});
    backend.addKeys({loadAnswer});
    frameVideo();
  }
  void frameVideo() {
    backend.addPress(W - 5, H - 5);
    backend.addRelease(200, 120);
    backend.addKeys({"\r"});
  }
  void key(const std::string& k) { backend.addKeys({k}); }
  // Escape, then N and the Y that confirms throwing away unsaved work.
  void escapeDiscarding() { escape({"n", "y"}); }
  void click(int x, int y) {
    backend.addPress(x, y);
    backend.addRelease(x, y);
  }
  // A tools panel button by its number (1 = the first definition), from gui/tools.bu.
  void clickToolsButton(int number);
  // Escape held at the end of a pass, then the answers of the exit dialogue. The idle pass
  // first gives the loop a pass that ends on the held key.
  void escape(const std::vector<std::string>& answers = {"n"}) {
    backend.addIdlePasses(1);
    backend.addHeld({kScanEscape}, answers);
  }

  // Runs the whole program; gives its status, or the status of the exit it took.
  int runProgram(const std::vector<std::string>& args = {}) {
    std::vector<std::string> storage = {"rotopix"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
      return runRotopix(int(storage.size()), argv.data());
    } catch (const ScriptedExit& e) {
      return e.status;
    }
  }

  // Runs start-up, loop and exit dialogue on a state the test can look at afterwards.
  void runSteps(RotopixState& state, const std::string& argument = "") {
    ASSERT_TRUE(startUp(state, argument));
    runMainLoop(state);
    exitDialogue(state);
  }

  // A saved project of the given size, written as the program writes one.
  void makeProject(const std::string& name, int width, int height) {
    Document d;
    initDocument(d);
    newDocument(d, width, height);
    ASSERT_TRUE(saveProject(d, "saves", name, false));
    destroyDocument(d);
  }

  uint32_t shown(int x, int y) const { return getPixel(backend.lastFrame, x, y); }
  bool exists(const std::string& path) const { return std::filesystem::exists(work / path); }

  ScriptedBackend backend;
  FakeDesktop desktop;
  WindowId video = kNoWindow;
  std::vector<std::string> promptTexts = {"Load file: Y/N", "Enter file name: ", "Save file: Y/N",
                                          "Export scaled frames: Y/N", "Quit without saving? Y/N"};
  std::vector<std::string> prompts;
  std::filesystem::path original, work;
};

inline void AppTest::clickToolsButton(int number) {
  // Where the shipped set puts the button, read as the program reads it.
  Gui tools;
  loadGui(tools, "tools");
  ASSERT_GE(int(tools.buttons.size()), number);
  const Button& b = tools.buttons[number - 1];
  click(kToolsX + b.x + b.width / 2, kToolsY + b.y + b.height / 2);
  releaseGui(tools);
}


