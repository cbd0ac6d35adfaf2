#include <gtest/gtest.h>

#include "system.h"

namespace orbits {
namespace {

// The error box's caption comes from this name, so it must be the file's own name, without
// its folder, whatever the program was started as.
TEST(ExecutableFileName, IsTheRunningFilesNameWithoutItsFolder) {
    EXPECT_EQ(ExecutableFileName(), "orbits_posix_unit_tests");
}

}  // namespace
}  // namespace orbits
