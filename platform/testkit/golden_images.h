// Golden images for drawing tests: a test draws into a surface, writes it as
// a PNG under the build tree and compares it with a committed reference.
//
// A pixel differs when any channel differs by more than the threshold; the
// comparison passes while no more than the budget of pixels differ. On a
// failure a diff image (differing pixels red on a grey copy) is written
// beside the output. With QZ_UPDATE_GOLDEN=1 the reference is rewritten
// from the drawing instead.
//
// Every reference must be looked at once: its SHA-256 (lower-case hex) must
// stand, with its file name, on a line "<sha256>\t<name>.png" of
// REVIEWED.tsv in the reference folder. An unrecorded reference fails, so a
// new or changed image cannot pass unseen.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/gfx/surface.h"

namespace testkit {

struct GoldenOptions {
  int32_t channelThreshold = 0;
  int32_t pixelBudget = 0;
};

// referenceFolder holds <name>.png and REVIEWED.tsv; outputFolder receives
// <name>.png (and <name>.diff.png on a mismatch).
::testing::AssertionResult MatchesGolden(const gfx::Surface& drawn, const std::string& referenceFolder,
                                         const std::string& outputFolder, const std::string& name,
                                         GoldenOptions options = {});

// The SHA-256 of a file's bytes in lower-case hex; empty when unreadable.
std::string FileSha256(const std::string& path);

}  // namespace testkit
