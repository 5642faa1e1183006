#include <cstdio>
#include <fstream>

#include "app_fixture.h"
#include "storage/project_load.h"

namespace {
namespace fs = std::filesystem;

TEST_F(AppTest, NewProjectRunAsksOnlyYesNoAndEndsWithoutWriting) {
  backend.addKeys({"\r"});
  backend.addKeys({"x", "1", "\xff" "S", "n"});  // only y or n answer the question
  frameVideo();
  backend.addIdlePasses(3);
  escape({"q", "\r", "n"});
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Save file: Y/N"}));
  EXPECT_FALSE(state.loadedAtStart);
  EXPECT_TRUE(state.skeletonEnabled);
  // Half the rectangle framed on the setup screen, not half the window.
  EXPECT_EQ(state.document.width, 100);
  EXPECT_EQ(state.document.height, 60);
  EXPECT_EQ(state.document.primaryColor, 0xFF000000u);
  EXPECT_EQ(state.document.secondaryColor, 0x00FFFFFFu);
  EXPECT_FALSE(exists("saves"));
  EXPECT_EQ(backend.windowsOpened, 2);
}

TEST_F(AppTest, MainWindowIsSeeThroughAroundThePanels) {
  answerStartUp();
  backend.addIdlePasses(2);
  escape();
  RotopixState state;
  ASSERT_TRUE(startUp(state, ""));
  runMainLoop(state);
  ASSERT_NE(backend.lastFrame, nullptr);
  EXPECT_TRUE(isKeyColour(shown(400, 600)));       // between the two skeleton panels
  EXPECT_TRUE(isKeyColour(shown(1800, 780))) << "below the tools panel";
  EXPECT_EQ(shown(1800, 10), 0xFF646464u);         // the colour panel's title strip
  EXPECT_EQ(shown(819, 100), 0xFF646464u);         // the skeleton view's frame
  exitDialogue(state);
}

TEST_F(AppTest, ExitSavesUnderTheTypedNameWithOrWithoutScaledFrames) {
  struct Case {
    std::string exportKey;
    bool scaled;
  } cases[] = {{"x", false}, {"Y", true}};
  for (const Case& c : cases) {
    fs::remove_all(work / "saves");
    prompts.clear();
    answerStartUp();
    escape({"y"});
    backend.typeLine("demo");
    key(c.exportKey);
    RotopixState state;
    runSteps(state);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Save file: Y/N", "Enter file name: ",
                                                 "Export scaled frames: Y/N"}));
    EXPECT_TRUE(exists("saves/demo.rsc")) << c.exportKey;
    EXPECT_EQ(exists("saves/demo/scaled"), c.scaled) << c.exportKey;
    EXPECT_EQ(state.projectName, "demo");
  }
}

TEST_F(AppTest, ExitRefusesANameOutsideSavesAndAsksAgain) {
  promptTexts.push_back("Could not save project ../evil");
  answerStartUp();
  escape({"y"});
  backend.typeLine("../evil");
  key("n");            // no scaled frames
  key(" ");            // after reading the message
  backend.typeLine("");  // no name: the user is asked whether to give up
  key("n");
  backend.typeLine("good");
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Save file: Y/N", "Enter file name: ",
                                               "Export scaled frames: Y/N", "Could not save project ../evil",
                                               "Enter file name: ", "Quit without saving? Y/N", "Enter file name: "}));
  EXPECT_TRUE(exists("saves/good.rsc"));
  EXPECT_FALSE(exists("evil.rsc"));
  EXPECT_FALSE(fs::exists(work.parent_path() / "evil.rsc"));
}

TEST_F(AppTest, ExitSaveThatCannotBeWrittenLetsTheUserGiveUp) {
  std::ofstream(work / "saves") << "a file where the folder should be";
  promptTexts.push_back("Could not save project demo");
  answerStartUp();
  escape({"y"});
  backend.typeLine("demo");
  key("n");
  key(" ");
  backend.typeLine("");
  key("y");
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Save file: Y/N", "Enter file name: ",
                                               "Export scaled frames: Y/N", "Could not save project demo",
                                               "Enter file name: ", "Quit without saving? Y/N"}));
}

// The scaled export fails (its folder cannot be made): the project is saved all the same, the
// failure is told on its own, and the user is not sent back to save again.
TEST_F(AppTest, ExitSaveKeepsTheProjectWhenTheScaledExportFails) {
  fs::create_directories(work / "saves" / "demo");
  std::ofstream(work / "saves" / "demo" / "scaled") << "a file where the folder should be";
  promptTexts.push_back("Project demo saved; scaled frames not exported");
  answerStartUp();
  escape({"y"});
  backend.typeLine("demo");
  key("y");
  key(" ");  // after reading the message
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Save file: Y/N", "Enter file name: ",
                                               "Export scaled frames: Y/N",
                                               "Project demo saved; scaled frames not exported"}));
  EXPECT_TRUE(backend.scriptDone());
  Document d;
  initDocument(d);
  EXPECT_TRUE(loadProject(d, "saves", "demo"));
  EXPECT_EQ(d.width, 100);
  destroyDocument(d);
}

TEST_F(AppTest, LoadAtStartUpOpensTheNamedProject) {
  makeProject("demo", 40, 30);
  backend.addKeys({"\r"});
  backend.addKeys({"Y"});
  backend.typeLine("demo");
  key("\r");  // the setup screen, with the rectangle twice the project's size
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_TRUE(state.loadedAtStart);
  EXPECT_FALSE(state.skeletonEnabled);
  EXPECT_EQ(state.projectName, "demo");
  EXPECT_EQ(state.document.width, 40);
  EXPECT_EQ(state.document.height, 30);
  EXPECT_EQ(state.overlay.width, 80);
  EXPECT_EQ(state.overlay.height, 60);
}

// Answering Y asks for frame animation: a name with no project yet starts a new animation
// under that name; a damaged project or an unusable name is reported and not overwritten by a later Ctrl+S.
// Either way the skin painter does not take over the canvas.
TEST_F(AppTest, LoadThatFindsNoUsableProjectStartsANewAnimation) {
  struct Case {
    std::string name;
    bool damaged;
    std::string prompt;
    bool keepsName;
  };
  for (const Case& c : {Case{"fresh", false, "New animation fresh", true},
                        Case{"broken", true, "Could not open project broken", false},
                        // The item files could not hold it: refused as typed, not kept for Ctrl+S.
                        Case{"say \"hi\"", false, "Could not use the name say \"hi\"", false}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories("saves");
    if (c.damaged) {
      std::FILE* f = std::fopen(("saves/" + c.name + ".rsc").c_str(), "wb");
      std::fputs("0,0,0,0\r\n", f);
      std::fclose(f);
    }
    prompts.clear();
    promptTexts.push_back(c.prompt);
    backend.addKeys({"\r"});
    backend.addKeys({"y"});
    backend.typeLine(c.name);
    key(" ");
    frameVideo();
    escape();
    RotopixState state;
    runSteps(state);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", c.prompt, "Save file: Y/N"}));
    EXPECT_FALSE(state.skeletonEnabled);
    EXPECT_EQ(state.projectNamed, c.keepsName);
    if (c.keepsName) {
      EXPECT_EQ(state.projectName, c.name);
    }
    EXPECT_EQ(state.document.width, 100);  // half the 200 x 120 rectangle framed
    EXPECT_EQ(state.document.height, 60);
    EXPECT_EQ(frameCount(state.document), 1);
  }
}

// An empty name after Y is no answer: the name is asked for again rather than the skin
// painter starting in place of the frame animation asked for.
TEST_F(AppTest, LoadWithAnEmptyNameAsksForTheNameAgain) {
  promptTexts.push_back("New animation fresh");
  backend.addKeys({"\r"});
  backend.addKeys({"y"});
  backend.typeLine("");
  backend.typeLine("fresh");
  key(" ");
  frameVideo();
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts,
            (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", "New animation fresh", "Save file: Y/N"}));
  EXPECT_FALSE(state.skeletonEnabled);
  EXPECT_EQ(state.projectName, "fresh");
}

// A project file holds no colours: whichever way it is opened, the pencil draws opaque black.
TEST_F(AppTest, ProjectOpenedAtStartUpDrawsWithTheNewDocumentColours) {
  for (const bool byArgument : {true, false}) {
    SCOPED_TRACE(byArgument ? "argument" : "typed name");
    fs::remove_all(work / "saves");
    fs::remove_all(work / "temp");  // or the first run's snapshots are offered for recovery
    makeProject("demo", 40, 30);
    backend.addKeys({"\r"});
    if (!byArgument) {
      key("y");
      backend.typeLine("demo");
    }
    key("\r");
    backend.addPress(1270, 460);  // a stroke in the middle of the canvas, where the document is shown
    backend.addMove(1276, 462);
    backend.addRelease(1276, 462);
    escapeDiscarding();
    RotopixState state;
    runSteps(state, byArgument ? "saves/demo.rsc" : "");
    EXPECT_TRUE(state.loadedAtStart);
    EXPECT_EQ(state.document.primaryColor, 0xFF000000u);
    EXPECT_EQ(state.document.secondaryColor, 0x00FFFFFFu);
    const Image* cell = state.document.cells[0][0];
    int black = 0;
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x) black += cell->row(y)[x] == 0xFF000000u;
    EXPECT_GT(black, 0) << "the pencil left no opaque pixel";
  }
}

TEST_F(AppTest, ArgumentChangesToTheFolderAboveSavesAndOpensTheProject) {
  makeProject("demo", 40, 30);
  const fs::path elsewhere = work / "elsewhere";
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);
  backend.addKeys({"\r"});
  key("\r");
  escape();
  RotopixState state;
  runSteps(state, (work / "saves" / "demo.rsc").string());
  EXPECT_EQ(fs::current_path(), work);
  EXPECT_TRUE(state.loadedAtStart);
  EXPECT_EQ(state.projectName, "demo");
  EXPECT_EQ(state.document.width, 40);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Save file: Y/N"})) << "no load question with a project given";
}

TEST_F(AppTest, RelativeArgumentKeepsTheWorkingFolder) {
  makeProject("demo", 40, 30);
  backend.addKeys({"\r"});
  key("\r");
  escape();
  RotopixState state;
  runSteps(state, "saves/demo.rsc");
  EXPECT_EQ(fs::current_path(), work);
  EXPECT_EQ(state.document.height, 30);
}

TEST_F(AppTest, UnusableArgumentIsReportedAndStartUpGoesOnWithoutIt) {
  fs::create_directories(work / "other" / "saves");
  struct Case {
    std::string argument, message;
  } cases[] = {
      {"drawings/demo.rsc", "Not a project in a saves folder"},
      {"mysaves/demo.rsc", "Not a project in a saves folder"},
      {(work / "other" / "saves" / "missing.rsc").string(), "Could not open project missing"},
      {"saves/../../etc/passwd", "Not a project name: ../../etc/passwd"},
  };
  for (const Case& c : cases) {
    prompts.clear();
    promptTexts = {"Load file: Y/N", "Save file: Y/N", c.message};
    backend.addKeys({"\r"});
    key(" ");  // the message
    key("n");
    frameVideo();
    escape();
    RotopixState state;
    runSteps(state, c.argument);
    EXPECT_EQ(prompts, (std::vector<std::string>{c.message, "Load file: Y/N", "Save file: Y/N"})) << c.argument;
    EXPECT_EQ(fs::current_path(), work) << c.argument;
    EXPECT_FALSE(state.loadedAtStart) << c.argument;
    EXPECT_EQ(state.document.width, 100) << c.argument;
  }
}

TEST_F(AppTest, WindowCloseEndsAtOnceWithStatusZero) {
  answerStartUp();
  backend.addIdlePasses(2);
  backend.addPass().events.push_back({EventKind::Close});
  // Nothing after the close: an exit dialogue would run out of script.
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), "Save file: Y/N"), 0);

  prompts.clear();
  backend.addPass().events.push_back({EventKind::Close});  // during the display chooser
  EXPECT_EQ(runProgram(), 0);
  EXPECT_TRUE(prompts.empty());
}

}  // namespace

namespace {
// A widget-set file that is a link is not read, and the start-up says which one.
TEST_F(AppTest, AWidgetSetFileThatIsALinkIsNamedAtStartUp) {
  namespace fs = std::filesystem;
  fs::rename("gui/color.bu", "color.bu");
  std::error_code noLinks;
  fs::create_symlink(fs::absolute("color.bu"), "gui/color.bu", noLinks);
  if (noLinks) GTEST_SKIP() << "this file system makes no links";
  promptTexts.push_back("Parts of gui/ were not read");
  answerStartUp();
  key(" ");  // the message
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Parts of gui/ were not read", "Save file: Y/N"}));
  EXPECT_TRUE(state.colourSet.buttons.empty());
}
}  // namespace
