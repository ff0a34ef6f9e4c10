// The readable summaries of attributes and tab stops that the style sheet
// and paragraph dialogs show, in the plug-in's words.
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/framework.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_params_layout.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

namespace {

// String lists counted from the plug-in's base.
constexpr int16_t kQZDescNames = 1, kQZDescUnderlines = 9, kQZDescWords = 10, kQZDescAlignments = 13,
                  kQZDescColours = 17, kQZDescBorders = 18, kQZDescBullets = 21;

// The fixed palette and its items in the colour names' list (-1: none).
constexpr int32_t kQZDescPalette[18] = {-1,       0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, 0x000000,
                                        0x0000FF, 0x0099FF, 0x00E6FF, 0x19CC00, 0xFF9933, 0xFF00CC,
                                        0xB3B3FF, 0xA6D9FF, 0xCCFFFF, 0xB3FFB3, 0xFFE6B3, 0xFFC0FF};

void QZDescAppend(VString* text, const VString* part) {
  for (int32_t i = 1; i <= part->GetLength(); ++i) text->AppendUniChar(part->GetUniChar(i));
}
void QZDescAppendItem(VString* text, int16_t list, int32_t item) {
  VUniString part;
  QZWriteListItem(list, int16_t(item), &part);
  QZDescAppend(text, &part);
}
void QZDescAppendAscii(VString* text, const char* ascii) {
  for (const char* c = ascii; *c != 0; ++c) text->AppendUniChar(char16_t(uint8_t(*c)));
}

// A number with one decimal (none for whole), the system's separator.
void QZDescAppendNumber(VString* text, double value, bool whole) {
  char digits[48];
  std::snprintf(digits, sizeof digits, whole ? "%.0f" : "%.1f", value);
  const char16_t separator = gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
  for (const char* c = digits; *c != 0; ++c) text->AppendUniChar(*c == '.' ? separator : char16_t(uint8_t(*c)));
}

// A length in the document's unit as its display format shows it: the
// number, then what the format holds after its digits (the unit's name).
void QZDescAppendLength(VString* text, const QZWriteDocument* document, int32_t pixels) {
  const QZWriteDocParams& params = document->Params();
  VUniString format;
  params.UnitFormat(&format, QZWriteTextResources(), QZWriteTextListBase());
  int32_t digitsEnd = 0;
  for (int32_t i = 1; i <= format.GetLength(); ++i)
    if (format.GetUniChar(i) == u'0') digitsEnd = i;
  QZDescAppendNumber(text, params.PixelsToUnits(pixels), params.unit_ == 2);
  for (int32_t i = digitsEnd + 1; i <= format.GetLength(); ++i) text->AppendUniChar(format.GetUniChar(i));
}

// One attribute's entry; false when it gives none.
bool QZDescEntry(const QZWriteDocument* document, int16_t code, int32_t v, VString* entry) {
  entry->Empty(false);
  const auto name = [&] { QZDescAppendItem(entry, kQZDescNames, code + 1); };
  const auto negated = [&](int32_t item) {
    QZDescAppendItem(entry, kQZDescWords, item);
    name();
  };
  switch (code) {
    case 0: case 1: case 2: case 3:
      if (v == 0) negated(3); else name();
      return true;
    case 41: case 42: case 43: case 44:
      if (v == 0) negated(4); else name();
      return true;
    case 4: QZDescAppendItem(entry, kQZDescUnderlines, v + 1); return true;
    case 5:
      if (v == 0) negated(3); else QZDescAppendItem(entry, kQZDescWords, v == 1 ? 9 : 10);
      return true;
    case 6:
      if (v == 0) negated(3); else QZDescAppendItem(entry, kQZDescWords, v == 1 ? 8 : 7);
      return true;
    case 32: QZDescAppendItem(entry, kQZDescAlignments, v + 1); return true;
    case 7: {
      name();
      QZDescAppendAscii(entry, ": ");
      std::u16string font;
      bool installed = false;
      if (document->GetFontTable() != nullptr) document->GetFontTable()->GetFontName(v, &font, &installed);
      for (char16_t c : font) entry->AppendUniChar(c);
      return true;
    }
    case 8: {
      name();
      QZDescAppendAscii(entry, ": ");
      QZDescAppendAscii(entry, std::to_string(v).c_str());
      return true;
    }
    case 45: return false;
    default: break;
  }
  VUniString value;
  if ((code >= 9 && code <= 13) || code == 38 || code == 39) {
    int32_t item = 0;
    for (int32_t i = 0; i < 18 && item == 0; ++i)
      if (kQZDescPalette[i] == v) item = i + 1;
    if (item == 0) return false;
    QZWriteListItem(kQZDescColours, int16_t(item), &value);
  } else if (code == 33) {
    QZDescAppendNumber(&value, v * 0.1, false);
  } else if (code == 34) {
    const char bullets[] = {0, 'l', 'm', 'n', 'o', 'u', 'v'};
    const int32_t items[] = {1, 4, 5, 2, 3, 6, 7};
    int32_t item = 0;
    for (int32_t i = 0; i < 7 && item == 0; ++i)
      if (v == bullets[i]) item = items[i];
    if (item != 0) QZWriteListItem(kQZDescBullets, int16_t(item), &value);
    else value.AppendUniChar(char16_t(v));
  } else if (code >= 35 && code <= 37) {
    QZDescAppendLength(&value, document, v);
  } else if (code == 40) {
    QZWriteListItem(kQZDescBorders, int16_t(v + 1), &value);
  } else if (code == qzattr::kStyleSheet) {
    // The style sheet's name; its number when the document has no such sheet.
    const std::u16string sheetName =
        QZWriteStyleSheet::GetName(document->GetChunks(), int16_t(v));
    if (sheetName.empty()) QZDescAppendAscii(&value, std::to_string(v).c_str());
    for (char16_t c : sheetName) value.AppendUniChar(c);
  } else {
    QZDescAppendAscii(&value, std::to_string(v).c_str());
  }
  name();
  QZDescAppendItem(entry, kQZDescWords, 5);
  QZDescAppend(entry, &value);
  return true;
}

}  // namespace

void QZWriteProperties::Describe(const QZWriteDocument* document, const QZWritePropertiesStates& states,
                                 VString* text) const {
  bool character = false, paragraph = false, firstInGroup = true;
  for (int16_t code = 0; code <= 45; ++code) {
    if (code == 14 || (code >= 16 && code <= 31) || states.Get(code) != 1) continue;
    if (code < 32 && !character) {
      character = true;
      text->Empty(false);
      QZDescAppendItem(text, kQZDescWords, 18);
      text->AppendUniChar(13);
      firstInGroup = true;
    } else if (code >= 32 && !paragraph) {
      paragraph = true;
      if (character) text->AppendUniChar(13);
      QZDescAppendItem(text, kQZDescWords, 19);
      text->AppendUniChar(13);
      firstInGroup = true;
    }
    VUniString entry;
    if (!QZDescEntry(document, code, Get(code), &entry)) continue;
    if (!firstInGroup) QZDescAppendItem(text, kQZDescWords, 6);
    QZDescAppend(text, &entry);
    firstInGroup = false;
  }
}

void QZWriteTabs::Describe(const QZWriteDocument* document, VString* text) const {
  text->Empty(false);
  if (count_ == 0) return;
  QZDescAppendItem(text, kQZDescWords, 20);
  text->AppendUniChar(13);
  for (int32_t i = 0; i < count_; ++i) {
    const uint32_t stop = stops_[i];
    if (i > 0) QZDescAppendItem(text, kQZDescWords, 6);
    QZDescAppendItem(text, kQZDescWords, 15);
    QZDescAppendItem(text, kQZDescWords, 5);
    QZDescAppendLength(text, document, TabPosition(stop));
    QZDescAppendItem(text, kQZDescWords, 6);
    QZDescAppendItem(text, kQZDescWords, 20 + TabKind(stop));
    if (TabLeader(stop) != 0) {
      QZDescAppendItem(text, kQZDescWords, 6);
      QZDescAppendItem(text, kQZDescWords, 16);
      QZDescAppendItem(text, kQZDescWords, 5);
      text->AppendUniChar(char16_t(TabLeader(stop)));
    }
  }
}

void QZWriteStyleSheet::Describe(const QZWriteDocument* document, VString* text) const {
  // A character style sets codes 0 to 13 and its number, nothing else.
  QZWritePropertiesStates sets(false);
  sets.Assign(states_);
  if (!AppliesToParagraphs())
    for (int16_t code = 0; code <= qzattr::kTabChange; ++code)
      if (code > 13 && code != qzattr::kStyleSheet) sets.SetState(code, 0);
  text->Empty(false);
  attributes_.Describe(document, sets, text);
  if (sets.Get(qzattr::kTabChange) == 0) return;
  VUniString stops;
  tabs_.Describe(document, &stops);
  if (text->GetLength() > 0 && stops.GetLength() > 0) text->AppendUniChar(13);
  QZDescAppend(text, &stops);
}

VPicture* QZWriteProperties::MakePreview(const QZWriteDocument* document, const QZWritePropertiesStates& states,
                                         int32_t kind, int32_t width) const {
  QZWriteEngine engine(128);
  QZWriteParamsLayout layout(&document->Params());
  // Laid out as wide as a header: the whole text width.
  QZWriteLines lines(&layout, &engine, 1, 8);
  VMeasuringPort measuring;
  QZWriteFont measurer(&measuring, document->GetFontTable());
  const int32_t textWidth = document->Params().GetColumnWidth(true);

  VUniString sample;
  QZWriteListItem(kQZDescWords, int16_t(kind != 0 ? 2 : 1), &sample);
  const auto type = [&] {
    for (int32_t i = 1; i <= sample.GetLength(); ++i)
      if (engine.InsertChar(sample.GetUniChar(i)) != 0) return false;
    return true;
  };
  int16_t first = 0, last = 31;
  if (kind == 0) {
    if (!type()) return nullptr;
    engine.SelectAll();
    (void)engine.SetProperty(qzattr::kRightIndent, textWidth - width + 20);
  } else {
    // Grey samples above and below the one that shows the attributes.
    int32_t middleStart = 0, middleEnd = 0;
    for (int32_t copy = 0; copy < 3; ++copy) {
      const int32_t start = engine.GetLength();
      if (!type()) return nullptr;
      const int32_t end = engine.GetLength();
      if (copy < 2 && engine.InsertParagraphEnd() != 0) return nullptr;
      if (copy == 1) {
        middleStart = start;
        middleEnd = end;
      } else {
        engine.SetSelection(start, end);
        (void)engine.SetProperty(qzattr::kColor, 0x999999);
        engine.SetSelection(engine.GetLength(), engine.GetLength());
      }
    }
    engine.SetSelection(middleStart, middleEnd);
    first = kind == 1 ? 32 : 0;
    last = kind == 1 ? 37 : 63;
  }
  for (int16_t code = first; code <= last; ++code)
    if (states.Get(code) == 1) (void)engine.SetProperty(code, Get(code));
  lines.Rebuild(&measurer);

  const int32_t pictureWidth = kind == 0 ? width : textWidth + 20;
  const int32_t pictureHeight = lines.GetTotalHeight() + 20;
  if (pictureWidth <= 0 || pictureHeight <= 0) return nullptr;
  VMetafilePort port(nullptr, 0, 0, pictureWidth, pictureHeight, true);
  if (!port.IsRecording()) return nullptr;
  QZWriteFont drawing(&port, document->GetFontTable());
  const int32_t left = kind == 0 ? 10 : 30;
  int32_t start = 0, top = 10;
  for (int32_t i = 0; i < lines.GetCount(); ++i) {
    const QZWriteLineRecord& record = lines.LockRecords()[i];
    lines.DrawLine(&drawing, start, i, left, top, textWidth, false);
    start += record.Size;
    top += record.Height;
  }
  return port.MakePicture();
}
