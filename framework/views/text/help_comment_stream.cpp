/*
 * Writes and reads a help text as a signature, a version, two length-prefixed blocks and four
 * closing values. The reader works strictly in that order, stops at the first error and fills the
 * caller's content as it goes, so a failed read can leave it partly filled.
 */
#include "framework/views/text/help_comment_stream.h"

#include <algorithm>

#include "framework/core/object/vstream.h"
#include "platform/tbx/text_edit.h"

namespace {

constexpr uint16_t kHelpHalf = 0x4845;  // "HE"

int16_t ReadBlock(VStream* stream, std::vector<uint8_t>* block) {
  block->clear();
  const int32_t length = stream->ReadLong();
  if (stream->GetError() != 0) return stream->GetError();
  // Checked before the resize, so that a wrong length cannot ask for a huge buffer: 200 with 100
  // bytes left answers kHelpCommentBadLength.
  if (length < 0 || length > stream->GetSize() - stream->GetPosition()) return kHelpCommentBadLength;
  block->resize(size_t(length));
  if (length > 0 && stream->ReadBytes(block->data(), length) != 0) return stream->GetError();
  return 0;
}

}  // namespace

OSErr WriteHelpComment(VStream* stream, const HelpCommentContent& content) {
  stream->PutLong(int32_t(content.signature));
  stream->PutLong(kHelpCommentVersion);
  stream->PutLong(int32_t(content.styles.size()));
  if (!content.styles.empty()) stream->PutBytes(content.styles.data(), int32_t(content.styles.size()));
  stream->PutLong(int32_t(content.text.size()));
  if (!content.text.empty()) stream->PutBytes(content.text.data(), int32_t(content.text.size()));
  const int32_t tail[4] = {0, 0, content.selectionStart, content.selectionEnd};
  stream->PutLongs(tail, 4);
  return stream->GetError();
}

OSErr ReadHelpComment(VStream* stream, bool anyHelpSignature, HelpCommentContent* out) {
  *out = HelpCommentContent{};
  const uint32_t signature = uint32_t(stream->ReadLong());
  if (stream->GetError() != 0) return stream->GetError();
  // With the wider rule 0x4845434F passes by its high half and 0x434F4845 by its low half.
  const bool known = anyHelpSignature ? ((signature >> 16) == kHelpHalf || (signature & 0xFFFF) == kHelpHalf)
                                      : signature == kHelpCommentSignature;
  if (!known) return kHelpCommentBadSignature;
  const int32_t version = stream->ReadLong();
  if (stream->GetError() != 0) return stream->GetError();
  if (version != kHelpCommentVersion) return kHelpCommentBadVersion;
  // Kept as read, so that writing the content again gives the same signature.
  out->signature = signature;
  if (int16_t err = ReadBlock(stream, &out->styles)) return err;
  if (!out->styles.empty()) {
    std::vector<StyleScrapEntry> runs;
    if (!DecodeStyleScrap(out->styles.data(), int32_t(out->styles.size()), &runs)) return kHelpCommentBadStyles;
    for (StyleScrapEntry& run : runs) {
      if (run.style.pad != 0) run.style.face = run.style.pad;
    }
    const std::vector<uint8_t> fixed = EncodeStyleScrap(runs);
    // Overwrites the front of the block in place; bytes behind the encoded runs stay. The encoding
    // must not be longer than the block it was decoded from.
    std::copy(fixed.begin(), fixed.end(), out->styles.begin());
  }
  if (int16_t err = ReadBlock(stream, &out->text)) return err;
  // A stream cut before its selection keeps the text, selected at 0.
  if (stream->GetSize() - stream->GetPosition() < 16) return 0;
  int32_t tail[4] = {0, 0, 0, 0};
  // The first two values are read only to get past them.
  if (stream->ReadLongs(tail, 4) != 0) return stream->GetError();
  out->selectionStart = tail[2];
  out->selectionEnd = tail[3];
  out->hasSelection = true;
  return 0;
}
