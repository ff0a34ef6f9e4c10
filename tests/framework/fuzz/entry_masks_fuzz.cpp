// Fuzz target: entry masks of any format. The first part (FrameworkFuzzParts)
// is the format, a byte a character (a 0xFF byte and the next make one
// 16-bit character), the second a value rendered into the mask and read
// back out, through an entry as the edit field holds it. The template is at
// most 63 characters, the segments lie in order inside it, the next and
// previous input positions are input positions (or -1), and the value read
// back is no longer than the text shown.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/entry/ventry_mask.h"
#include "framework/core/strings/vstring.h"
#include "framework_fuzz_world.h"

namespace {

VStr<255> Characters(const std::string& part) {
  VStr<255> text;
  for (size_t i = 0; i < part.size() && text.GetLength() < 255; ++i) {
    char16_t c = char16_t(uint8_t(part[i]));
    if (c == 0xFF && i + 1 < part.size()) c = char16_t(0xFF00 | uint8_t(part[++i]));
    text.AppendUniChar(c);
  }
  return text;
}

// An entry holding a text and a selection, as the edit field does.
class TextEntry : public VFilteredEntry {
 public:
  void GetEntrySelection(int32_t* start, int32_t* end) override { *start = start_, *end = end_; }
  void SelectEntryRange(int32_t start, int32_t end) override { start_ = start, end_ = end; }
  void SetEntryText(const VString* value) override {
    text_.Empty(false);
    for (int32_t i = 1; i <= value->GetLength(); ++i) text_.AppendUniChar(value->GetUniChar(i));
  }
  void GetEntryText(VString* value) override {
    value->Empty(false);
    for (int32_t i = 1; i <= text_.GetLength(); ++i) value->AppendUniChar(text_.GetUniChar(i));
  }
  int32_t HandleEntryKey(VKeyEvent&) override { return 1; }
  int32_t Length() const { return text_.GetLength(); }
  int32_t start_ = 0, end_ = 0;

 private:
  VStr<255> text_;
};

bool IsInput(const VEntryMask& mask, int32_t position) {
  for (int32_t i = 1; i <= mask.CountSegments(); ++i) {
    const VMaskSegment* segment = mask.GetSegment(i);
    if (segment->GetFirst() <= position && position <= segment->GetLast()) return segment->IsInput();
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 12) return 0;
  FrameworkFuzzBegin(bytes, size);
  {
    const std::vector<std::string> parts = FrameworkFuzzParts(bytes, size, 2);
    const VStr<255> format = Characters(parts.size() > 0 ? parts[0] : std::string());
    const VStr<255> value = Characters(parts.size() > 1 ? parts[1] : std::string());
    VEntryMask mask(&format);
    const int32_t length = mask.GetTemplate()->GetLength();
    FrameworkFuzzMust(length <= VEntryMask::kTemplateLength, "a template past 63 characters");
    FrameworkFuzzMust(mask.IsValid() || (length == 0 && mask.CountSegments() == 0), "a refused mask kept positions");
    int32_t end = -1;
    for (int32_t i = 1; i <= mask.CountSegments(); ++i) {
      const VMaskSegment* segment = mask.GetSegment(i);
      FrameworkFuzzMust(segment != nullptr && segment->GetFirst() == end + 1 && segment->GetFirst() <= segment->GetLast(),
                        "segments out of order");
      end = segment->GetLast();
      FrameworkFuzzMust(length == 0 || end < length, "a segment past the template");
    }
    for (int32_t p = -1; p <= length + 1; ++p) {
      int32_t next = p, previous = p;
      mask.NextInputPos(&next);
      mask.PrevInputPos(&previous);
      FrameworkFuzzMust(next == -1 || (next >= p && IsInput(mask, next)), "next position is no input");
      FrameworkFuzzMust(previous == -1 || (previous <= p && IsInput(mask, previous)),
                        "previous position is no input");
      mask.IsAllowed(u'a', p);
      mask.GetPlaceholderAt(p);
    }
    VStr<255> shown, raw;
    mask.Render(&value, &shown);
    FrameworkFuzzMust(length == 0 || shown.GetLength() <= length, "a rendered text past the template");
    mask.Extract(&shown, &raw);
    FrameworkFuzzMust(raw.GetLength() <= shown.GetLength(), "a value longer than its text");
    TextEntry entry;
    mask.SetText(&entry, &value);
    FrameworkFuzzMust(entry.start_ >= 0 && entry.start_ <= entry.end_, "a selection out of order");
    mask.GetText(&entry, &raw);
    FrameworkFuzzMust(raw.GetLength() <= entry.Length(), "a value longer than the entry's text");
  }
  FrameworkFuzzEnd();
  return 0;
}
