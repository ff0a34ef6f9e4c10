/*
 * Compiles a format string into a row of literal and input segments plus a template text, then
 * uses them to convert between a raw value and its displayed form. Parsing happens once, in the
 * constructor, and lays the segments end to end from position 0. Render and Extract are the two
 * directions of the conversion; SetText, GetText and Reshape apply them to an entry. Positions
 * count from 0, while strings and lists are indexed from 1.
 */
#include "framework/core/entry/ventry_mask.h"

#include <algorithm>
#include <limits>

#include "framework/core/strings/vstring.h"

namespace {

// '@' and '"' end a literal but start no command, so they open the next literal: "ab@c" gives the
// literals "ab" and "@c".
bool EndsLiteral(char16_t c) {
  return c == u'#' || c == u'&' || c == u'~' || c == u'!' || c == u'@' || c == u'"';
}

void SetRanges(VCharRangeList* set, std::initializer_list<VCharRange> ranges) {
  set->RemoveAll(true);
  for (const VCharRange& range : ranges) set->Append(range);
}

}  // namespace

// Both ends of a range count; an empty set allows nothing.
bool VMaskInput::Allows(char16_t c) const {
  for (int32_t i = 1; i <= set_.GetCount(); ++i) {
    const VCharRange range = set_.GetAt(i);
    if (c >= range.low && c <= range.high) return true;
  }
  return false;
}

VEntryMask::VEntryMask(const VString* format) { Parse(format); }

VEntryMask::~VEntryMask() { DeleteSegments(); }

// The list holds plain pointers, so the segments are deleted first. Emptying it afterwards lets
// the destructor run safely after a refused Parse has already called this.
void VEntryMask::DeleteSegments() {
  for (int32_t i = 1; i <= segments_.GetCount(); ++i) delete segments_.GetAt(i);
  segments_.RemoveAll(true);
}

// Checks the room before appending, so a refused run leaves the template unchanged: with 60
// characters present, a run of 4 fails and a run of 3 fits.
bool VEntryMask::AppendToTemplate(char16_t c, int32_t count) {
  if (count > kTemplateLength - template_.GetLength()) return false;
  for (int32_t i = 0; i < count; ++i) template_.AppendUniChar(c);
  return true;
}

void VEntryMask::Parse(const VString* format) {
  char16_t f[kFormatLength] = {};
  const int32_t n = format ? std::min(format->GetLength(), kFormatLength) : 0;
  for (int32_t i = 0; i < n; ++i) f[i] = format->GetUniChar(i + 1);
  char16_t placeholder = u'_';
  bool hidden = false;
  VCharRangeList set;
  // Until a set is chosen, input runs accept every character.
  set.Append(VCharRange{0, 0xFFFF});
  int32_t position = 0;
  int32_t i = 0;
  bool fits = true;
  while (i < n && fits) {
    const char16_t c = f[i];
    if (c == u'!') {
      // A command character that ends the format stops the parse; the segments built so far stay
      // valid.
      if (i + 1 >= n) break;
      placeholder = f[i + 1];
      i += 2;
    } else if (c == u'#') {
      int32_t count = 0;
      while (i + count < n && f[i + count] == u'#') ++count;
      fits = AppendToTemplate(placeholder, count);
      if (!fits) break;
      // Last positions are inclusive: "##-##" gives input 0 to 1, literal 2 and input 3 to 4.
      segments_.Append(new VMaskInput(position, position + count - 1, placeholder, hidden, set));
      position += count;
      i += count;
    } else if (c == u'&' || c == u'~') {
      if (i + 1 >= n) break;
      hidden = c == u'~';
      const char16_t kind = f[i + 1];
      i += 2;
      switch (kind) {
        case u'9': SetRanges(&set, {{u'0', u'9'}}); break;
        case u'A': SetRanges(&set, {{u'A', u'Z'}}); break;
        case u'a': SetRanges(&set, {{u'a', u'z'}, {u'A', u'Z'}}); break;
        case u'@': SetRanges(&set, {{u'0', u'9'}, {u'a', u'z'}, {u'A', u'Z'}}); break;
        case u'"':
          // A quoted list starts from nothing rather than adding to the previous set.
          set.RemoveAll(true);
          // In "0-9;" the range takes three characters, leaving i on the ';', which is then
          // skipped.
          while (i < n && f[i] != u'"') {
            const char16_t x = f[i];
            if (x == u';') {
              ++i;
            } else if (i + 1 < n && f[i + 1] == u'-') {
              // A range counts once its end is read; one cut short by the
              // closing quote or the end is dropped.
              if (i + 2 < n && f[i + 2] != u'"') set.Append(VCharRange{x, f[i + 2]}), i += 3;
              else i += 2;
            } else {
              if (i + 1 < n && f[i + 1] != u'"') set.Append(VCharRange{x, x});
              ++i;
            }
          }
          if (i < n) ++i;  // the closing quote
          break;
        default: break;
      }
    } else {
      // Starting one past i takes at least one character, so the outer loop always advances.
      int32_t end = i + 1;
      while (end < n && !EndsLiteral(f[end])) ++end;
      const int32_t count = end - i;
      if (count > kTemplateLength - template_.GetLength()) {
        fits = false;
        break;
      }
      for (int32_t k = i; k < end; ++k) template_.AppendUniChar(f[k]);
      segments_.Append(new VMaskLiteral(position, position + count - 1));
      position += count;
      i = end;
    }
  }
  if (!fits) {
    // Refused: no positions at all, so nothing can be typed.
    DeleteSegments();
    // Earlier runs may already be in the template. Once it is empty, HandleKey takes the plain
    // path, where IsAllowed refuses everything.
    template_.Empty(false);
    valid_ = 0;
    return;
  }
  // A format with only a set, such as "&9", becomes one open-ended input with no template and the
  // placeholder 0, so the text may have any length.
  if (segments_.GetCount() == 0)
    segments_.Append(new VMaskInput(0, std::numeric_limits<int32_t>::max(), 0, hidden, set));
}

const VMaskSegment* VEntryMask::SegmentAt(int32_t position) const {
  for (int32_t i = 1; i <= segments_.GetCount(); ++i) {
    const VMaskSegment* segment = segments_.GetAt(i);
    if (segment->GetFirst() <= position && position <= segment->GetLast()) return segment;
  }
  return nullptr;
}

bool VEntryMask::IsAllowed(char16_t c, int32_t position) const {
  // Must come first: a refused mask has no segments, which the next test would take as everything
  // allowed.
  if (!valid_) return false;
  if (segments_.GetCount() == 0) return true;
  const VMaskSegment* segment = SegmentAt(position);
  if (!segment || !segment->IsInput()) return false;
  return static_cast<const VMaskInput*>(segment)->Allows(c);
}

bool VEntryMask::IsInputPosition(int32_t position) const {
  const VMaskSegment* segment = SegmentAt(position);
  return segment && segment->IsInput();
}

// A position already inside an input run stays as it is, so callers step by one first. For
// "##-##", 2 becomes 3 and 5 becomes -1.
void VEntryMask::NextInputPos(int32_t* position) const {
  if (!position) return;
  if (template_.GetLength() == 0) {
    *position = -1;
    return;
  }
  for (int32_t i = 1; i <= segments_.GetCount(); ++i) {
    const VMaskSegment* segment = segments_.GetAt(i);
    if (segment->IsInput() && segment->GetLast() >= *position) {
      *position = std::max(*position, segment->GetFirst());
      return;
    }
  }
  *position = -1;
}

// The mirror search, from the last segment down: for "##-##", 2 becomes 1.
void VEntryMask::PrevInputPos(int32_t* position) const {
  if (!position) return;
  if (template_.GetLength() == 0) {
    *position = -1;
    return;
  }
  for (int32_t i = segments_.GetCount(); i >= 1; --i) {
    const VMaskSegment* segment = segments_.GetAt(i);
    if (segment->IsInput() && segment->GetFirst() <= *position) {
      *position = std::min(*position, segment->GetLast());
      return;
    }
  }
  *position = -1;
}

// Takes the run holding the position or, failing that, the next run to the right.
char16_t VEntryMask::GetPlaceholderAt(int32_t position) const {
  for (int32_t i = 1; i <= segments_.GetCount(); ++i) {
    const VMaskSegment* segment = segments_.GetAt(i);
    if (segment->IsInput() && segment->GetLast() >= position)
      return static_cast<const VMaskInput*>(segment)->GetPlaceholder();
  }
  return u'_';
}

// With "&9##-##", the raw text "1a3" shows as "1_-3_". The output is emptied before raw is read,
// so the two must be different strings.
void VEntryMask::Render(const VString* raw, VString* displayed) const {
  if (!displayed) return;
  displayed->Empty(false);
  const int32_t rawLength = raw ? raw->GetLength() : 0;
  const int32_t n = template_.GetLength() > 0 ? template_.GetLength() : rawLength;
  int32_t p = 0, next = 1;
  for (int32_t i = 1; i <= segments_.GetCount(); ++i) {
    const VMaskSegment* segment = segments_.GetAt(i);
    // The bound n is what stops an open-ended segment.
    for (; p <= segment->GetLast() && p < n; ++p) {
      if (!segment->IsInput()) {
        displayed->AppendUniChar(template_.GetUniChar(p + 1));
        continue;
      }
      const char16_t placeholder = static_cast<const VMaskInput*>(segment)->GetPlaceholder();
      char16_t shown = placeholder;
      if (next <= rawLength) {
        // A refused character still uses up its position, so those after it don't shift left.
        const char16_t c = raw->GetUniChar(next++);
        if (IsAllowed(c, p)) shown = c;
      }
      // Placeholder 0 shows nothing: under "&9", "1a2" becomes "12".
      if (shown != 0) displayed->AppendUniChar(shown);
    }
  }
}

// Unfilled positions come back as their placeholders: "1_-3_" gives "1_3_", which renders to the
// same text again.
void VEntryMask::Extract(const VString* displayed, VString* raw) const {
  if (!raw) return;
  raw->Empty(false);
  if (!displayed) return;
  const int32_t length = displayed->GetLength();
  // Never past the text itself, whatever the template says.
  const int32_t n = std::min(template_.GetLength() > 0 ? template_.GetLength() : length, length);
  for (int32_t i = 1; i <= segments_.GetCount(); ++i) {
    const VMaskSegment* segment = segments_.GetAt(i);
    if (!segment->IsInput()) continue;
    for (int32_t p = segment->GetFirst(); p <= segment->GetLast() && p < n; ++p)
      raw->AppendUniChar(displayed->GetUniChar(p + 1));
  }
}

// For "&9##-##", a text cut to "123" yields the raw value "12" and becomes "12-__". The old
// selection is put back because HandleMaskKey reads it next to find the position to change.
void VEntryMask::Reshape(VFilteredEntry* entry) const {
  VUniString shown;
  entry->GetEntryText(&shown);
  if (shown.GetLength() == template_.GetLength()) return;
  int32_t start = 0, end = 0;
  entry->GetEntrySelection(&start, &end);
  VUniString raw;
  Extract(&shown, &raw);
  Render(&raw, &shown);
  entry->SetEntryText(&shown);
  entry->SelectEntryRange(start, end);
}

void VEntryMask::SetText(VFilteredEntry* entry, const VString* value) {
  if (!entry) return;
  VUniString shown;
  Render(value, &shown);
  entry->SetEntryText(&shown);
  int32_t p = 0;
  NextInputPos(&p);
  // Selects the first input position, ready to be typed over; without a template p is -1 and the
  // selection is left alone.
  if (p >= 0) entry->SelectEntryRange(p, p + 1);
}

void VEntryMask::GetText(VFilteredEntry* entry, VString* value) {
  if (!entry || !value) return;
  VUniString shown;
  entry->GetEntryText(&shown);
  Extract(&shown, value);
}
