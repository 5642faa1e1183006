// A long session of edits, undos and redos: what the process holds levels off instead of
// growing with every snapshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "../storage/temp_dir.h"
#include "editor/document_edit.h"
#include "editor/history.h"
#include "platform/draw.h"

#include "../common/address_sanitizer.h"
#if !defined(ROTOPIX_ASAN) && !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// The process's memory: the resident size, or under the sanitizer what is allocated.
// 0 where it cannot be read.
uint64_t processMemory() {
#ifdef ROTOPIX_ASAN
  return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
  return 0;
#else
  // Linux gives both counts in pages: the total size comes first and is read only to reach the
  // resident size behind it.
  unsigned long long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  const bool read = std::fscanf(statm, "%llu %llu", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? resident * uint64_t(::sysconf(_SC_PAGESIZE)) : 0;
#endif
}

using HistoryMemory = TempDirTest;

TEST_F(HistoryMemory, TenThousandEditsUndosAndRedosHoldNoMoreThanAHundred) {
  // Zero stands for an unreadable size; without the skip the final comparison would be 0 against 0
  // and pass without testing anything.
  if (processMemory() == 0) GTEST_SKIP() << "no way to read this process's memory here";
  constexpr int kFrames = 40;
  Document doc;
  initDocument(doc);
  ASSERT_TRUE(newDocument(doc, 16, 12));
  for (int f = 1; f < kFrames; ++f) ASSERT_TRUE(insertFrameAfter(doc));
  std::mt19937 random(7);
  auto act = [&] {
    // Rolls 0 to 5 edit, 6 and 7 undo, 8 and 9 redo. The results of undo and redo are ignored,
    // since a random walk often finds no snapshot on that side. A failed assertion in here leaves
    // only the lambda, not the test.
    const int roll = int(random() % 10);
    if (roll < 6) {
      doc.currentFrame = int(random() % kFrames);
      setPixel(editedCell(doc), int(random() % 16), int(random() % 12), 0xFF000000u | random());
      ASSERT_TRUE(recordHistory(doc));
    } else if (roll < 8) {
      undo(doc);
    } else {
      redo(doc);
    }
  };
  for (int i = 0; i < 100; ++i) act();
  const uint64_t after100 = processMemory();
  for (int i = 100; i < 10000; ++i) act();
  const uint64_t after10000 = processMemory();
  std::printf("memory after 100 actions %llu bytes, after 10,000 %llu (snapshot %d)\n",
              static_cast<unsigned long long>(after100), static_cast<unsigned long long>(after10000),
              doc.historyTop);
  // Five percent of slack absorbs allocator noise: 20,000,000 bytes after 100 actions allow
  // 21,000,000 after 10,000.
  EXPECT_LE(double(after10000), 1.05 * double(after100));
  destroyDocument(doc);
}

}  // namespace
