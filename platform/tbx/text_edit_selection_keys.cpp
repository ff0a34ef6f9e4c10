/*
 * Turns a key code into a new selection for a text-edit record and keeps one process-wide anchor,
 * the end that stays put while shift extends. TextEditKeyWithSelection first brings the anchor
 * into line with the selection, then works out a new start and end with the character, word and
 * line helpers, and applies them through TextEditSelect if they differ. Up and down are left to
 * TextEditKey, whose resulting caret is read back. A record being disposed has to pass through
 * ForgetSelectionAnchor.
 */
#include "platform/tbx/text_edit_selection_keys.h"

#include <algorithm>

#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/text_edit_internal.h"
#include "platform/text/script_system.h"

namespace {

// Key codes the selection keys know, and those they leave alone.
constexpr int16_t kHome = 1;
constexpr int16_t kEnd = 4;

struct Anchor {
  const TextEditRecord* record = nullptr;
  int32_t offset = 0;
  bool endMoves = false;  // an up or down extension last moved the selection's end
};
Anchor gAnchor;

int16_t ByteKind(const TextEditRecord* te, int32_t offset) {
  return ByteKindInScript(text_edit::TextBytes(te), offset, kSystemScript);
}

// The application's word-break table for the system script ('wbrk': 32
// bytes, a set bit marks a word character, bit 0 the high bit of the first
// byte), or null when there is none or it is short. Looked up once per walk.
const uint8_t* WordBreakTable() {
  Handle table = FetchResource(FourCC("wbrk"), int16_t(ScriptSystemVariable(kScriptSystemScript)));
  // Bytes 0 to 31 of the table are read without further checks later, so a shorter resource counts
  // as none.
  if (table == nullptr || *table == nullptr || HandleByteSize(table) < 32) return nullptr;
  return reinterpret_cast<const uint8_t*>(*table);
}

// Without a table, the program's word characters: letters, digits, bytes 128
// to 159, "$", "_", "[", "]", the apostrophe and Mac bytes 167, 174, 190, 203
// to 205 and 215.
bool IsProgramWordChar(uint8_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c >= 128 && c <= 159) return true;
  switch (c) {
    case '$': case '_': case '[': case ']': case '\'':
    case 167: case 174: case 190: case 203: case 204: case 205: case 215:
      return true;
    default:
      return false;
  }
}

// Any byte of a double-byte character belongs to a word.
bool IsWordByte(const TextEditRecord* te, int32_t offset, const uint8_t* table) {
  const uint8_t c = text_edit::TextBytes(te)[offset];
  // Byte 65 ("A") is looked up in table byte 8 with mask 0x40, since 65 is 8 times 8 plus 1.
  if (table != nullptr ? (table[c / 8] & (0x80 >> (c % 8))) != 0 : IsProgramWordChar(c)) return true;
  return ByteKind(te, offset) != kByteSingle;
}

bool IsSpace(const TextEditRecord* te, int32_t offset) { return text_edit::TextBytes(te)[offset] == ' '; }

}  // namespace

int32_t PrevCharOffset(int32_t offset, const TextEditRecord* te) {
  offset = std::clamp<int32_t>(offset, 0, te->teLength);
  if (offset == 0) return 0;
  --offset;
  // Landing on the second byte takes one more step: with a double-byte character at 1 and 2,
  // offset 3 goes to 2 and then to 1.
  if (offset > 0 && ByteKind(te, offset) >= kByteSecond) --offset;
  return offset;
}

int32_t NextCharOffset(int32_t offset, const TextEditRecord* te) {
  offset = std::clamp<int32_t>(offset, 0, te->teLength);
  if (offset == te->teLength) return offset;
  if (ByteKind(te, offset) == kByteFirst) ++offset;
  return std::min<int32_t>(offset + 1, te->teLength);
}

int32_t PrevWordStart(const TextEditRecord* te, int32_t offset) {
  offset = std::clamp<int32_t>(offset, 0, te->teLength);
  while (offset > 0 && IsSpace(te, offset - 1)) --offset;
  if (offset == 0) return 0;
  const uint8_t* table = WordBreakTable();
  // The byte just before the offset decides which kind of run is crossed. In "ab, cd" offset 4
  // first skips the space to 3, then crosses the comma and stops at 2.
  const bool word = IsWordByte(te, offset - 1, table);
  while (offset > 0 && IsWordByte(te, offset - 1, table) == word) --offset;
  return offset;
}

int32_t NextWordEnd(const TextEditRecord* te, int32_t offset) {
  offset = std::clamp<int32_t>(offset, 0, te->teLength);
  while (offset < te->teLength && IsSpace(te, offset)) ++offset;
  if (offset == te->teLength) return offset;
  const uint8_t* table = WordBreakTable();
  const bool word = IsWordByte(te, offset, table);
  while (offset < te->teLength && IsWordByte(te, offset, table) == word) ++offset;
  return offset;
}

int32_t LineBoundary(const TextEditRecord* te, int32_t offset, bool next) {
  offset = std::clamp<int32_t>(offset, 0, te->teLength);
  if (te->lineStarts.empty()) return 0;
  const int32_t line = text_edit::LineOf(te, offset);
  if (next && line + 1 < te->nLines) return te->lineStarts[size_t(line) + 1];
  // The index is held to the last entry of lineStarts in case the line found lies past it.
  return te->lineStarts[size_t(std::min<int32_t>(line, int32_t(te->lineStarts.size()) - 1))];
}

bool TextEditKeyWithSelection(int16_t key, int16_t modifiers, TextEditRecord* te) {
  if (!te) return false;
  text_edit::KeepSelectionInText(te);
  const int32_t a = te->selStart;
  const int32_t b = te->selEnd;
  if (gAnchor.record != te) {
    gAnchor = Anchor{te, a, false};
  } else if (a != gAnchor.offset && b != gAnchor.offset) {
    // Neither end is the anchor any more, so the selection was changed elsewhere and its start
    // becomes the anchor.
    gAnchor.offset = a;
  }
  const bool shift = (modifiers & kSelectionKeyShift) != 0;
  const bool command = (modifiers & kSelectionKeyCommand) != 0;
  int32_t c = a;
  int32_t d = b;
  // Without shift the selection collapses to `at` and the anchor follows.
  auto collapse = [&](int32_t at) {
    c = d = at;
    gAnchor.offset = at;
  };
  // With shift the selection runs from the anchor to `at`, in order.
  auto around = [&](int32_t at) {
    c = std::min(gAnchor.offset, at);
    d = std::max(gAnchor.offset, at);
  };
  switch (key) {
    case kHome:
      c = command ? 0 : LineBoundary(te, a, false);
      if (!shift) collapse(c);
      break;
    case kEnd:
      if (command) {
        d = te->teLength;
      } else {
        // One before the next line's start: with lines starting at 0 and 4, End from offset 1 goes
        // to 3. On the last line LineBoundary answers that line's own start, so the result falls
        // below b and the end of the text is taken.
        const int32_t lineEnd = LineBoundary(te, b, true) - 1;
        d = lineEnd >= b ? lineEnd : te->teLength;
      }
      if (!shift) collapse(d);
      break;
    case kTextEditLeft:
      if (command) {
        // The end that is not the anchor moves; when the start is the anchor, that is b.
        const int32_t to = PrevWordStart(te, a == gAnchor.offset ? b : a);
        if (shift) around(to); else collapse(to);
      } else if (!shift) {
        collapse(a == b ? PrevCharOffset(a, te) : a);
      } else if (b == gAnchor.offset) {
        c = PrevCharOffset(a, te);
      } else {
        d = PrevCharOffset(b, te);
      }
      break;
    case kTextEditRight:
      if (command) {
        const int32_t to = NextWordEnd(te, a == gAnchor.offset ? b : a);
        if (shift) around(to); else collapse(to);
      } else if (!shift) {
        collapse(a == b ? NextCharOffset(b, te) : b);
      } else if (a == gAnchor.offset) {
        d = NextCharOffset(b, te);
      } else {
        c = NextCharOffset(a, te);
      }
      break;
    case kTextEditUp:
    case kTextEditDown:
      if (!shift) {
        TextEditKey(key, te);
        gAnchor.endMoves = false;
        c = te->selStart;
        d = te->selEnd;
      } else {
        // TextEditKey moves a caret, so the selection shrinks to its moving end, the key runs, and
        // the landing place is read. The old selection is then put back, which lets the comparison
        // after the switch see the change and apply it.
        const int32_t moving = gAnchor.endMoves ? b : a;
        text_edit::SetSelection(te, moving, moving);
        TextEditKey(key, te);
        const int32_t to = te->selStart;
        text_edit::SetSelection(te, a, b);
        around(to);
        gAnchor.endMoves = to > gAnchor.offset;
      }
      break;
    case 5:
    case 11:
    case 12:
    case 16:
      return true;
    default:
      TextEditKey(key, te);
      return false;
  }
  if (c != te->selStart || d != te->selEnd) TextEditSelect(c, d, te);
  if (te->selStart == te->selEnd) TextEditIdle(te);
  return true;
}

// Records are told apart by address alone, so a new record at a freed address would otherwise
// inherit the old anchor.
void ForgetSelectionAnchor(const TextEditRecord* te) {
  if (gAnchor.record == te) gAnchor = Anchor{};
}
