/*
 * Turns a stream of HTML into formatted text at the insertion point of a document, in one forward
 * pass that builds no tree. Import prepares the target and its undo state, then Parse sends '&' to
 * ReadReference, '<' to ReadTag and plain characters to InsertCharacter. ReadTag gathers the
 * attributes in params_ and calls HandleTag, which saves formatting values on stacks for opening
 * tags and restores them for closing ones. Apply copies such a value into the text. mode_ decides
 * whether characters reach the document, a link label or nothing, and lastBreak_ keeps
 * neighbouring block tags from piling up paragraphs.
 */
#include "plugins/qzwrite/convert/qzwrite_import_html.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "framework/core/files/vfile.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/quicktime.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "platform/fs/catalog.h"
#include "platform/text/charsets.h"
#include "platform/text/script_system.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwhtmlin {

// A stream of 5000 bytes or less is read without a progress display.
constexpr int32_t kProgressKind = 4, kProgressFrom = 5000;
// Break kinds.
constexpr int32_t kBlockStart = 2, kBlockEnd = 3, kParagraphStart = 4, kParagraphEnd = 5, kLineBreak = 6;
// Text modes.
constexpr int32_t kTextMode = 0, kTitleMode = 1, kHeadMode = 2, kLinkMode = 3;
// Wingdings bullets of the list kinds disc, square and circle.
constexpr int32_t kBullets[3] = {108, 111, 109};

// The values index kTagNames, so both lists must keep the same order. tH1 to tH6 must stay
// consecutive too, since HandleTag computes the heading size from the distance to tH1. tUnknown
// stays last because it doubles as the number of known names.
enum Tag : int32_t {
  tP, tBr, tPre, tA, tBody, tTitle, tHead, tBlockquote, tDiv, tFont, tB, tStrong, tI, tCite, tEm, tU, tIns, tS,
  tStrike, tDel, tSup, tSub, tSmall, tBig, tTt, tCode, tSamp, tH1, tH2, tH3, tH4, tH5, tH6, tAddress, tUl,
  tMenu, tDir, tOl, tLi, tDl, tDt, tDd, tHr, tTable, tTr, tTd, tTh, tImg, tScript, tApplet, tOption, tSelect,
  tUnknown
};
// All lower case, as ReadTag lowers the letters of a name before it is looked up.
const char* const kTagNames[] = {
    "p",  "br",     "pre",   "a",    "body", "title", "head", "blockquote", "div",  "font",  "b",      "strong",
    "i",  "cite",   "em",    "u",    "ins",  "s",     "strike", "del",      "sup",  "sub",   "small",  "big",
    "tt", "code",   "samp",  "h1",   "h2",   "h3",    "h4",   "h5",         "h6",   "address", "ul",   "menu",
    "dir", "ol",    "li",    "dl",   "dt",   "dd",    "hr",   "table",      "tr",   "td",    "th",     "img",
    "script", "applet", "option", "select"};
// Catches a name missing from one of the lists, but not two names in a different order.
static_assert(sizeof kTagNames / sizeof kTagNames[0] == tUnknown, "one name a tag");

Tag TagOf(const std::string& name) {
  for (int32_t i = 0; i < tUnknown; ++i)
    if (name == kTagNames[i]) return Tag(i);
  return tUnknown;
}

bool IsWhite(uint8_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool SameText(const std::string& a, const char* b) { return HTMLSameName(a, b); }

// The leading integer of a value (a sign allowed), 0 without digits.
int32_t IntegerOf(const std::string& value) { return int32_t(std::strtol(value.c_str(), nullptr, 10)); }

// The insertion point past what was just inserted.
void CollapseToEnd(QZWriteEngine* text) {
  // An insertion may leave the new text selected, and the next insertion or property would then
  // act on that selection rather than follow it.
  int32_t start = 0, end = 0;
  text->GetSelection(&start, &end);
  if (start != end) text->SetSelection(end, end);
}

std::u16string AnsiUnits(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    // ASCII needs no table. Higher bytes go through the converter, and without one, or when it
    // gives 0, the byte's own value is the unit, so the result has one unit for each byte.
    const char16_t u = b < 128 || gTextConverter == nullptr ? char16_t(b) : gTextConverter->AnsiCharToUnicode(b);
    out += u != 0 ? u : char16_t(b);
  }
  return out;
}

// Letters count a, b, ... z, aa, ab ...
std::u16string Letters(int32_t n, bool upper) {
  std::u16string out;
  if (n < 1) n = 1;
  while (n > 0) {
    // Counting down first makes this a numbering without a zero digit. For 28: 27 % 26 = 1 gives
    // "b", 27 / 26 = 1 is left, which counts down to 0 and puts "a" in front, so the result is
    // "ab".
    --n;
    out.insert(out.begin(), char16_t((upper ? 'A' : 'a') + n % 26));
    n /= 26;
  }
  return out;
}

// 1 to 3999; other numbers in decimal.
std::u16string Roman(int32_t n, bool upper) {
  if (n < 1 || n > 3999) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  }
  static const struct {
    int32_t value;
    const char* text;
  } kSteps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::u16string out;
  // Takes the largest step that still fits, again and again. The table holds the subtractive pairs
  // as steps of their own, so 1994 runs through m, cm, xc and iv to "mcmxciv".
  for (const auto& step : kSteps)
    for (; n >= step.value; n -= step.value)
      for (const char* p = step.text; *p != 0; ++p) out += char16_t(upper ? std::toupper(*p) : *p);
  return out;
}

// The list kind a `type` value names, 0 for none.
int32_t ListKindOf(const std::string& type) {
  if (SameText(type, "disc")) return 1;
  if (SameText(type, "square")) return 2;
  if (SameText(type, "circle")) return 3;
  if (type == "1") return 4;
  if (type == "a") return 5;
  if (type == "A") return 6;
  if (type == "I") return 7;
  if (type == "i") return 8;
  return 0;
}

// A length-prefixed name from bytes; false when it is too long or could
// name a path (a drive, a separator) rather than one entry.
bool EntryName(const std::string& bytes, Str63 name) {
  // Str63 holds a length byte and at most 63 characters, so a longer name would run past the
  // buffer.
  if (bytes.empty() || bytes.size() > 63) return false;
  for (char c : bytes)
    if (c == ':' || c == '\\' || c == '/' || uint8_t(c) < 32) return false;
  name[0] = uint8_t(bytes.size());
  std::memcpy(name + 1, bytes.data(), bytes.size());
  return true;
}

}  // namespace qzwhtmlin

// One stack for each saved value, indexed by the s... constants. As they are separate, tags that
// overlap, such as b and i closed in the wrong order, still get back their own values.
QZWriteImportHTML::QZWriteImportHTML() {
  for (auto& stack : stacks_) stack = std::make_unique<VPtrStack>(4);
}

QZWriteImportHTML::~QZWriteImportHTML() = default;

QZWriteEngine* QZWriteImportHTML::Text() const { return document_->GetCurrent(); }

int32_t QZWriteImportHTML::Pixels(double units) const { return document_->Params().UnitsToPixels(units); }

// Returns 1001 without a document or stream and 0 otherwise, as Parse reports no result. With
// paste the text goes into the current text as one paste step; without it the body is filled and
// the undo history is reset. A null source means that Picture leaves pictures out, since a
// relative path has no folder to start from.
int16_t QZWriteImportHTML::Import(QZWriteDocument* document, VStream* stream, bool paste, const FileSpec* source) {
  using namespace qzwhtmlin;
  if (document == nullptr || stream == nullptr) return 1001;
  document_ = document;
  stream_ = stream;
  hasSource_ = source != nullptr;
  if (source != nullptr) source_ = *source;
  QZWriteUndo* undo = document->GetUndo();
  // Remembered before ResetAndDisable, so that a document whose undo was off is not left with it
  // on.
  const bool undoWasOn = undo->IsEnabled();
  QZWritePasteStep step;
  if (paste) {
    target_ = document->GetCurrent();
    step.Begin(target_);
  } else {
    document->LoadParts();
    undo->ResetAndDisable();
    document->EditBody();
    target_ = document->GetCurrent();
  }
  {
    // The inner block ends the guard's life before the paste step is closed or undo is enabled
    // again.
    QZWriteProgressGuard guard(
        stream->GetSize() > kProgressFrom ? document->NewProgress(kProgressKind, stream->GetSize()) : nullptr,
        stream);
    Parse();
  }
  if (paste) {
    // The step was begun on target_, so that text is made the active one again before the step
    // ends.
    if (document->GetCurrent() != target_) document->SetActiveText(target_);
    step.End(0);
  } else {
    if (undoWasOn) undo->Enable();
    document->EditBody();
    document->GetCurrent()->SetSelection(0, 0);
  }
  return 0;
}

void QZWriteImportHTML::Parse() {
  using namespace qzwhtmlin;
  // The importer can be run more than once, so values left over from tags that an earlier page did
  // not close must go first.
  for (auto& stack : stacks_) stack->Clear();
  mode_ = kTextMode;
  bold_ = italic_ = underline_ = strike_ = vertical_ = 0;
  // The size index counts as the font tag's size does, with 3 as normal text; PointSize turns it
  // into points.
  sizeIndex_ = 3;
  align_ = 0;
  color_ = 0;
  back_ = -1;
  left_ = right_ = 0;
  // An li outside any list is therefore shown with a disc bullet.
  listKind_ = 1;
  listCounter_ = 1;
  lastBreak_ = 0;
  pre_ = false;
  rowOpen_ = false;
  itemPending_ = false;
  QZWriteFontTable* fonts = document_->GetFontTable();
  const int32_t language = gTextConverter != nullptr ? gTextConverter->GetLanguage() : 0;
  // For these languages, or without a font table, one font serves as both the proportional and the
  // fixed one, so tt, code and pre bring no font change of their own.
  if (language == 1041 || language == 1042 || language == 2066 || fonts == nullptr) {
    proportional_ = fixed_ = fonts != nullptr ? fonts->GetFontIndex(fonts->GetDefaultFontName()) : 1;
  } else {
    proportional_ = fonts->GetFontIndex(u"Times New Roman");
    fixed_ = fonts->GetFontIndex(u"Courier New");
  }
  // The starting font and size are written out here because later code sets a property when a tag
  // changes it, and the text at the insertion point may be formatted differently.
  font_ = proportional_;
  (void)Text()->SetProperty(qzattr::kFont, font_);
  (void)Text()->SetProperty(qzattr::kSize, PointSize(sizeIndex_));
  // Starting as if after white space drops the blanks and line ends in front of the first word.
  afterWhite_ = true;
  while (stream_->GetError() == 0) {
    const uint8_t c = stream_->ReadByte();
    // A byte is used after the error check alone, since the end of the data shows up as an error
    // of the read that ran past it.
    if (stream_->GetError() != 0) break;
    if (c == '&') {
      ReadReference();
    } else if (c == '<') {
      ReadTag();
    } else if (IsWhite(c)) {
      // Preformatted text keeps its blanks and turns each line feed into a line break. Elsewhere a
      // run of white space becomes a single space.
      if (pre_) {
        if (c == '\n') Break(kLineBreak);
        else InsertCharacter(u' ');
      } else if (!afterWhite_) {
        InsertCharacter(u' ');
        // Set after the insertion, because InsertCharacter clears the flag for whatever it is
        // given, spaces included.
        afterWhite_ = true;
      }
    } else if (c < 33) {
      continue;
    } else if (c < 128) {
      InsertCharacter(char16_t(c));
    } else {
      uint8_t pair[2] = {c, 0};
      const uint8_t* from = pair;
      char16_t unit = 0;
      char16_t* to = &unit;
      // In a double-byte system script a lead byte needs its second byte before it can be
      // converted. A byte that stands alone is converted by itself, and one that yields no unit is
      // dropped.
      if (ByteKindInScript(pair, 0, kSystemScript) == kByteFirst) {
        pair[1] = stream_->ReadByte();
        if (stream_->GetError() != 0) break;
      }
      if (gTextConverter != nullptr) {
        if (pair[1] != 0) (void)gTextConverter->ToUnicodeFromAnsiChar(from, to, &unit + 1);
        else unit = gTextConverter->AnsiCharToUnicode(c);
      }
      if (unit != 0) InsertCharacter(unit);
    }
  }
}

// After '&': a known name, or '#' with decimal digits or 'x' and hex
// digits, ended by ';' within ten characters. Anything else leaves the
// ampersand as text and reads what followed it again.
void QZWriteImportHTML::ReadReference() {
  // Remembered so that text such as "R&D" can be read again as plain characters once it proves to
  // be no reference.
  const int32_t start = stream_->GetPosition();
  std::string name;
  bool ended = false;
  while (name.size() < 10) {
    const uint8_t c = stream_->ReadByte();
    if (stream_->GetError() != 0) break;
    if (c == ';') {
      ended = true;
      break;
    }
    name += char(c);
    // White space or a control byte cannot be part of a name, so the search for ';' stops early.
    if (c < '!') break;
  }
  uint32_t value = 0;
  // "#x41" gives 4 * 16 + 1 = 65 and "#65" gives 6 * 10 + 5 = 65, both the letter A. Characters
  // that are no digits are passed over.
  if (ended && name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    for (size_t i = hex ? 2 : 1; i < name.size(); ++i) {
      const char c = name[i];
      if (c >= '0' && c <= '9') value = value * (hex ? 16 : 10) + uint32_t(c - '0');
      else if (hex && c >= 'a' && c <= 'f') value = value * 16 + uint32_t(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F') value = value * 16 + uint32_t(c - 'A' + 10);
      // Masking after each digit keeps the running value within one 16-bit unit, so it cannot
      // overflow however many digits come.
      value &= 0xFFFF;
    }
  } else if (ended) {
    value = EntityValue(name);
  }
  // 0 stands for both an unknown name and a number of zero, so "&#0;" stays in the text as
  // written.
  if (value != 0) {
    InsertCharacter(char16_t(value));
    return;
  }
  InsertCharacter(u'&');
  // Back to the byte after the ampersand (the end of the data read is no
  // error here; a stopped transfer stays one).
  if (stream_->GetError() == 0 || stream_->GetError() == 200) (void)stream_->SetPosition(start);
}

void QZWriteImportHTML::SkipComment() {
  // Up to the next "-->".
  int32_t dashes = 0;
  // Begins after the opening "<!--", whose dashes do not count. Any run of two or more dashes
  // right before '>' ends the comment, so "--->" does as well; another character sets the count
  // back to 0.
  while (stream_->GetError() == 0) {
    const uint8_t c = stream_->ReadByte();
    if (stream_->GetError() != 0) return;
    if (c == '>' && dashes >= 2) return;
    dashes = c == '-' ? dashes + 1 : 0;
  }
}

// closing must be given in lower case, as each byte read is lowered before it is compared. The
// closing tag is consumed with the rest, so HandleTag does not see it; the end of the data ends
// the skip too.
void QZWriteImportHTML::SkipUntil(const char* closing) {
  const size_t length = std::strlen(closing);
  size_t matched = 0;
  while (matched < length && stream_->GetError() == 0) {
    const uint8_t c = stream_->ReadByte();
    if (stream_->GetError() != 0) return;
    matched = std::tolower(c) == closing[matched] ? matched + 1 : 0;
  }
}

// Entered after '<' and driven one byte at a time through name, attribute and value. HandleTag
// runs at the closing '>' and must use params_ before the next tag clears it. If the data ends
// inside a tag, the tag is dropped.
void QZWriteImportHTML::ReadTag() {
  using namespace qzwhtmlin;
  enum State { kStart, kName, kAttribute, kValue };
  params_.Clear();
  State state = kStart;
  bool closing = false, quoted = false, quoteWhite = false;
  std::string name, attribute, value;
  while (stream_->GetError() == 0) {
    const uint8_t c = stream_->ReadByte();
    if (stream_->GetError() != 0) return;
    if (c == '>') {  // in any state, quoted values included
      // The last value of a tag often has no white space after it, so it is still pending when '>'
      // arrives.
      if (state == kValue) params_.Add(attribute, value);
      HandleTag(name, closing);
      return;
    }
    switch (state) {
      case kStart:
        if (c == '!') {
          // Looks ahead for "--". If it is not there the bytes are given back and the state stays
          // kStart, so "<!DOCTYPE" is read as a tag named "doctype", which HandleTag ignores as
          // unknown.
          const uint8_t d = stream_->ReadByte();
          if (stream_->GetError() != 0) return;
          if (d == '-') {
            const uint8_t e = stream_->ReadByte();
            if (stream_->GetError() != 0) return;
            if (e == '-') {
              SkipComment();
              return;
            }
            (void)stream_->Skip(-2);
          } else {
            (void)stream_->Skip(-1);
          }
        } else if (c == '/') {
          // The state stays kStart, so the name that follows the slash is read as for an opening
          // tag.
          closing = true;
        } else if (c <= ' ') {
          return;
        } else {
          name += char(std::tolower(c));
          state = kName;
        }
        break;
      case kName:
        if (c <= ' ') {
          // Characters beyond kMaxTagName are dropped, which bounds the name however long the
          // input is.
          state = kAttribute;
        } else if (name.size() < kMaxTagName) {
          name += char(std::tolower(c));
        }
        break;
      case kAttribute:
        if (c == '=') state = kValue;
        else if (c > ' ') attribute += char(std::tolower(c));
        break;
      case kValue: {
        bool ends = false;
        // The first double quote opens the value and the second ends it, so a quoted value may be
        // empty. An unquoted value ends at the first white space after it has begun.
        if (c == '"') {
          if (quoted) ends = true;
          else quoted = true;
        } else if (IsWhite(c) || c < ' ') {
          if (!quoted) {
            ends = !value.empty() || quoted;
            // Leaves the switch alone; the loop goes on in kValue and waits for the first
            // character.
            if (!ends) break;  // white space before the value
          } else if (!quoteWhite) {
            value += char(c);
            quoteWhite = true;
          }
        } else {
          value += char(c);
          quoteWhite = false;
        }
        if (ends) {
          params_.Add(attribute, value);
          attribute.clear();
          value.clear();
          quoted = false;
          quoteWhite = false;
          state = kAttribute;
        }
        break;
      }
    }
  }
}

// In title and head mode the character goes nowhere. In link mode it is collected in linkLabel_
// and reaches the document later, through Hyperlink.
void QZWriteImportHTML::InsertCharacter(char16_t unit) {
  using namespace qzwhtmlin;
  if (mode_ == kTextMode) {
    QZWriteEngine* text = Text();
    // U+00AD goes in through the engine's own soft hyphen call rather than as a plain character.
    if (unit == 0x00AD) {
      (void)text->InsertSoftHyphen();
      CollapseToEnd(text);
    } else {
      (void)text->InsertChar(unit);
    }
  } else if (mode_ == kLinkMode) {
    linkLabel_ += unit;
  }
  // Only text that reaches the document counts as text since the last
  // break: a title alone leaves no paragraph behind.
  if (unit != u' ' && (mode_ == kTextMode || mode_ == kLinkMode)) lastBreak_ = 1;
  afterWhite_ = false;
}

void QZWriteImportHTML::InsertUnits(const std::u16string& units) {
  using namespace qzwhtmlin;
  int32_t count = 0;
  // EncodeText yields both the bytes and the number of characters they stand for; InsertText needs
  // the two, as they can differ.
  const std::vector<uint8_t> bytes = QZWriteEngine::EncodeText(units, false, &count);
  if (!bytes.empty()) (void)Text()->InsertText(bytes.data(), int32_t(bytes.size()), count);
  CollapseToEnd(Text());
}

// lastBreak_ is 0 at the start of the page, 1 after text and otherwise the kind of the last break.
// Outside pre, a break right after another one is recorded without adding a paragraph, so
// "</p><p>" gives one gap and not two. A block or paragraph start at the top of the page adds none
// either.
void QZWriteImportHTML::Break(int32_t kind) {
  using namespace qzwhtmlin;
  const bool onlyRecord =
      !pre_ && (((kind == kBlockStart || kind == kParagraphStart) && lastBreak_ == 0) || lastBreak_ >= 2);
  if (!onlyRecord && TextMode()) {
    QZWriteEngine* text = Text();
    (void)text->InsertParagraphEnd();
    CollapseToEnd(text);
    afterWhite_ = true;
    // The paragraph just begun follows a list item, so the item's tab, hanging indent and bullet
    // are taken off again.
    if (itemPending_) {
      if (itemHasTab_) (void)text->SetProperty(qzattr::kTabChange, int32_t(MakeTab(TabPosition(itemTab_), 0)));
      (void)text->SetProperty(qzattr::kFirstIndent, 0);
      (void)text->SetProperty(qzattr::kBullet, 0);
      itemPending_ = false;
      itemHasTab_ = false;
    }
    // Blocks and paragraphs are set apart by an extra empty paragraph of size 10; a line break
    // gets none. The size of the running text is put back afterwards.
    if (kind != kLineBreak) {
      (void)text->SetProperty(qzattr::kSize, 10);
      (void)text->InsertParagraphEnd();
      CollapseToEnd(text);
      (void)text->SetProperty(qzattr::kSize, PointSize(sizeIndex_));
    }
  }
  // Recorded even where nothing was inserted, so the next break is judged by the latest kind.
  lastBreak_ = kind;
}

// Copies one saved value into the text. Outside text mode the members still change but the
// document does not.
void QZWriteImportHTML::Apply(int32_t which) {
  if (!TextMode()) return;
  QZWriteEngine* text = Text();
  switch (which) {
    case sBold: (void)text->SetProperty(qzattr::kBold, bold_); break;
    case sItalic: (void)text->SetProperty(qzattr::kItalic, italic_); break;
    case sUnderline: (void)text->SetProperty(qzattr::kUnderline, underline_); break;
    case sStrike: (void)text->SetProperty(qzattr::kStrike, strike_); break;
    case sVertical: (void)text->SetProperty(qzattr::kVertical, vertical_); break;
    case sSize: (void)text->SetProperty(qzattr::kSize, PointSize(sizeIndex_)); break;
    case sFont: (void)text->SetProperty(qzattr::kFont, font_); break;
    case sAlign: (void)text->SetProperty(qzattr::kAlignment, align_); break;
    case sColor: (void)text->SetProperty(qzattr::kColor, color_); break;
    case sBack: (void)text->SetProperty(qzattr::kBackColor, back_); break;
    case sLeft: (void)text->SetProperty(qzattr::kLeftIndent, Pixels(left_)); break;
    case sRight: (void)text->SetProperty(qzattr::kRightIndent, Pixels(right_)); break;
    default: break;
  }
}

namespace qzwhtmlin {
// The levels travel on the stacks as thousandths of a unit.
constexpr double kLevelScale = 1000.0;
}  // namespace qzwhtmlin

// Gives Push, Pop and Change one way to reach the whole-number members. sLeft and sRight have none
// because left_ and right_ are doubles, which Push and Pop handle themselves.
int32_t* QZWriteImportHTML::Slot(int32_t which) {
  switch (which) {
    case sMode: return &mode_;
    case sBold: return &bold_;
    case sItalic: return &italic_;
    case sUnderline: return &underline_;
    case sStrike: return &strike_;
    case sVertical: return &vertical_;
    case sSize: return &sizeIndex_;
    case sFont: return &font_;
    case sAlign: return &align_;
    case sColor: return &color_;
    case sBack: return &back_;
    case sListKind: return &listKind_;
    case sListCounter: return &listCounter_;
    default: return nullptr;  // the levels are no whole numbers
  }
}

void QZWriteImportHTML::Push(int32_t which) {
  using namespace qzwhtmlin;
  int32_t value = 0;
  // The stacks hold whole numbers, so a level of 1.5 travels as 1500 and Pop divides it back to
  // 1.5.
  if (which == sLeft || which == sRight) value = int32_t((which == sLeft ? left_ : right_) * kLevelScale);
  else if (const int32_t* slot = Slot(which)) value = *slot;
  else return;
  (void)stacks_[which]->PushLong(value);
}

void QZWriteImportHTML::Pop(int32_t which) {
  using namespace qzwhtmlin;
  const int32_t value = stacks_[which]->PopLong();
  if (which == sLeft || which == sRight) (which == sLeft ? left_ : right_) = value / kLevelScale;
  else if (int32_t* slot = Slot(which)) *slot = value;
}

// Opening saves the old value before the new one replaces it; closing restores it and ignores
// value. Callers can therefore pass the same argument for both kinds of tag.
void QZWriteImportHTML::Change(int32_t which, bool closing, int32_t value) {
  if (closing) {
    Pop(which);
  } else {
    Push(which);
    if (int32_t* slot = Slot(which)) *slot = value;
  }
  Apply(which);
}

// The counterpart of Change for the two indents, which have no slot.
void QZWriteImportHTML::ChangeLevel(int32_t which, bool closing, double value) {
  if (closing) {
    Pop(which);
  } else {
    Push(which);
    (which == sLeft ? left_ : right_) = value;
  }
  Apply(which);
}

void QZWriteImportHTML::ReadAlignment(bool closing) {
  // Without a known align attribute the current alignment is pushed and set again, so that the
  // closing tag finds an entry of its own to take off.
  int32_t align = align_;
  if (!closing) {
    const std::string* value = params_.Find("align");
    if (value != nullptr) {
      if (qzwhtmlin::SameText(*value, "center")) align = 1;
      else if (qzwhtmlin::SameText(*value, "right")) align = 2;
      else if (qzwhtmlin::SameText(*value, "justify")) align = 3;
    }
  }
  Change(sAlign, closing, align);
}

// An unknown type keeps the current kind. Nothing is pushed here, so a type or value given on an
// li holds for the items after it until the list closes: after value="5" the next item is 6.
void QZWriteImportHTML::ReadListType() {
  if (const std::string* type = params_.Find("type")) {
    const int32_t kind = qzwhtmlin::ListKindOf(*type);
    if (kind != 0) listKind_ = kind;
  }
  if (const std::string* value = params_.Find("value")) listCounter_ = qzwhtmlin::IntegerOf(*value);
}

void QZWriteImportHTML::ListItem() {
  using namespace qzwhtmlin;
  // Must come before itemPending_ is set, because Break uses the flag to strip the formatting of
  // the previous item.
  Break(kLineBreak);
  itemPending_ = true;
  ReadListType();
  if (!TextMode()) {
    // Items that are not shown still count, so the numbering does not depend on the mode.
    ++listCounter_;
    return;
  }
  QZWriteEngine* text = Text();
  if (listKind_ >= 1 && listKind_ <= 3) {
    (void)text->SetProperty(qzattr::kBullet, kBullets[listKind_ - 1]);
  } else if (listKind_ >= 4 && listKind_ <= 8) {
    (void)text->SetProperty(qzattr::kFirstIndent, Pixels(-1.5));
    itemTab_ = MakeTab(int16_t(Pixels(left_ - 0.5)), 3);
    // Tells Break that there is a tab to take off again; bullets set none.
    itemHasTab_ = true;
    (void)text->SetProperty(qzattr::kTabChange, int32_t(itemTab_));
    std::u16string number;
    switch (listKind_) {
      case 4: {
        const std::string digits = std::to_string(listCounter_);
        number.assign(digits.begin(), digits.end());
        break;
      }
      case 5: number = Letters(listCounter_, false); break;
      case 6: number = Letters(listCounter_, true); break;
      case 7: number = Roman(listCounter_, true); break;
      default: number = Roman(listCounter_, false); break;
    }
    (void)text->InsertTab();
    CollapseToEnd(text);
    InsertUnits(number + u".");
    (void)text->InsertTab();
    CollapseToEnd(text);
    // The number counts as text, so an empty numbered item still gets a paragraph of its own from
    // the next break.
    lastBreak_ = 1;
    afterWhite_ = true;
  }
  ++listCounter_;
}

// Draws the rule as the bottom border of an empty paragraph whose indents give it its width and
// position, then puts borders, indents and size back.
void QZWriteImportHTML::Rule() {
  using namespace qzwhtmlin;
  Break(kLineBreak);
  const int32_t oldLeft = Pixels(left_), oldRight = Pixels(right_);
  int32_t leftPixels = oldLeft, rightPixels = oldRight;
  if (const std::string* width = params_.Find("width")) {
    const int32_t available = document_->TextColumnWidth(document_->GetBody()) - oldLeft - oldRight;
    int32_t wanted = IntegerOf(*width);
    // A percentage is taken of the column width left between the current indents, in 64 bits so
    // that the product cannot overflow. With 400 pixels available, "50%" wants 200 and leaves 200
    // spare.
    if (!width->empty() && width->back() == '%') wanted = int32_t(int64_t(available) * wanted / 100);
    if (wanted < 0) wanted = 0;
    // The spare width becomes extra indent: all on the left for right alignment, split for center,
    // else all on the right. Of an odd 201, center puts 100 left and 101 right. A rule wider than
    // the column leaves 0.
    const int32_t spare = available > wanted ? available - wanted : 0;
    const std::string* align = params_.Find("align");
    if (align != nullptr && SameText(*align, "right")) leftPixels += spare;
    else if (align != nullptr && SameText(*align, "center")) leftPixels += spare / 2, rightPixels += spare - spare / 2;
    else rightPixels += spare;  // left, the default, and any other value
  }
  const std::string* color = params_.Find("color");
  const int32_t ruleColor = color != nullptr ? ParseColor(*color) : 0x999999;
  int32_t code = 6;
  if (const std::string* size = params_.Find("size")) {
    const int32_t n = IntegerOf(*size);
    code = n <= 1 ? 0 : n == 2 ? 1 : 2;
  }
  if (TextMode()) {
    QZWriteEngine* text = Text();
    (void)text->SetProperty(qzattr::kLeftIndent, leftPixels);
    (void)text->SetProperty(qzattr::kRightIndent, rightPixels);
    (void)text->SetProperty(qzattr::kBorderColor, ruleColor);
    (void)text->SetProperty(qzattr::kBorderStyle, code);
    (void)text->SetProperty(qzattr::kSize, 3);
    (void)text->SetProperty(qzattr::kBottomBorder, 1);
  }
  // Claims that text was inserted. Without it Break would see the line break made above and just
  // record this one, and the ruled paragraph would not be ended.
  lastBreak_ = 1;
  Break(kLineBreak);
  if (TextMode()) {
    QZWriteEngine* text = Text();
    (void)text->SetProperty(qzattr::kBottomBorder, 0);
    (void)text->SetProperty(qzattr::kBorderColor, 0);
    (void)text->SetProperty(qzattr::kBorderStyle, 0);
    (void)text->SetProperty(qzattr::kLeftIndent, oldLeft);
    (void)text->SetProperty(qzattr::kRightIndent, oldRight);
  }
  // Forced once more, so that an unruled paragraph follows as a gap before the text goes on.
  lastBreak_ = 1;
  Break(kLineBreak);
  // The small size set for the rule is undone last, once the gap paragraph has been ended.
  Apply(sSize);
}

// The path of `src` walked from the page's folder: '/' as '\', ".." to the
// parent (not past the drive's root), "." stays, any other component into
// the sub-folder of that name; the last names the file. A component that
// names no folder, or one that could name a drive or a path, leaves the
// picture out.
void QZWriteImportHTML::Picture() {
  using namespace qzwhtmlin;
  // Without the page's own location there is no folder from which a path could be walked.
  if (!hasSource_ || !TextMode()) return;
  const std::string* src = params_.Find("src");
  if (src == nullptr || src->empty()) return;
  std::string path = *src;
  for (char& c : path)
    if (c == '/') c = '\\';
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t at = path.find('\\', from);
    parts.push_back(path.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  int32_t folder = source_.folderId;
  // Stops before the last component, which is the file name and is handled after the loop.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty() || (part[0] == '.' && part.compare(0, 2, "..") != 0)) continue;
    CatInfoBlock block{};
    block.volume = source_.volume;
    if (part.compare(0, 2, "..") == 0) {
      // Index -1 asks the catalog about the folder given by its id, without a name; that is how
      // the parent's id is found.
      block.index = -1;
      block.folderId = folder;
      if (PBGetCatInfo(&block) != 0) return;
      // At the root the folder stays as it is, so surplus ".." components have no effect.
      if (block.parentId > kRootParentFolderId) folder = block.parentId;
      continue;
    }
    Str63 name;
    if (!EntryName(part, name)) return;
    TextFromNative(name + 1, name + 1, name[0]);
    block.name = name;
    block.index = 0;
    block.folderId = folder;
    // A file in the middle of the path is refused like a name that does not exist. On success the
    // block holds the id of the folder found, from which the next component is looked up.
    if (PBGetCatInfo(&block) != 0 || (block.attributes & kCatFolder) == 0) return;
    folder = block.folderId;
  }
  Str63 fileName;
  if (!EntryName(parts.back(), fileName)) return;
  TextFromNative(fileName + 1, fileName + 1, fileName[0]);  // the layer's names are in the Mac set
  TextToNative(fileName + 1, fileName + 1, fileName[0]);
  std::string full;
  if (FullPathFromSpec(source_.volume, folder, fileName, &full) != 0) return;
  VFile file(full.c_str(), 0, 0, 1);
  int16_t error = 0;
  Handle data = LoadPictureFromFile(&file, &error);
  if (data == nullptr) return;
  VPICTPicture picture(data, true);
  int32_t width = -1, height = -1;
  const std::string* w = params_.Find("width");
  const std::string* h = params_.Find("height");
  // Both dimensions must be present and positive. With just one of them the pair stays -1, so a
  // half-given size is not passed on.
  if (w != nullptr && h != nullptr && IntegerOf(*w) > 0 && IntegerOf(*h) > 0) {
    width = IntegerOf(*w);
    height = IntegerOf(*h);
  }
  Handle record = nullptr;
  if (!MakeInlinePictureRecord(&picture, &record, width, height, -1, -1)) return;
  QZWriteEngine* text = Text();
  // The handle stays locked while InsertText reads through the raw pointer, as an unlocked block
  // may be moved. The whole record counts as one character of the text.
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
  (void)text->InsertText(bytes, gMemoryMgr->GetHandleSize(record), 1);
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  CollapseToEnd(text);
  lastBreak_ = 1;
  // A picture counts like a word, so a space after it is kept.
  afterWhite_ = false;
}

// Runs at the closing tag, before HandleTag restores the mode, since it depends on mode_ still
// being kLinkMode. The collected label goes into the document here as part of the link.
void QZWriteImportHTML::Hyperlink() {
  using namespace qzwhtmlin;
  // Only a link opened in the text, and still open, reaches the document.
  if (mode_ != qzwhtmlin::kLinkMode || !linkInText_) return;
  const std::u16string address = qzwhtmlin::AnsiUnits(linkAddress_);
  VUniString target, label;
  for (char16_t u : address) target.AppendUniChar(u);
  for (char16_t u : linkLabel_) label.AppendUniChar(u);
  QZWriteHyperlink link;
  link.SetKind(QZWriteHyperlink::kUrl);
  link.SetTarget(&target);
  link.SetLabel(&label);
  link.SetLinkLook(true);
  (void)Text()->InsertHyperlink(&link);
  CollapseToEnd(Text());
}

// Sets the colour straight on the text and leaves back_ alone, so a row or cell without bgcolor
// falls back to the table's colour. The closing table tag restores the outer one.
void QZWriteImportHTML::CellBackground() {
  const std::string* value = params_.Find("bgcolor");
  const int32_t color = value != nullptr ? ParseColor(*value) : back_;
  if (TextMode()) (void)Text()->SetProperty(qzattr::kBackColor, color);
}

// Block tags break first and change formatting afterwards, so that a new alignment or indent
// applies to the paragraph the break has begun. What an opening tag pushes, its closing tag must
// pop, so the Change calls are shared by both wherever possible.
void QZWriteImportHTML::HandleTag(const std::string& name, bool closing) {
  using namespace qzwhtmlin;
  const Tag tag = TagOf(name);
  switch (tag) {
    case tP:
      Break(closing ? kParagraphEnd : kParagraphStart);
      ReadAlignment(closing);
      break;
    case tBr: Break(kLineBreak); break;
    case tPre:
      pre_ = !closing;
      Change(sFont, closing, fixed_);
      Change(sSize, closing, 2);
      break;
    case tA:
      if (!closing) {
        linkAddress_.clear();
        linkLabel_.clear();
        if (const std::string* href = params_.Find("href")) linkAddress_ = *href;
        // Asked before the mode changes, as it records where the link was opened. A link in the
        // title or head is then not inserted.
        linkInText_ = TextMode();
        Change(sMode, false, kLinkMode);
      } else {
        // Must precede the change of mode, or Hyperlink would find no open link.
        Hyperlink();
        Change(sMode, true, 0);
      }
      break;
    case tBody:
    case tTitle:
    case tHead: {
      const int32_t mode = tag == tBody ? kTextMode : tag == tTitle ? kTitleMode : kHeadMode;
      // Text in title and head is discarded, and body switches the document back to receiving it.
      Change(sMode, closing, mode);
      int32_t font = font_, color = color_;
      if (!closing) {
        QZWriteFontTable* fonts = document_->GetFontTable();
        const std::string* face = params_.Find("basefont");
        if (face != nullptr && !face->empty() && fonts != nullptr) font = fonts->GetFontIndex(AnsiUnits(*face));
        if (const std::string* text = params_.Find("text")) color = ParseColor(*text);
      }
      Change(sFont, closing, font);
      Change(sColor, closing, color);
      break;
    }
    case tBlockquote:
      Break(closing ? kBlockEnd : kBlockStart);
      ChangeLevel(sLeft, closing, left_ + 1);
      ChangeLevel(sRight, closing, right_ + 1);
      break;
    case tDiv:
      Break(closing ? kBlockEnd : kBlockStart);
      ReadAlignment(closing);
      break;
    case tFont: {
      int32_t size = sizeIndex_, font = font_, color = color_;
      if (!closing) {
        if (const std::string* value = params_.Find("size")) {
          const int32_t n = IntegerOf(*value);
          // A sign makes the size relative to the current one: "+1" at index 3 gives 4, and "-1"
          // is already negative, so adding serves both. Without a sign the number is the index
          // itself.
          if (!value->empty() && ((*value)[0] == '+' || (*value)[0] == '-')) size += n;
          else if (!value->empty()) size = n;
        }
        QZWriteFontTable* fonts = document_->GetFontTable();
        const std::string* face = params_.Find("face");
        if (face != nullptr && !face->empty() && fonts != nullptr) font = fonts->GetFontIndex(AnsiUnits(*face));
        if (const std::string* value = params_.Find("color")) color = ParseColor(*value);
      }
      Change(sSize, closing, size);
      Change(sFont, closing, font);
      Change(sColor, closing, color);
      break;
    }
    case tB:
    case tStrong: Change(sBold, closing, 1); break;
    case tI:
    case tCite:
    case tEm: Change(sItalic, closing, 1); break;
    case tU:
    case tIns: Change(sUnderline, closing, 1); break;
    case tS:
    case tStrike:
    case tDel: Change(sStrike, closing, 1); break;
    case tSup: Change(sVertical, closing, 1); break;
    case tSub: Change(sVertical, closing, 2); break;
    case tSmall: Change(sSize, closing, 2); break;
    case tBig: Change(sSize, closing, 4); break;
    case tTt:
    case tCode:
    case tSamp: Change(sFont, closing, fixed_); break;
    case tH1:
    case tH2:
    case tH3:
    case tH4:
    case tH5:
    case tH6:
      Break(closing ? kBlockEnd : kBlockStart);
      ReadAlignment(closing);
      Change(sBold, closing, 1);
      // Heading 1 gets index 6 and heading 6 gets index 1.
      Change(sSize, closing, 6 - (tag - tH1));
      break;
    case tAddress:
      Break(closing ? kBlockEnd : kBlockStart);
      Change(sItalic, closing, 1);
      break;
    case tUl:
    case tMenu:
    case tDir:
    case tOl:
      Break(closing ? kBlockEnd : kBlockStart);
      if (!closing) {
        // Kind and counter are saved before they are reset, so an outer list goes on with its own
        // numbering after a nested one.
        Push(sListKind);
        Push(sListCounter);
        listCounter_ = 1;
        listKind_ = tag == tOl ? 4 : 1;
        ReadListType();
      } else {
        Pop(sListKind);
        Pop(sListCounter);
      }
      ChangeLevel(sLeft, closing, left_ + 1.5);
      break;
    case tLi:
      if (!closing) ListItem();
      break;
    case tDl:
      Break(closing ? kParagraphEnd : kParagraphStart);
      // Pushes the level unchanged. dt and dd set their indent on the text without touching left_,
      // and the closing tag's Apply puts the real indent back.
      ChangeLevel(sLeft, closing, left_);
      break;
    case tDt:
    case tDd:
      if (!closing) {
        Break(kLineBreak);
        if (TextMode()) (void)Text()->SetProperty(qzattr::kLeftIndent, Pixels(left_ + (tag == tDd ? 1 : 0)));
      }
      break;
    case tHr:
      if (!closing) Rule();
      break;
    case tTable: {
      Break(closing ? kBlockEnd : kBlockStart);
      // Cells start with plain formatting whatever surrounds the table; the closing tag brings the
      // outer values back.
      Change(sBold, closing, 0);
      Change(sItalic, closing, 0);
      Change(sUnderline, closing, 0);
      Change(sStrike, closing, 0);
      Change(sVertical, closing, 0);
      Change(sSize, closing, 3);
      Change(sFont, closing, proportional_);
      int32_t back = back_;
      if (!closing)
        if (const std::string* value = params_.Find("bgcolor")) back = ParseColor(*value);
      Change(sBack, closing, back);
      break;
    }
    case tTr:
      // Each row becomes a line of its own. Between a closing and an opening row tag the second
      // break is merely recorded.
      Break(kLineBreak);
      if (!closing) {
        CellBackground();
        rowOpen_ = true;
      }
      break;
    case tTd:
    case tTh:
      if (!closing) {
        // Cells are separated by tabs. rowOpen_ marks a row that has no cell yet, so its first
        // cell gets no tab in front.
        if (!rowOpen_ && TextMode()) {
          (void)Text()->InsertTab();
          CollapseToEnd(Text());
          // The tab counts as text, so a row of several empty cells still ends in a line break.
          lastBreak_ = 1;
        }
        CellBackground();
        // Set on the text without changing bold_, so a header cell needs no closing tag; the next
        // cell or the end of the table sets it anew.
        if (TextMode()) (void)Text()->SetProperty(qzattr::kBold, tag == tTh ? 1 : 0);
        rowOpen_ = false;
      }
      break;
    case tImg: Picture(); break;
    // What stands between these tags is not page text and is read past as raw bytes, so a '<'
    // inside a script starts no tag.
    case tScript: SkipUntil("</script>"); break;
    case tApplet: SkipUntil("</applet>"); break;
    case tOption: SkipUntil("</option>"); break;
    case tSelect: SkipUntil("</select>"); break;
    case tUnknown: break;
  }
}
