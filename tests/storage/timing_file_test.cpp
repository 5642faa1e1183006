// Layers, durations and tags live in saves/NAME.timing beside the project: they come back
// with every load, a project without the file (or with a hostile one) opens with the
// defaults, and the project file and cells stay exactly what a build without them reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document_fixture.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"
#include "storage/text_items.h"
#include "storage/timing_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class TimingFile : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    makePatternDocument(doc, 6, 4, 4, 3);
    fitRecords(doc.records, 4, 3);
    doc.records.layers[0] = {"ink, \"clean\"", true, true, 255};
    doc.records.layers[1] = {"rough", false, false, 128};
    doc.records.layers[2] = {"", true, false, 0};
    doc.records.frames[1].durationMs = 40;
    doc.records.frames[3].durationMs = 250;
    doc.records.tags = {{"walk", 0, 2, TagDirection::PingPong}, {"stop", 3, 3, TagDirection::Reverse}};
  }
  void TearDown() override {
    destroyDocument(doc);
    destroyDocument(other);
    TempDirTest::TearDown();
  }
  Document doc, other;
};

void expectSameRecords(const AnimationRecords& a, const AnimationRecords& b) {
  ASSERT_EQ(a.layers.size(), b.layers.size());
  for (size_t l = 0; l < a.layers.size(); ++l) {
    EXPECT_EQ(a.layers[l].visible, b.layers[l].visible) << l;
    EXPECT_EQ(a.layers[l].locked, b.layers[l].locked) << l;
    EXPECT_EQ(a.layers[l].opacity, b.layers[l].opacity) << l;
  }
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (size_t f = 0; f < a.frames.size(); ++f) EXPECT_EQ(a.frames[f].durationMs, b.frames[f].durationMs) << f;
  ASSERT_EQ(a.tags.size(), b.tags.size());
  for (size_t t = 0; t < a.tags.size(); ++t) {
    EXPECT_EQ(a.tags[t].name, b.tags[t].name);
    EXPECT_EQ(a.tags[t].from, b.tags[t].from);
    EXPECT_EQ(a.tags[t].to, b.tags[t].to);
    EXPECT_EQ(a.tags[t].direction, b.tags[t].direction);
  }
}

TEST_F(TimingFile, RecordsComeBackWithTheProjectAndWithoutTheFileAreTheDefaults) {
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));
  initDocument(other);
  std::string why;
  ASSERT_TRUE(loadProject(other, "saves", "walk", &why)) << why;
  expectSameRecords(other.records, doc.records);
  EXPECT_EQ(other.records.layers[1].name, "rough");
  // The format has no escapes: a quote in a name comes back as an apostrophe.
  EXPECT_EQ(other.records.layers[0].name, "ink, 'clean'");

  fs::remove("saves/walk.timing");
  ASSERT_TRUE(loadProject(other, "saves", "walk", &why)) << why;
  AnimationRecords defaults;
  fitRecords(defaults, 4, 3);
  expectSameRecords(other.records, defaults);
}

// What the older loader reads: the three lines of the project file and a PNG per cell, named
// as before. Nothing of the new records may change them or sit where it looks.
TEST_F(TimingFile, AProjectWithRecordsReadsAsBeforeInABuildWithoutThem) {
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));
  ItemReader reader;
  ASSERT_TRUE(openItemFile(reader, "saves/walk.rsc"));
  int32_t items[9];
  for (int32_t& item : items) item = readIntItem(reader);
  EXPECT_TRUE(itemsAtEnd(reader));
  closeItemFile(reader);
  EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{6, 4, 3, 2}));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator("saves/walk")) files += entry.is_regular_file();
  EXPECT_EQ(files, 12u) << "only the cells in the project folder";
  for (int f = 0; f < 4; ++f)
    for (int l = 0; l < 3; ++l) {
      std::ifstream in(cellPngPath("saves", "walk", f, l), std::ios::binary);
      const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
      Image* read = decodePicture(bytes.data(), bytes.size());
      EXPECT_TRUE(samePixels(read, doc.cells[f][l])) << f << "," << l;
      destroyImage(read);
    }
}

TEST_F(TimingFile, AFileThatMakesNoSenseGivesTheDefaultsAndIsNamed) {
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));
  const struct {
    std::string text;
    bool named;  // the load notice names the file
  } cases[] = {
      {"not a timing file\r\n", true},
      {"\"timing\",1\r\n999999999\r\n", false},            // counts far past the grid: read and dropped
      {"\"timing\",1\r\n3\r\n\"a\",0,1,999\r\n", false},    // opacity clamped
      {"\"timing\",1\r\n0\r\n2\r\n-5\r\n99999999\r\n1\r\n\"t\",2,900,\"sideways\"\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream("saves/walk.timing", std::ios::binary) << c.text;
    initDocument(other);
    std::string why, notice;
    ASSERT_TRUE(loadProject(other, "saves", "walk", &why, &notice)) << why;
    EXPECT_EQ(notice.find("walk.timing") != std::string::npos, c.named) << notice;
    ASSERT_EQ(other.records.layers.size(), 3u);
    ASSERT_EQ(other.records.frames.size(), 4u);
    for (const Layer& layer : other.records.layers) EXPECT_LE(layer.opacity, 255);
    for (const Frame& frame : other.records.frames) EXPECT_TRUE(frame.durationMs >= 0 && frame.durationMs <= kMaxFrameMs);
    for (const Tag& tag : other.records.tags) {
      EXPECT_TRUE(tag.from >= 0 && tag.from <= tag.to && tag.to < 4);
      EXPECT_EQ(tag.direction, TagDirection::Forward);
    }
    destroyDocument(other);
  }
}

}  // namespace
