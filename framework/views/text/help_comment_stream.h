// The stream form of a help or comment text ('HECO'), one codec for the
// reader and the writer. In the stream's byte order (the machine's,
// least significant byte first, unless the stream is told otherwise):
//   32-bit signature 'HECO', 32-bit version 128,
//   32-bit n, then n bytes of style scrap (text_edit.h's form; n = 0: none),
//   32-bit m, then m bytes of text (Mac set; m = 0: none),
//   four 32-bit values: the selection point (two halves, written as 0), the
//   selection start and the selection end (a stream cut before them reads
//   as selected at 0).
// Read as a help resource, the signature's last two bytes make the 16-bit
// form at +2 neither 0 nor 1 (that is how it is told from the old plain form).
#pragma once

#include <cstdint>
#include <vector>

class VStream;

constexpr uint32_t kHelpCommentSignature = 0x4845434F;  // 'HECO'
constexpr int32_t kHelpCommentVersion = 128;

// What the reader answers besides the stream's own errors.
constexpr int16_t kHelpCommentBadSignature = -1;
constexpr int16_t kHelpCommentBadVersion = -2;
constexpr int16_t kHelpCommentBadLength = -3;   // a block runs past the stream's end
constexpr int16_t kHelpCommentBadStyles = -4;   // the scrap's count runs past its block

struct HelpCommentContent {
  uint32_t signature = kHelpCommentSignature;
  std::vector<uint8_t> styles;  // the style scrap's bytes, empty when none
  std::vector<uint8_t> text;
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;
  bool hasSelection = false;  // read: the stream carried its selection
};

// Writes the stream form at the stream's position; answers the stream's first
// error (0 done). The content's signature is written as it stands.
OSErr WriteHelpComment(VStream* stream, const HelpCommentContent& content);

// Reads the stream form from the stream's position. `anyHelpSignature` takes
// every signature with "HE" in either half (the text areas' rule for help
// resources); otherwise only 'HECO'. The version must be 128. Every length is
// checked against what the stream still holds. A style run whose pad byte is
// not 0 takes that byte as its face (a byte-order conversion of the face and
// pad bytes as one 16-bit unit moves the face there). Answers 0, one of the
// codes above or the stream's error; `out` is complete only on 0.
OSErr ReadHelpComment(VStream* stream, bool anyHelpSignature, HelpCommentContent* out);
