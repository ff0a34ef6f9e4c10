// Style changes, continuous styles, alignment and the style scrap.
#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/text_edit_internal.h"

namespace {

TextEditStyle Changed(TextEditStyle s, int16_t mode, const TextEditStyle& with, bool removeFace) {
  if (mode & kTextEditFont) s.font = with.font;
  if (mode & kTextEditFace) {
    // With toggling, an empty face clears all bits. Otherwise the given bits are removed or added
    // together: 0x03 toggled with 0x01 gives 0x02 when removeFace is set and stays 0x03 when it is
    // not.
    if (!(mode & kTextEditToggleFace)) s.face = with.face;
    else if (with.face == 0) s.face = 0;
    else if (removeFace) s.face = uint8_t(s.face & ~with.face);
    else s.face = uint8_t(s.face | with.face);
  }
  if (mode & kTextEditSize) s.size = with.size;
  if (mode & kTextEditColor) s.color = with.color;
  return s;
}

// Nothing selected: the style waits for what is typed at the caret; an
// empty text takes it at once.
void SetCaretStyle(TextEditRecord* te, int16_t mode, const TextEditStyle& style) {
  TextEditStyle now = text_edit::InsertStyle(te);
  // At a caret a toggled face comes off if the style for typing already has all its bits.
  bool has = (now.face & style.face) == style.face;
  TextEditStyle next = Changed(now, mode, style, has);
  if (te->teLength == 0) text_edit::PutRuns(te, {{0, next}});
  te->nullStyle = next;
  // The waiting style is flagged just where there is text; an empty text has already taken it into
  // its single run.
  te->hasNullStyle = te->teLength > 0;
}

// Sets the style bits of `mode` on [a, b).
void StyleRange(TextEditRecord* te, int32_t a, int32_t b, int16_t mode, const TextEditStyle& with) {
  std::vector<text_edit::StyledRun> runs = text_edit::GetRuns(te);
  // Splitting at both ends lets whole runs be changed without touching text outside the range.
  // Runs at 0 and 10 with the range [5, 12) become runs at 0, 5, 10 and 12, and those at 5 and 10
  // are inside.
  text_edit::SplitRuns(&runs, a, b);
  auto inside = [&](size_t i) {
    int32_t end = i + 1 < runs.size() ? runs[i + 1].start : te->teLength;
    return runs[i].start >= a && end <= b && end > runs[i].start;
  };
  // A toggled face comes off only when every run of the range has it.
  bool everywhere = true;
  // This pass has to finish before any run changes, since one run lacking the face turns the
  // toggle into adding for the whole range.
  for (size_t i = 0; i < runs.size(); ++i) {
    if (inside(i) && (runs[i].style.face & with.face) != with.face) everywhere = false;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    if (inside(i)) runs[i].style = Changed(runs[i].style, mode, with, everywhere);
  }
  text_edit::PutRuns(te, std::move(runs));
}

}  // namespace

void TextEditSetStyle(int16_t mode, const TextEditStyle* style, bool redraw, TextEditRecord* te) {
  if (!te || !style) return;
  text_edit::KeepSelectionInText(te);
  if (te->selStart == te->selEnd) {
    SetCaretStyle(te, mode, *style);
  } else {
    StyleRange(te, te->selStart, te->selEnd, mode, *style);
  }
  // The layout is renewed even without redraw, because a new font or size can change line breaks
  // and heights.
  text_edit::Layout(te);
  if (redraw) text_edit::Redraw(te);
}

bool TextEditContinuousStyle(int16_t* mode, TextEditStyle* style, TextEditRecord* te) {
  if (!te || !mode || !style) return false;
  text_edit::KeepSelectionInText(te);
  int16_t asked = *mode;
  std::vector<TextEditStyle> seen;
  if (te->selStart == te->selEnd) {
    seen.push_back(text_edit::InsertStyle(te));
  } else {
    std::vector<text_edit::StyledRun> runs = text_edit::GetRuns(te);
    for (size_t i = 0; i < runs.size(); ++i) {
      int32_t end = i + 1 < runs.size() ? runs[i + 1].start : te->teLength;
      // A run counts as soon as it overlaps the selection, even by one character.
      if (runs[i].start < te->selEnd && end > te->selStart) seen.push_back(runs[i].style);
    }
  }
  const TextEditStyle& first = seen.front();
  int16_t same = kTextEditAll;
  uint8_t commonFace = 0xFF;
  // Each attribute that differs from the first style loses its bit. Faces 0x01 and 0x03 clear the
  // face bit, yet the common face still reports 0x01.
  for (const TextEditStyle& s : seen) {
    if (s.font != first.font) same = int16_t(same & ~kTextEditFont);
    if (s.face != first.face) same = int16_t(same & ~kTextEditFace);
    if (s.size != first.size) same = int16_t(same & ~kTextEditSize);
    if (s.color.red != first.color.red || s.color.green != first.color.green || s.color.blue != first.color.blue) {
      same = int16_t(same & ~kTextEditColor);
    }
    commonFace = uint8_t(commonFace & s.face);
  }
  *style = first;
  style->face = commonFace;  // the bits set throughout
  *mode = int16_t(asked & same);
  // True when each attribute asked about is the same throughout; on false, the mode tells which of
  // them still are.
  return (asked & kTextEditAll) == (*mode & kTextEditAll);
}

void TextEditSetAlignment(int16_t just, TextEditRecord* te) {
  if (!te) return;
  te->just = just;
  text_edit::Layout(te);
  text_edit::Redraw(te);
}

// The form is a 16-bit count followed by the entries, all big-endian. The fields of an entry fill
// its bytes 0 to 19, and DecodeStyleScrap reads the same offsets, so the two have to change
// together.
std::vector<uint8_t> EncodeStyleScrap(const std::vector<StyleScrapEntry>& entries) {
  std::vector<uint8_t> out(2 + entries.size() * size_t(kStyleScrapEntryBytes));
  StoreBE16(out.data(), uint16_t(entries.size()));
  uint8_t* p = out.data() + 2;
  for (const StyleScrapEntry& e : entries) {
    StoreBE32(p, uint32_t(e.start));
    StoreBE16(p + 4, uint16_t(e.lineHeight));
    StoreBE16(p + 6, uint16_t(e.ascent));
    StoreBE16(p + 8, uint16_t(e.style.font));
    p[10] = e.style.face;
    p[11] = e.style.pad;
    StoreBE16(p + 12, uint16_t(e.style.size));
    StoreBE16(p + 14, e.style.color.red);
    StoreBE16(p + 16, e.style.color.green);
    StoreBE16(p + 18, e.style.color.blue);
    p += kStyleScrapEntryBytes;
  }
  return out;
}

bool DecodeStyleScrap(const void* data, int32_t size, std::vector<StyleScrapEntry>* out) {
  // Cleared before any check, so a refused scrap leaves an empty list and not the caller's old
  // entries.
  out->clear();
  if (!data || size < 2) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  int32_t count = int16_t(LoadBE16(p));
  // The size is worked out in 64 bits so that a large count cannot wrap past the check. Bytes
  // after the last entry are allowed and ignored.
  if (count < 0 || 2 + int64_t(count) * kStyleScrapEntryBytes > size) return false;
  p += 2;
  for (int32_t i = 0; i < count; ++i, p += kStyleScrapEntryBytes) {
    StyleScrapEntry e{};
    e.start = int32_t(LoadBE32(p));
    e.lineHeight = int16_t(LoadBE16(p + 4));
    e.ascent = int16_t(LoadBE16(p + 6));
    e.style.font = int16_t(LoadBE16(p + 8));
    e.style.face = p[10];
    e.style.pad = p[11];
    e.style.size = int16_t(LoadBE16(p + 12));
    e.style.color = {LoadBE16(p + 14), LoadBE16(p + 16), LoadBE16(p + 18)};
    out->push_back(e);
  }
  return true;
}

namespace text_edit {

std::vector<uint8_t> ScrapOf(TextEditRecord* te, int32_t a, int32_t b) {
  std::vector<StyleScrapEntry> entries;
  auto entryOf = [&](int32_t start, const TextEditStyleEntry& e) {
    entries.push_back({start, e.lineHeight, e.ascent, e.style});
  };
  for (size_t i = 0; i < te->runs.size(); ++i) {
    int32_t rs = te->runs[i].start;
    int32_t re = i + 1 < te->runs.size() ? te->runs[i + 1].start : te->teLength;
    // Starts are relative to a, and a run that began earlier counts from 0: with a at 5, runs at 3
    // and 8 give entries at 0 and 3.
    if (rs < b && re > a) entryOf(std::max(rs, a) - a, te->styleTable[size_t(te->runs[i].styleIndex)]);
  }
  // An empty range strictly inside a run has already found that run. At a run's edge, or in an
  // empty text, nothing overlaps, and the style for typing is measured and used instead.
  if (entries.empty()) {
    TextEditStyleEntry e{InsertStyle(te), 1, 0, 0};
    MeasureStyle(te, e.style, &e.lineHeight, &e.ascent);
    entryOf(0, e);
  }
  return EncodeStyleScrap(entries);
}

bool ApplyScrap(TextEditRecord* te, int32_t start, int32_t end, const void* data, int32_t size) {
  std::vector<StyleScrapEntry> entries;
  if (!DecodeStyleScrap(data, size, &entries)) return false;
  start = std::clamp<int32_t>(start, 0, te->teLength);
  end = std::clamp<int32_t>(end, start, te->teLength);
  if (start == end && te->selStart == start && te->selEnd == start && !entries.empty()) {
    // At the caret the scrap's style is the one for what is typed next, as
    // a style set there: undoing such a change puts the earlier one back.
    SetCaretStyle(te, kTextEditAll, entries.front().style);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // Starts come from the scrap's bytes, so the sums are made in 64 bits and then clamped to the
    // range. With start 10, end 20 and entries at 0 and 4, the styles go on [10, 14) and [14, 20).
    int64_t a = int64_t(start) + entries[i].start;
    int64_t b = i + 1 < entries.size() ? int64_t(start) + entries[i + 1].start : end;
    a = std::clamp<int64_t>(a, start, end);
    b = std::clamp<int64_t>(b, a, end);
    if (b > a) StyleRange(te, int32_t(a), int32_t(b), kTextEditAll, entries[i].style);
  }
  // Redrawing is left to the caller, which learns from the result whether the scrap could be read.
  Layout(te);
  return true;
}

}  // namespace text_edit

// The handle is newly allocated and passes to the caller; null when there is no record or no
// memory. For a caret it still holds one entry.
Handle TextEditStyleScrap(TextEditRecord* te) {
  if (!te) return nullptr;
  text_edit::KeepSelectionInText(te);
  std::vector<uint8_t> bytes = text_edit::ScrapOf(te, te->selStart, te->selEnd);
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

void TextEditApplyStyleScrap(int32_t start, int32_t end, Handle scrap, bool redraw, TextEditRecord* te) {
  if (!te || !scrap || !*scrap) return;
  if (text_edit::ApplyScrap(te, start, end, *scrap, HandleByteSize(scrap)) && redraw) text_edit::Redraw(te);
}
