#pragma once
// The storage and editor tests' name for the fresh working folder of each test.
#include "../common/scratch_dir.h"

using TempDirTest = ScratchDirTest;
