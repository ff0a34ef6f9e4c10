/*
 * Compares a drawn surface with a reference PNG and reports the result as a test assertion. The
 * drawing is written out first and, when the environment asks, copied over the reference; the
 * reference's hash must then be listed before its pixels are read. The pixel loop counts
 * differences while building a difference image and the bounds of the differing area, and that
 * image is saved only when the count exceeds the budget.
 */
#include "platform/testkit/golden_images.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/gfx/png_io.h"

namespace testkit {

namespace {

// Splits each line at its first tab and needs both sides to match exactly, so upper-case hex or a
// trailing space makes a line not count. A list that cannot be opened yields no lines and so
// answers false.
bool Recorded(const std::string& folder, const std::string& file, const std::string& sha) {
  std::ifstream list(folder + "/REVIEWED.tsv");
  std::string line;
  while (std::getline(list, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(0, tab) == sha && line.substr(tab + 1) == file)
      return true;
  }
  return false;
}

int32_t Channel(gfx::Color c, int32_t shift) { return int32_t((c >> shift) & 0xFF); }

// The threshold is inclusive: at 4, channel values 100 and 104 are near, 100 and 105 are not. Bits
// above the low 24 are ignored.
bool Near(gfx::Color a, gfx::Color b, int32_t threshold) {
  for (int32_t shift : {0, 8, 16})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > threshold) return false;
  return true;
}

}  // namespace

std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr)) return "";
  std::string hex;
  // Two hex digits and the terminating null; the zero padding turns byte 10 into "0a", keeping the
  // text at 64 characters.
  char two[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

::testing::AssertionResult MatchesGolden(const gfx::Surface& drawn, const std::string& referenceFolder,
                                         const std::string& outputFolder, const std::string& name,
                                         GoldenOptions options) {
  std::filesystem::create_directories(outputFolder);
  const std::string file = name + ".png";
  const std::string output = outputFolder + "/" + file;
  const std::string reference = referenceFolder + "/" + file;
  // Written before any check, so the drawing can be looked at even when the reference is absent or
  // unrecorded.
  if (gfx::WritePngFile(drawn, output.c_str()) != 0)
    return ::testing::AssertionFailure() << "cannot write " << output;
  const char* update = std::getenv("QZ_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    // Copying does not touch the list: a reference with new bytes still fails below until its new
    // hash is recorded.
    std::filesystem::copy_file(output, reference, std::filesystem::copy_options::overwrite_existing);
  }
  const std::string sha = FileSha256(reference);
  if (sha.empty()) return ::testing::AssertionFailure() << "no reference " << reference;
  if (!Recorded(referenceFolder, file, sha))
    return ::testing::AssertionFailure() << "reference " << reference << " (" << sha
                                         << ") is not recorded in REVIEWED.tsv: look at it first";
  gfx::Surface expected;
  if (gfx::ReadPngFile(reference.c_str(), &expected) != 0)
    return ::testing::AssertionFailure() << "cannot read " << reference;
  // Sizes must agree before the loop, which reads both surfaces at the same coordinates.
  if (expected.Width() != drawn.Width() || expected.Height() != drawn.Height())
    return ::testing::AssertionFailure() << "size " << drawn.Width() << "x" << drawn.Height()
                                         << ", reference " << expected.Width() << "x" << expected.Height();
  gfx::Surface diff;
  if (diff.Create(drawn.Width(), drawn.Height(), gfx::kWhite))
    return ::testing::AssertionFailure() << "no memory for the difference of " << name;
  int32_t differing = 0;
  // The bounds start inside out so that the first differing pixel sets all four. Right and bottom
  // are exclusive: a lone pixel at h 7, v 3 gives left 7, top 3, right 8, bottom 4.
  int32_t top = drawn.Height(), left = drawn.Width(), bottom = 0, right = 0;
  for (int32_t v = 0; v < drawn.Height(); ++v) {
    for (int32_t h = 0; h < drawn.Width(); ++h) {
      const gfx::Color a = drawn.PixelAt(h, v), b = expected.PixelAt(h, v);
      if (Near(a, b, options.channelThreshold)) {
        // The channel average is halved and lifted into 128 to 255, so matching areas stay pale
        // behind the red: an average of 100 becomes 178.
        const uint32_t grey = (Channel(a, 0) + Channel(a, 8) + Channel(a, 16)) / 3 / 2 + 128;
        diff.SetPixelAt(h, v, grey << 16 | grey << 8 | grey);
      } else {
        ++differing;
        top = std::min(top, v), left = std::min(left, h);
        bottom = std::max(bottom, v + 1), right = std::max(right, h + 1);
        diff.SetPixelAt(h, v, 0xFF0000);
      }
    }
  }
  if (differing <= options.pixelBudget) return ::testing::AssertionSuccess();
  const std::string diffPath = outputFolder + "/" + name + ".diff.png";
  std::ostringstream where;
  where << differing << " pixels of " << name << " differ (budget " << options.pixelBudget << ") within left " << left
        << ", top " << top << ", right " << right << ", bottom " << bottom;
  if (gfx::WritePngFile(diff, diffPath.c_str()))
    return ::testing::AssertionFailure() << where.str() << "; the difference could not be written to " << diffPath;
  return ::testing::AssertionFailure() << where.str() << "; see " << diffPath;
}

}  // namespace testkit
