// Text functions. Texts are bytes of the Mac character set; this layer is
// single-byte, so every byte is one character. The editing functions build
// at most 32000 characters: INSERT TEXT refuses to go past 31999 and leaves
// the source, REPLACE TEXT stops replacing before the limit.
#include <cstring>
#include <string>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/values/value_commands.h"
#include "foundation/strings/text_search.h"
#include "foundation/text/collation_tables.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/text/text_order.h"
#include "platform/text/text_transform.h"

namespace {

// Carries out the text commands on single-byte strings. Parameters come in as a byte view from
// CommandParamTextBytes; most commands copy it into a std::string, edit the copy and store it
// through SetResultTextBytes. Positions are 1-based in the language and 0-based in the strings,
// and out-of-range ones are mostly clamped instead of reported. Text parameters of any other type
// read as empty. The two byte functions after the namespace have external linkage, and
// RegisterTextCommands connects the commands to their numbers.
constexpr int32_t kInsertMax = 31999;
constexpr int32_t kReplaceAllCount = 32000;
constexpr int16_t kDefaultTextFormat = 1;
constexpr int16_t kUpperCaseTable = 1;
constexpr int32_t kCaseTableSize = 256;

// The copy belongs to the caller, so it can be edited without touching the parameter's value.
std::string ParamString(CommandFrame* f, int16_t n) {
  const TextBytes t = CommandParamTextBytes(f, n);
  return std::string(reinterpret_cast<const char*>(t.bytes), size_t(t.length));
}

void SetResultString(CommandFrame* f, const std::string& s) {
  SetResultTextBytes(f, s.data(), int32_t(s.size()));
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The format of TO TEXT for a date or a time: a real rounded, a longint's
// low 16 bits; anything else, or none, format 1.
int16_t TextFormat(CommandFrame* f) {
  TaggedValue* v = CommandParamValue(f, 2);
  if (!v) return kDefaultTextFormat;
  // Only the low 16 bits are kept, so 65538 asks for format 2.
  if (v->tag == kTagLongint) return int16_t(ValueLongint(v));
  if (v->tag == kTagReal) return int16_t(CommandParamLong(f, 2));
  return kDefaultTextFormat;
}

void CMD_TO_TEXT(CommandFrame* f) {
  TaggedValue* v = CommandParamValue(f, 1);
  unsigned char text[kRealTextBytes] = {0};
  if (!v || !f->result) return;
  switch (v->tag) {
    case kTagDate: {
      const DateRec d = ValueDate(v);
      DateToText(&d, text, TextFormat(f));
      SetValueText(f->result, text);
      return;
    }
    case kTagTime:
      TimeToText(ValueTime(v), text, TextFormat(f));
      SetValueText(f->result, text);
      return;
    case kTagLongint:
    case kTagInteger: {
      const int32_t n = v->tag == kTagLongint ? ValueLongint(v) : ValueInteger(v);
      LongToPStr(n, text);
      // The scientific forms read the exact value behind the text, where
      // RealToText leaves it for a real.
      const double exact = n;
      // The eight bytes go right after the last character, outside the counted length, so the
      // buffer must have room for both. They are copied because that place need not be aligned for
      // a double.
      std::memcpy(text + 1 + text[0], &exact, sizeof exact);
      break;
    }
    case kTagReal: {
      const double x = ValueReal(v);
      RealToText(&x, text, 0);
      break;
    }
    default:
      // Types without a case above give an empty text.
      SetValueText(f->result, text);
      return;
  }
  TaggedValue* format = CommandParamValue(f, 2);
  // Numbers take their format as a pattern; a format parameter of another type is ignored and the
  // plain digits are kept.
  if (format && (format->tag == kTagText || format->tag == kTagFixedString || format->tag == kTagAlpha)) {
    unsigned char pattern[256];
    GetValueAlpha(format, pattern);
    ApplyDisplayFormat(text, pattern);
  }
  SetValueText(f->result, text);
}

void CMD_SUBTEXT(CommandFrame* f) {
  const std::string s = ParamString(f, 1);
  const int32_t length = int32_t(s.size());
  // Without a third parameter the count is the full length, and the trim below turns it into the
  // rest of the text.
  int32_t count = length;
  CommandParamLongIfGiven(f, 3, &count);
  count = int16_t(count);
  int32_t start = int16_t(CommandParamLong(f, 2));
  if (start < 1) start = 1;
  if (start > length || count < 0) return SetResultString(f, "");
  // Trims a count that runs past the end. In abcdef, start 5 with count 10 passes 7, so the count
  // becomes 6 - 5 + 1 = 2 and the result is ef.
  if (start + count > length + 1) count = length - start + 1;
  SetResultString(f, s.substr(size_t(start - 1), size_t(count)));
}

// The plain method's lower-case map: ASCII capitals and the capitals of the
// Mac Roman set.
uint8_t LowerCaseByte(uint8_t c) {
  static const uint8_t kPairs[][2] = {
      {0x80, 0x8A}, {0x81, 0x8C}, {0x82, 0x8D}, {0x83, 0x8E}, {0x84, 0x96}, {0x85, 0x9A}, {0x86, 0x9F},
      {0xAE, 0xBE}, {0xAF, 0xBF}, {0xCB, 0x88}, {0xCC, 0x8B}, {0xCD, 0x9B}, {0xCE, 0xCF}, {0xEF, 0x99}};
  if (c >= 'A' && c <= 'Z') return uint8_t(c + ('a' - 'A'));
  for (const auto& p : kPairs)
    if (p[0] == c) return p[1];
  return c;
}

void CMD_UPPERCASE(CommandFrame* f) {
  std::string s = ParamString(f, 1);
  Handle table = ResourceCollationInUse ? FetchResource(FourCC("TRIC"), kUpperCaseTable) : nullptr;
  // The table is indexed by any byte value, so one shorter than 256 bytes is not used and
  // CharacterUpper does the work.
  if (table && *table && HandleByteSize(table) >= kCaseTableSize) {
    const uint8_t* map = reinterpret_cast<const uint8_t*>(*table);
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
    // index.
    for (char& c : s) c = char(map[uint8_t(c)]);
  } else {
    for (char& c : s) c = char(CharacterUpper(uint8_t(c)));
  }
  // Released whether or not its size allowed it to be used.
  if (table) ReleaseResourceData(table);
  SetResultString(f, s);
}

void CMD_LOWERCASE(CommandFrame* f) {
  std::string s = ParamString(f, 1);
  for (char& c : s) c = char(LowerCaseByte(uint8_t(c)));
  SetResultString(f, s);
}

// 1-based position of the pattern in the text through the comparison
// table, 0 when absent or the pattern is empty.
int32_t FindFolded(const std::string& pattern, const std::string& text) {
  // An empty pattern counts as not found, which also keeps callers from getting a match of no
  // length.
  if (pattern.empty()) return 0;
  return FindTextFolded(pattern.data(), text.data(), int32_t(pattern.size()), int32_t(text.size()));
}

void CMD_FIND_IN_TEXT(CommandFrame* f) { SetResultLong(f, FindFolded(ParamString(f, 1), ParamString(f, 2))); }

void CMD_TEXT_LENGTH(CommandFrame* f) { SetResultLong(f, CommandParamTextBytes(f, 1).length); }

void CMD_CHARACTER_CODE(CommandFrame* f) {
  const TextBytes t = CommandParamTextBytes(f, 1);
  // An empty text has no first byte to read and gives 0.
  SetResultLong(f, t.length > 0 ? t.bytes[0] : 0);
}

void CMD_CHARACTER(CommandFrame* f) {
  // Codes wrap at 256, so 321 gives the character of code 65.
  const char c = char(CommandParamLong(f, 1) & 0xFF);
  SetResultTextBytes(f, &c, 1);
}

void CMD_INSERT_TEXT(CommandFrame* f) {
  const std::string source = ParamString(f, 1);
  const std::string inserted = ParamString(f, 2);
  // Position 1 or less inserts at the front, and a position past the end appends.
  const int32_t at = Clamp(int16_t(CommandParamLong(f, 3)) - 1, 0, int32_t(source.size()));
  if (int32_t(source.size() + inserted.size()) > kInsertMax) return SetResultString(f, source);
  SetResultString(f, source.substr(0, size_t(at)) + inserted + source.substr(size_t(at)));
}

void CMD_DELETE_TEXT(CommandFrame* f) {
  std::string source = ParamString(f, 1);
  const int32_t length = int32_t(source.size());
  const int32_t at = Clamp(int16_t(CommandParamLong(f, 2)) - 1, 0, length);
  // The count is limited to what remains after the position: in abcdef, position 5 with count 10
  // deletes 2 characters and leaves abcd. A negative count deletes nothing.
  const int32_t count = Clamp(int16_t(CommandParamLong(f, 3)), 0, length - at);
  if (at < length && count > 0) source.erase(size_t(at), size_t(count));
  SetResultString(f, source);
}

// Builds the result from left to right out of unmatched source and replacements. The search moves
// on through the source and does not look at what was inserted, so replacing a by aa in banana
// ends after three matches with baanaanaa.
void CMD_REPLACE_TEXT(CommandFrame* f) {
  const std::string source = ParamString(f, 1);
  const std::string searched = ParamString(f, 2);
  const std::string replacement = ParamString(f, 3);
  int32_t remaining = kReplaceAllCount;
  CommandParamLongIfGiven(f, 4, &remaining);
  // A negative count replaces nothing, and the source comes back as it was.
  if (remaining < 0) remaining = 0;
  if (searched.empty() || searched.size() > source.size()) return SetResultString(f, source);
  std::string built;
  size_t at = 0;
  while (remaining > 0 && int32_t(built.size()) <= kInsertMax && at < source.size()) {
    // The search sees only the unread part, so the position found counts from there and not from
    // the start of the source.
    const std::string rest = source.substr(at);
    const int32_t found = FindFolded(searched, rest);
    if (found == 0) break;
    // One byte is one character here: the match is as long as the text
    // searched for.
    const size_t match = size_t(found - 1);
    const size_t matched = searched.size();
    // The sum is the length the whole text would have if this were the last replacement: what is
    // built, the part before the match, the replacement and the tail. If that is too long, the
    // match stays unreplaced.
    if (built.size() + match + replacement.size() + (rest.size() - match - matched) >
        size_t(kTextValueMax))
      break;
    built.append(rest, 0, match);
    built += replacement;
    at += match + matched;
    --remaining;
  }
  // Whatever stopped the loop, the unread source is added here, so text after the last replacement
  // is kept.
  built.append(source, at, std::string::npos);
  if (built.size() > size_t(kTextValueMax)) built.resize(size_t(kTextValueMax));
  SetResultString(f, built);
}

void CMD_OVERWRITE_TEXT(CommandFrame* f) {
  std::string source = ParamString(f, 1);
  const std::string added = ParamString(f, 2);
  const int32_t position = int16_t(CommandParamLong(f, 3));
  if (position >= 1) {
    // Writing stops at the end of the source, so the length does not change: XYZ at position 5 of
    // abcdef gives abcdXY. A position below 1 changes nothing.
    for (size_t i = 0; i < added.size() && size_t(position - 1) + i < source.size(); ++i)
      source[size_t(position - 1) + i] = added[i];
  }
  SetResultString(f, source);
}

void CMD_TRANSLITERATE(CommandFrame* f) {
  const TextBytes t = CommandParamTextBytes(f, 1);
  if (t.length == 0) return SetResultTextBytes(f, "", 0);
  Handle source = AllocHandle(t.length);
  // Starts empty; its size after the call is taken as the length of the result.
  Handle destination = AllocHandle(0);
  bool done = false;
  if (source && destination) {
    std::memcpy(*source, t.bytes, size_t(t.length));
    done = TransliterateText(source, destination, int16_t(CommandParamLong(f, 2)),
                             CommandParamLong(f, 3)) == 0;
  }
  // The result is set before the handles are freed, because it is read from the destination. A
  // failed allocation or conversion gives an empty text.
  if (done) SetResultTextBytes(f, *destination, HandleByteSize(destination));
  else SetResultTextBytes(f, "", 0);
  // Each handle is tested by itself, since one allocation can succeed while the other fails.
  if (source) FreeHandle(source);
  if (destination) FreeHandle(destination);
}

struct TextEntry {
  int16_t number;
  CommandImplementation run;
};

const TextEntry kTextCommands[] = {
    {10, CMD_TO_TEXT},        {12, CMD_SUBTEXT},       {13, CMD_UPPERCASE},     {14, CMD_LOWERCASE},
    {15, CMD_FIND_IN_TEXT},    {16, CMD_TEXT_LENGTH},    {90, CMD_CHARACTER},     {91, CMD_CHARACTER_CODE},
    {231, CMD_INSERT_TEXT},   {232, CMD_DELETE_TEXT},   {233, CMD_REPLACE_TEXT},  {234, CMD_OVERWRITE_TEXT},
    {360, CMD_TRANSLITERATE},
};

}  // namespace

// Returns a view into the value's own storage, not a copy, so the value must stay unchanged while
// the bytes are in use. A missing parameter, a null handle or a type that is not text gives a null
// pointer with length 0; callers must check the length before reading.
TextBytes CommandParamTextBytes(CommandFrame* frame, int16_t n) {
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v) return TextBytes{nullptr, 0};
  switch (v->tag) {
    case kTagText: {
      Handle h = ValueTextHandle(v);
      if (!h || !*h) return TextBytes{nullptr, 0};
      int32_t length = ValueTextLength(v);
      // The stored length is capped at the size of the block, so a reader does not run past its
      // end.
      if (length > HandleByteSize(h)) length = HandleByteSize(h);
      return TextBytes{reinterpret_cast<const uint8_t*>(*h), length};
    }
    case kTagFixedString:
    case kTagAlpha:
      // The first byte of these strings is their length, so the characters start one byte later.
      return TextBytes{ValueString(v) + 1, ValueString(v)[0]};
    default:
      return TextBytes{nullptr, 0};
  }
}

void SetResultTextBytes(CommandFrame* frame, const void* bytes, int32_t length) {
  // A frame without a result slot drops the text.
  if (!frame->result) return;
  SetValueTextBytes(frame->result, bytes, length);
}

void RegisterTextCommands() {
  for (const TextEntry& e : kTextCommands) SetCommandImplementation(e.number, e.run);
}
