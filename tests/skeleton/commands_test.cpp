/*
 * Runs the skeleton editor's commands one at a time and checks the bones, keys, files and messages
 * they leave behind. A test calls setUp first, which writes the skeleton "human" and loads it,
 * then hands runEditCommands the index of an "edit" button, or -1 when just a key in a panel
 * should act. Typed questions are answered inside that call, so the answer has to be queued on the
 * backend beforehand; a missing one fails the test through the fixture's idle pass limit. Later
 * steps build on the state in m, the Document and the scratch folder left by earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_fixture.h"
#include "skeleton/frame_render.h"
#include "skeleton/skeleton_commands.h"

namespace {

using Commands = EditorTest;

TEST_F(Commands, AddedBoneHangsFromTheCurrentBoneAndIsDrawnOnTop) {
  setUp({{0, -90, 20}, {0, 0, 10}, {1, 0, 10}, {1, 0, 10}});
  m.currentBone = 2;
  // An empty answer accepts the default name, built from the new bone's index: four bones exist,
  // so the new one is "bone4".
  backend.typeLine("");
  runEditCommands(m, input, 5);
  ASSERT_EQ(m.bones.size(), 5u);
  EXPECT_EQ(m.bones[4].name, "bone4");
  EXPECT_EQ(m.bones[4].parentIndex, 2);
  // The new bone's angle is not its parent's: bone 2 rests at 0, the new bone at 90.
  EXPECT_EQ(m.bones[4].restAngle, 90);
  EXPECT_EQ(m.bones[4].restLength, 10);
  EXPECT_EQ(m.drawOrder.back(), 4);
  EXPECT_EQ(m.currentBone, 4);
  // The quotes around the answer are dropped while the comma inside them stays part of the name.
  // The parent is now 4, because adding a bone also made it the current one.
  backend.typeLine("\"tail, long\"");
  runEditCommands(m, input, 5);
  EXPECT_EQ(m.bones[5].name, "tail, long");
  EXPECT_EQ(m.bones[5].parentIndex, 4);
}

TEST_F(Commands, DeletedBonesChildrenMoveToItsParent) {
  // 0 <- 1 <- 2 <- 3, and 4 hangs from 2; drawn in the order 4, 2, 0, 3, 1.
  setUp({{0, -90, 20}, {0, 0, 10}, {1, 0, 10}, {2, 0, 10}, {2, 0, 10}});
  m.drawOrder = {4, 2, 0, 3, 1};
  m.clipboard[2].name = "kept";
  m.currentBone = 2;
  runEditCommands(m, input, 6);
  ASSERT_EQ(m.bones.size(), 4u);
  // Bones after the deleted one move down an index, so the old bones 3 and 4 are now 2 and 3, and
  // whatever stores a bone index has to follow.
  EXPECT_EQ(m.bones[2].name, "bone3");
  EXPECT_EQ(m.bones[2].parentIndex, 1);
  EXPECT_EQ(m.bones[3].parentIndex, 1);
  // Without bone 2 the order {4, 2, 0, 3, 1} becomes {4, 0, 3, 1}; lowering the indices above 2 by
  // one then gives {3, 0, 2, 1}.
  EXPECT_EQ(m.drawOrder, (std::vector<int32_t>{3, 0, 2, 1}));
  EXPECT_EQ(m.clipboard.size(), 5u);
  m.currentBone = 3;  // the last bone: the current bone stays inside
  runEditCommands(m, input, 6);
  EXPECT_EQ(m.currentBone, 2);
  m.currentBone = 0;  // the root stays
  runEditCommands(m, input, 6);
  EXPECT_EQ(m.bones.size(), 3u);
}

TEST_F(Commands, FrameCountResetsKeysAndRefusesNegativeAnswers) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  m.bones[1].angleKeys[0] = 55;
  m.currentFrame = 0;
  backend.typeLine("10");
  runEditCommands(m, input, 4);
  EXPECT_EQ(m.lastFrame, 10);
  // The answer is the number of the last frame, not a count: 10 means frames 0 to 10, hence 11
  // entries.
  EXPECT_EQ(frameListSize(m.bones[1]), 11);
  // A new frame count discards the stored 55 and puts the rest angle, 0, back.
  EXPECT_EQ(m.bones[1].angleKeys[0], 0);
  EXPECT_EQ(m.bones[1].angleKeyed[10], 1);
  // Frame 8 is inside 0..10, so it can only stay if a refused answer leaves the frame position
  // alone as well.
  m.currentFrame = 8;
  for (const char* answer : {"-1", "99999999"}) {
    backend.typeLine(answer);
    runEditCommands(m, input, 4);
    EXPECT_EQ(m.lastFrame, 10) << answer;
    EXPECT_EQ(m.currentFrame, 8);
    EXPECT_FALSE(m.message.empty());
  }
  backend.typeLine("3");
  runEditCommands(m, input, 4);
  EXPECT_EQ(m.currentFrame, 0);  // beyond the new end
}

// Only a whole number sets the length; anything else would have meant one frame and no keys.
TEST_F(Commands, FrameCountRefusesAnythingButAWholeNumber) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  backend.typeLine("10");
  runEditCommands(m, input, 4);
  // This key is the witness for the refusals below: an accepted answer resets the keys, so 55
  // would be lost even if the frame count came out as 10 again.
  m.bones[1].angleKeys[4] = 55;
  // "3.5", "1e2" and "7 frames" begin with a valid number, so a parser that stops at the first odd
  // character would take them. The last answer is too large for 32 bits.
  for (const char* answer : {"", "   ", "abc", "3.5", "1e2", "7 frames", "--2", "99999999999"}) {
    backend.typeLine(answer);
    runEditCommands(m, input, 4);
    EXPECT_EQ(m.lastFrame, 10) << answer;
    EXPECT_EQ(m.bones[1].angleKeys[4], 55) << answer;
    EXPECT_NE(m.message.find("keeping 10"), std::string::npos) << answer << ": " << m.message;
  }
  // Spaces around the number and a leading plus sign are accepted.
  backend.typeLine(" +6 ");
  runEditCommands(m, input, 4);
  EXPECT_EQ(m.lastFrame, 6);
}

// Escape at any typed question leaves the command undone: nothing changes, nothing is written.
TEST_F(Commands, EscapeCancelsEveryTypedQuestion) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  // Lists the paths in the scratch folder, with the contents of regular files, so that an added,
  // removed or rewritten file makes two lists differ. Sorting is needed because directory
  // iteration has no fixed order.
  auto files = [] {
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(".")) {
      const std::string path = e.path().string();
      if (path.find("./gui") != 0) all.push_back(path + ":" + (e.is_regular_file() ? readFile(path) : ""));
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  setPixel(document.cells[0][0], 3, 3, 0xFF00FF00);  // saving the skin would write this
  const std::vector<std::string> before = files();
  for (int button : {1, 4, 5, 7, 8, 9, 10, 11, 12}) {
    backend.addKeys({"\x1b"});
    runEditCommands(m, input, button);
    EXPECT_EQ(m.bones.size(), 2u) << button;
    EXPECT_EQ(m.lastFrame, 0) << button;
    EXPECT_EQ(m.skeletonName, "human") << button;
    EXPECT_EQ(m.skinName, "zelvane") << button;
    EXPECT_EQ(m.animationName, "walk") << button;
    EXPECT_EQ(files(), before) << button;
  }
  backend.addKeys({"2", "\x1b"});  // what was typed before the Escape counts for nothing
  runEditCommands(m, input, 4);
  EXPECT_EQ(m.lastFrame, 0);
  // Both keys were consumed, so the question did read the "2" before the Escape dropped it.
  EXPECT_TRUE(backend.scriptDone());
}

TEST_F(Commands, PasteTakesTheChosenChannelsOfTheCopiedFrame) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  m.lastFrame = 4;
  setFrameCount(m.bones, 4);
  runEditCommands(m, input, 20);  // before any copy: nothing to take
  EXPECT_EQ(m.bones[1].angleKeyed[2], 0);

  // At frame 2 nothing is keyed, but keys are stored there: those are what is copied.
  m.bones[1].angleKeys[2] = 33;
  m.bones[1].lengthKeys[2] = 7;
  m.bones[1].offsetKeys[2] = Vec2{1, 1};
  m.bones[0].angleKeys[2] = -45;
  m.currentFrame = 2;
  view.lastKey = "\x03";  // Ctrl+C in the view
  runEditCommands(m, input, -1);
  EXPECT_EQ(m.clipboardFrame, 2);
  // The button runs that follow must not see another Ctrl+C, which would copy from the frame
  // current by then instead of frame 2.
  view.lastKey.clear();

  // Lengths and angles are ticked but offsets are not, so the copied offset (1, 1) must not reach
  // frame 3.
  setCheckBox(kPasteLengthsBox, true);
  setCheckBox(kPasteAnglesBox, true);
  m.currentBone = 1;
  m.currentFrame = 3;
  runEditCommands(m, input, 20);
  EXPECT_EQ(m.bones[1].angleKeys[3], 33);
  EXPECT_EQ(m.bones[1].lengthKeys[3], 7);
  // Pasted channels become keyed at the target frame, although they were unkeyed at frame 2 where
  // they came from.
  EXPECT_EQ(m.bones[1].angleKeyed[3], 1);
  EXPECT_EQ(m.bones[1].lengthKeyed[3], 1);
  EXPECT_EQ(m.bones[1].offsetKeyed[3], 0);
  EXPECT_EQ(m.bones[1].offsetKeys[3].x, 0);
  EXPECT_EQ(m.bones[0].angleKeys[3], -90);  // only the current bone
  // The angle input has to show the pasted value at once, without another editor pass.
  EXPECT_FLOAT_EQ(editNumberInput(m, kAngleInput)->value, 33.0f);

  // With this box ticked the paste also reaches bone 0, although bone 1 is still the current one.
  setCheckBox(kPasteAllBonesBox, true);
  m.currentFrame = 1;
  timeline.lastKey = "\x16";  // Ctrl+V in the timeline
  runEditCommands(m, input, -1);
  EXPECT_EQ(m.bones[0].angleKeys[1], -45);
  EXPECT_EQ(m.bones[0].angleKeyed[1], 1);
}

TEST_F(Commands, DrawOrderAndAngleKeyButtons) {
  setUp({{0, -90, 20}, {0, 0, 10}, {1, 0, 10}});
  m.lastFrame = 4;
  setFrameCount(m.bones, 4);
  m.currentBone = 1;
  // Button 13 moves the current bone one place later in the draw order, and 14 moves it earlier.
  // Bone 1 swaps with bone 2, turning {0, 1, 2} into {0, 2, 1}.
  runEditCommands(m, input, 13);
  EXPECT_EQ(m.drawOrder, (std::vector<int32_t>{0, 2, 1}));
  runEditCommands(m, input, 13);  // already last
  EXPECT_EQ(m.drawOrder, (std::vector<int32_t>{0, 2, 1}));
  m.currentBone = 0;
  runEditCommands(m, input, 14);  // already first
  EXPECT_EQ(m.drawOrder, (std::vector<int32_t>{0, 2, 1}));
  m.currentBone = 1;
  m.currentFrame = 2;
  // Button 15 keys the angle at the current frame and 16 takes that key away again.
  runEditCommands(m, input, 15);
  EXPECT_EQ(m.bones[1].angleKeyed[2], 1);
  runEditCommands(m, input, 16);
  EXPECT_EQ(m.bones[1].angleKeyed[2], 0);
  m.currentFrame = 4;  // the ends keep their keys
  runEditCommands(m, input, 16);
  EXPECT_EQ(m.bones[1].angleKeyed[4], 1);
}

TEST_F(Commands, SaveAndLoadBackSkeletonAnimationAndSkin) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  backend.typeLine("6");
  runEditCommands(m, input, 4);
  // 12.5 is stored as 1250 hundredths without loss, so the loaded value can be compared exactly.
  m.bones[1].angleKeys[3] = 12.5;
  m.bones[1].angleKeyed[3] = 1;
  // Cells are indexed by part and then folder: [2][0] is part "bone2" in "day", the file checked
  // after the save.
  setPixel(document.cells[2][0], 9, 9, 0xFF0000FF);

  backend.typeLine("");
  runEditCommands(m, input, 1);  // "Enter to confirm: "
  backend.typeLine("jump");
  runEditCommands(m, input, 10);
  EXPECT_TRUE(exists("human/animations/jump"));
  EXPECT_EQ(m.animationName, "walk");  // saving does not rename the current animation
  backend.typeLine("");
  runEditCommands(m, input, 12);
  EXPECT_TRUE(exists("zelvane/day/bone2.png"));

  // Change everything, then load it all back.
  m.bones[1].restLength = 99;
  setPixel(document.cells[2][0], 9, 9, 0xFFFFFFFF);
  backend.typeLine("human");
  // The skeleton is loaded before the animation because loading it puts the keys back to rest
  // values while keeping the frame count. The 12.5 found later must therefore come from the file
  // "jump".
  runEditCommands(m, input, 7);
  EXPECT_EQ(m.bones[1].restLength, 10);
  EXPECT_EQ(m.lastFrame, 6);
  backend.typeLine("jump");
  runEditCommands(m, input, 8);
  EXPECT_EQ(m.animationName, "jump");
  EXPECT_EQ(m.bones[1].angleKeys[3], 12.5);
  EXPECT_EQ(m.bones[1].angleKeyed[3], 1);
  backend.typeLine("zelvane");
  runEditCommands(m, input, 11);
  EXPECT_EQ(getPixel(document.cells[2][0], 9, 9), 0xFF0000FFu);
  EXPECT_EQ(m.lastFolderSelection, -1);
}

TEST_F(Commands, RefusedNamesAndMissingFilesChangeNothing) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  backend.typeLine("4");
  runEditCommands(m, input, 4);
  backend.typeLine("nowhere");
  runEditCommands(m, input, 8);
  EXPECT_EQ(m.lastFrame, 4);
  EXPECT_EQ(m.animationName, "walk");
  EXPECT_NE(m.message.find("keeping the current one"), std::string::npos);
  // Loading a skeleton, saving an animation and loading a skin all refuse a name that climbs out
  // of the working folder.
  for (int button : {7, 10, 11}) {
    backend.typeLine("../../escape");
    runEditCommands(m, input, button);
    EXPECT_NE(m.message.find("refused"), std::string::npos) << button;
  }
  backend.typeLine("");
  runEditCommands(m, input, 7);
  EXPECT_EQ(m.skeletonName, "human");
  EXPECT_EQ(m.skinName, "zelvane");
  EXPECT_FALSE(exists("../escape"));
  EXPECT_FALSE(exists("../../escape"));
}

TEST_F(Commands, RenderWritesEverySecondFrameInEveryFolder) {
  setUp({{0, -90, 0}, {0, 0, 20}, {1, 0, 10}});
  backend.typeLine("9");
  runEditCommands(m, input, 4);
  m.bones[1].angleKeys[9] = 90;  // swings from up to right across the animation
  // Folder 1 is chosen first so that the checks for folder 0 at the end show a real change.
  folderDropBox(m)->selected = 1;
  pass();
  backend.typeLine("0");  // 140 x 140: the height is not asked
  runEditCommands(m, input, 9);
  EXPECT_TRUE(backend.scriptDone());
  for (const char* folder : {"day", "night"}) {
    // Frames 0 to 9 rendered in steps of two are 0, 2, 4, 6 and 8; the five files are numbered 0
    // to 4 without gaps, so frame5.bmp must not exist.
    for (int n = 0; n < 5; ++n) {
      const std::string path = std::string("render/") + folder + "/walk/frame" + std::to_string(n) + ".bmp";
      ASSERT_TRUE(exists(path)) << path;
      Image* frame = readBmp(path);
      ASSERT_NE(frame, nullptr) << path;
      EXPECT_EQ(frame->width, 140);
      EXPECT_EQ(frame->height, 140);
      destroyImage(frame);
    }
    EXPECT_FALSE(exists(std::string("render/") + folder + "/walk/frame5.bmp"));
  }
  EXPECT_EQ(m.zoom, 4.5);
  EXPECT_EQ(m.skin.currentFolder, 0);
  EXPECT_EQ(folderDropBox(m)->selected, 0);  // the drop box shows what the Document holds
}

TEST_F(Commands, RenderedFrameShowsThePosedParts) {
  setUp({{0, -90, 0}, {0, 0, 20}});
  backend.typeLine("200");
  backend.typeLine("100");
  runEditCommands(m, input, 9);
  // "night" is folder 1, which is why the colour looked for below is that of part 1 in folder 1.
  Image* frame = readBmp("render/night/walk/frame0.bmp");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 200);
  EXPECT_EQ(frame->height, 100);
  // Bone 1 points up from the render origin (90, 24): its part is centred 10 above it.
  const Vec2 c = centreOf(frame, fixtureColour(1, 1) | 0xFF000000u);
  EXPECT_NEAR(c.x, 90, 1.5);
  EXPECT_NEAR(c.y, 14, 1.5);
  destroyImage(frame);
  for (const char* size : {"-5", "100000"}) {
    backend.typeLine(size);
    // The second answer, 10, is acceptable, so the refusal can only be due to the first.
    backend.typeLine("10");
    runEditCommands(m, input, 9);
    EXPECT_NE(m.message.find("refused"), std::string::npos) << size;
  }
}

TEST_F(Commands, RenderReplacesLinksInsteadOfWritingThroughThem) {
  setUp({{0, -90, 20}});
  namespace fs = std::filesystem;
  writeFile("victim", "precious");
  std::error_code error;
  fs::create_directories("render/night/walk", error);
  // The frame itself and the temporary name frames were once written under.
  fs::create_symlink(fs::absolute("victim"), "render/night/walk/frame0.bmp", error);
  fs::create_symlink(fs::absolute("victim"), "render/night/walk/frame0.bmp.writing", error);
  // Some systems or accounts may not create symbolic links, and then there is nothing to test.
  if (error) GTEST_SKIP() << "no symbolic links here";
  backend.typeLine("");
  runEditCommands(m, input, 9);
  EXPECT_EQ(readFile("victim"), "precious");
  // is_symlink looks at the entry itself without following it, so this shows that the link was
  // replaced by a real file.
  EXPECT_FALSE(fs::is_symlink("render/night/walk/frame0.bmp"));
  Image* frame = readBmp("render/night/walk/frame0.bmp");
  EXPECT_NE(frame, nullptr);
  destroyImage(frame);
}

// The run ends at the end of the pass, through its deliberate way out (tests/app has the rest).
TEST_F(Commands, QuitButtonAsksTheRunToEnd) {
  setUp({{0, -90, 20}});
  EXPECT_FALSE(m.quitAsked);
  runEditCommands(m, input, 0);
  // The command only raises a flag and returns, which lets the pass finish before the run ends.
  EXPECT_TRUE(m.quitAsked);
}

}  // namespace
