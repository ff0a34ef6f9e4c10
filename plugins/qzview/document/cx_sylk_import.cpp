// SYLK text read into the sheet at an offset: C records give values and
// formulas, F records formats, alignment, faces, borders and sizes, NN
// records cell names. Records of other kinds are passed over, as is a C
// record with a field the reader does not know. Coordinates saturate; a
// record past the last line the sheet can address is dropped.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vreal.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_border.h"
#include "plugins/qzview/model/cx_exchange.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "plugins/qzview/area/cx_plugin.h"

namespace {

constexpr int16_t kSylkNotSylk = 22;
constexpr int16_t kSylkTooManyLines = 64;
constexpr int16_t kSylkProducerNames = 12276;
// The same number that entry 15 of the list yields, so an unknown name is treated like that
// producer.
constexpr int32_t kSylkUnknownProducer = 8;

// Producer n (1 to 8) by the name after "P" in the ID record: entries
// 15, 13, ..., 1 of the producer list.
int32_t SylkProducer(const CXDocument* document, std::string idRecord) {
  // The record is taken by value, so cutting fields off it leaves the caller's line whole. The ID
  // kind is already gone, which makes this the first field after it.
  std::string field;
  CXSylkNextField(&idRecord, &field);
  if (field.size() < 1 || field[0] != 'P') return kSylkUnknownProducer;
  VUniString name;
  name.SetFromBytes(field.data(), 1, int32_t(field.size() - 1), kCharSetAnsi);
  for (int16_t entry = 15; entry >= 1; entry -= 2) {
    VStr<255> known;
    document->PluginString(kSylkProducerNames, entry, &known);
    // Names must agree in length and in each character, case included. A match at entry 5, for
    // example, gives producer 3.
    if (known.GetLength() == 0 || known.GetLength() != name.GetLength()) continue;
    bool same = true;
    for (int32_t i = 1; i <= name.GetLength() && same; ++i) same = known.GetUniChar(i) == name.GetUniChar(i);
    if (same) return (entry + 1) / 2;
  }
  return kSylkUnknownProducer;
}

// A quoted text loses its quotes (the same at both ends, or one leading
// quote); escapes become CR.
void SylkUnquote(std::string* text) {
  // The size test keeps a lone quote out of this branch; the next one removes it and leaves an
  // empty text. Escapes are turned only after the quotes are off.
  if (text->size() >= 2 && ((*text)[0] == '"' || (*text)[0] == '\'') && text->back() == (*text)[0])
    *text = text->substr(1, text->size() - 2);
  else if (!text->empty() && ((*text)[0] == '"' || (*text)[0] == '\''))
    text->erase(0, 1);
  CXSylkEscapesToBreaks(text);
}

bool SylkReal(const std::string& text, double* number) {
  if (text.empty()) return false;
  char* end = nullptr;
  *number = std::strtod(text.c_str(), &end);
  // The whole text must be a number: 12 passes, while 12a or a quoted "12" does not and stays text
  // for the caller. The number is written even when the answer is false.
  return end && *end == 0;
}

// n + offset, or -1 past the last line the sheet can address.
int32_t SylkLine(int32_t number, int32_t offset) {
  const int64_t at = int64_t(number) + offset;
  return at > kCXSylkLastLine ? -1 : int32_t(at);
}

}  // namespace

void CXDocument::ImportSylk(VStream* stream, int32_t columnOffset, int32_t rowOffset, bool applySettings,
                            bool prepareDocument) {
  // Reads from the stream's present position to its end. An empty rest is passed on as size 0 and
  // then refused for want of an ID record.
  const int32_t size = stream->GetSize() - stream->GetPosition();
  std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
  if (size > 0 && stream->ReadBytes(bytes.data(), size) != 0) RaiseError(kCXErrorFileFailed);
  ImportSylkBytes(bytes.data(), bytes.size(), columnOffset, rowOffset, applySettings, prepareDocument);
}

void CXDocument::ImportSylkBytes(const uint8_t* data, size_t size, int32_t columnOffset, int32_t rowOffset,
                                 bool applySettings, bool prepareDocument) {
  try {
    CXSylkLines lines(data, size);
    std::string line, kind, field;
    // Checked before anything is changed, so a text of another kind leaves the document as it was.
    if (!lines.Next(&line) || !CXSylkNextField(&line, &kind) || kind != "ID") RaiseError(kSylkNotSylk);
    const int32_t producer = SylkProducer(this, line);
    if (prepareDocument) {
      // The emptied sheet keeps its size, grown to what the text places
      // (records past the last line it can address are dropped).
      int32_t columns = GetColumnCount(), rows = GetRowCount();
      CXRange extent;
      // The extent already includes the offsets. The sheet is sized before any cell is read
      // because ImportSylkCell does not place cells beyond its edges.
      if (CXSylkScanExtent(data, size, columnOffset, rowOffset, &extent)) {
        columns = std::max(columns, std::min(extent.right, kCXSylkLastLine));
        rows = std::max(rows, std::min(extent.bottom, kCXSylkLastLine));
      }
      ClearDocument();
      SetColumnCount(columns, true);
      SetRowCount(rows, true);
      SetCurrentCellQuietly(1, 1);
    }

    // The current position, which carries over from record to record: a C or F record that gives
    // only X stays in the row of the one before. It starts at the first cell of the offset block.
    int32_t column = columnOffset + 1, row = rowOffset + 1;
    std::vector<CXSylkFont> fonts;
    while (lines.Next(&line)) {
      if (!CXSylkNextField(&line, &kind)) continue;
      if (kind == "E") break;
      if (kind == "C") {
        std::string value;
        bool formula = false, given = false, dropped = false;
        // Work on copies of the current position; fields not given keep the old coordinate.
        int32_t c = column, r = row;
        while (!line.empty() && !dropped) {
          CXSylkNextField(&line, &field);
          const char letter = CXSylkFirstChar(&field);
          if (letter == 'X') c = SylkLine(CXSylkLeadingNumber(&field), columnOffset);
          else if (letter == 'Y') r = SylkLine(CXSylkLeadingNumber(&field), rowOffset);
          else if (letter == 'K' || letter == 'E') {
            CXSylkUndoubleSemicolons(&field);
            // The later of K and E wins. A record with a value and then a formula, as ExportSylk
            // writes it, is therefore read as the formula, which brings its own value.
            value = field, formula = letter == 'E', given = true;
          } else {
            dropped = true;
          }
        }
        // The position moves even when the record itself is dropped or has no value, because later
        // records may rely on it. A coordinate of -1 likewise stays until a new one is given.
        column = c, row = r;
        if (dropped || !given || column < 1 || row < 1) continue;
        ImportSylkCell(column, row, columnOffset, rowOffset, value, formula);
      } else if (kind == "F") {
        ImportSylkFormat(&line, columnOffset, rowOffset, applySettings, producer, fonts, &column, &row);
      } else if (kind == "P") {
        // A font entry starts at its name; pictures are not read.
        bool started = false;
        // Colour, size and style fields apply to the entry that this record's name field added, so
        // they count only once started is set. Any other first field ends the record, which is how
        // picture entries are passed over.
        while (!line.empty()) {
          CXSylkNextField(&line, &field);
          const char letter = CXSylkFirstChar(&field);
          if (letter == 'E' || letter == 'F') {
            if (started) continue;
            CXSylkUndoubleSemicolons(&field);
            // Entries are kept in the order of the text, since F records name a font by its place,
            // counting from 1.
            fonts.push_back(CXSylkFont{field, 0, 0, 0});
            started = true;
          } else if (!started) {
            break;
          } else if (letter == 'L') {
            fonts.back().colour = CXExchangePaletteColour(CXSylkLeadingNumber(&field));
          } else if (letter == 'M') {
            // Sizes come in twentieths of a point: M200 gives 10.
            fonts.back().size = CXSylkLeadingNumber(&field) / 20;
          } else if (letter == 'S') {
            fonts.back().style = CXSylkStyleBits(field);
          }
        }
      } else if (kind == "O") {
        while (!line.empty()) {
          CXSylkNextField(&line, &field);
          const char letter = CXSylkFirstChar(&field);
          if (letter == 'F' && area_) area_->ShowEntryBar(false);
        }
      } else if (kind == "NN") {
        std::string name;
        int32_t nameRow = 0, nameColumn = 0;
        while (!line.empty()) {
          CXSylkNextField(&line, &field);
          const char letter = CXSylkFirstChar(&field);
          if (letter == 'N') {
            CXSylkUndoubleSemicolons(&field);
            name = field;
          } else if (letter == 'E' && CXSylkFirstChar(&field) == 'R') {
            // The reference is read as R, row, C, column: ER3C2 without offsets is row 3, column
            // 2. Whatever follows the column is ignored.
            nameRow = SylkLine(CXSylkLeadingNumber(&field), rowOffset);
            if (CXSylkFirstChar(&field) == 'C') nameColumn = SylkLine(CXSylkLeadingNumber(&field), columnOffset);
          }
        }
        // Both stay 0 when no reference was read and become -1 past the last line, so either case
        // adds no name.
        if (!name.empty() && nameRow > 0 && nameColumn > 0) {
          VUniString text;
          text.SetFromBytes(name.data(), 0, int32_t(name.size()), kCharSetAnsi);
          if (IsValidName(&text)) AddCellName(nameColumn, nameRow, &text);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    RaiseError(100);
  }
  SetModified();
  SetChanged();
}

void CXDocument::ImportSylkCell(int32_t column, int32_t row, int32_t columnOffset, int32_t rowOffset,
                                const std::string& text, bool formula) {
  // Cells past the sheet's size are not placed.
  if (column > GetColumnCount() || row > GetRowCount()) return;
  CXCell* cell = nullptr;
  if (formula) {
    // Owned here until it has been compiled, so an exception on the way does not leak the cell.
    auto made = std::make_unique<CXFormulaCell>();
    std::u16string source = u"=";
    VUniString wide;
    wide.SetFromBytes(text.data(), 0, int32_t(text.size()), kCharSetAnsi);
    for (int32_t i = 1; i <= wide.GetLength(); ++i) source += wide.GetUniChar(i);
    // A text that does not compile stays the cell's text, as typed ones do.
    (void)made->Compile(this, source, column, row, columnOffset, rowOffset, kCXSyntaxExchange);
    cell = made.release();
  } else {
    // The cell's present format decides how the value is read, so an F record that sets a date or
    // time format has to come before the C record it is meant for.
    CXCellAttributes attributes;
    ResolveAttributes(&attributes, column, row, true);
    const int16_t format = attributes.formats.dateTime;
    std::string value = text;
    VValue* made = nullptr;
    double number = 0;
    // Without a date or time format the order of tries is truth value, number, then text. Only the
    // bare words TRUE and FALSE count; a quoted one falls through to text.
    if (format == 0 || format == kCXIdUndefined) {
      if (value == "TRUE" || value == "FALSE") made = new VBoolean(uint8_t(value == "TRUE"));
      else if (SylkReal(value, &number)) made = new VReal(number);
    } else if (format >= 1 && format <= 16) {
      auto* date = new VDate();
      // The value is a day number. Any fraction is cut off, and numbers below 1 are raised to day
      // 1.
      date->SetDate(CXSylkDateOfDay(std::max(1, std::atoi(value.c_str()))));
      made = date;
    } else if (SylkReal(value, &number)) {
      // The remaining formats take the value as a fraction of a day and round it to the nearest
      // second: 0.333333 gives 28799.97 and so 28800. Negative fractions round the same way, away
      // from zero at the half.
      made = new VHour(int32_t(number * 86400.0 + (number >= 0 ? 0.5 : -0.5)));
    }
    // Reached when no other reading fitted, so each cell gets a value, be it only its own text.
    if (!made) {
      SylkUnquote(&value);
      auto* string = new VUniString();
      string->SetFromBytes(value.data(), 0, int32_t(value.size()), kCharSetAnsi);
      made = string;
    }
    cell = new CXValueCell(made);
  }
  CommitCellValue(column, row, cell);
}

void CXDocument::ImportSylkFormat(std::string* record, int32_t columnOffset, int32_t rowOffset, bool applySettings,
                                  int32_t producer, const std::vector<CXSylkFont>& fonts, int32_t* column,
                                  int32_t* row) {
  // A font of the text's list into a style: its name, size, colour and
  // faces (bold, italic, underline) on.
  auto takeFont = [this, &fonts](int32_t n, CXTextStyle* style, uint16_t addedBits) {
    // A number outside the list leaves the style untouched and answers false, so that callers can
    // fall back on the faces alone.
    if (n < 0 || n >= int32_t(fonts.size())) return false;
    const CXSylkFont& font = fonts[size_t(n)];
    VUniString name;
    name.SetFromBytes(font.name.data(), 0, int32_t(font.name.size()), kCharSetAnsi);
    // An id of 0 means the document does not know the font yet; it is added unless the name is
    // empty.
    int16_t id = fonts_.IdOf(&name);
    if (id == 0 && name.GetLength() > 0) id = fonts_.Add(&name);
    if (id != 0) style->fontId = id;
    if (font.size > 0) style->size = uint16_t(font.size);
    style->textColour.first = font.colour;
    const uint16_t bits = uint16_t(font.style | addedBits);
    // Each face is a pair of bits: 1 is on, 0 is off. A font entry states all three, so a face it
    // lacks is switched off: bits 5 set the first and third pair to 1 and the second to 0.
    uint16_t word = kCXStyleWordUndefined;
    word = uint16_t((word & ~0xC000) | ((bits & 1) ? 0x4000 : 0));
    word = uint16_t((word & ~0x3000) | ((bits & 2) ? 0x1000 : 0));
    word = uint16_t((word & ~0x0C00) | ((bits & 4) ? 0x0400 : 0));
    style->styleWord = word;
    return true;
  };
  // A SYLK colour index as the standard colour it names.
  auto standardColour = [](int32_t index) {
    const int16_t code = CXExchangeStyleCode(index);
    uint8_t red = 0, green = 0, blue = 0;
    GetStandardColorComponents(code, &red, &green, &blue);
    // Packed with red in the lowest byte, then green, then blue.
    return int32_t(red) | int32_t(green) << 8 | int32_t(blue) << 16;
  };
  std::string field;
  // Starts as the current cell, so a record without coordinates formats the cell the last record
  // left off at.
  CXRange target{*column, *row, *column, *row};
  bool targetGiven = false, formatGiven = false, dropped = false;
  CXCellAttributes attributes;
  CXBorderSet borders;
  bool bordered = false;
  int32_t rowHeight = -1;
  while (!record->empty()) {
    CXSylkNextField(record, &field);
    const char letter = CXSylkFirstChar(&field);
    switch (letter) {
      case 'X': {
        // Moves the caller's position as well as the target, so a C record that follows without X
        // or Y lands in this cell. ExportSylk relies on this for dates and times.
        const int32_t at = SylkLine(CXSylkLeadingNumber(&field), columnOffset);
        if (at < 1) dropped = true;
        *column = at, target.left = target.right = at, targetGiven = true;
        break;
      }
      case 'Y': {
        const int32_t at = SylkLine(CXSylkLeadingNumber(&field), rowOffset);
        if (at < 1) dropped = true;
        *row = at, target.top = target.bottom = at, targetGiven = true;
        break;
      }
      case 'C': {
        const int32_t at = SylkLine(CXSylkLeadingNumber(&field), columnOffset);
        if (at < 1) dropped = true;
        // A whole column: the target is cut to the sheet's size after the loop. Unlike X and Y,
        // this leaves the current position alone.
        target = CXRange{at, 1, at, kCXLastLine}, targetGiven = true;
        break;
      }
      case 'R': {
        const int32_t at = SylkLine(CXSylkLeadingNumber(&field), rowOffset);
        if (at < 1) dropped = true;
        target = CXRange{1, at, kCXLastLine, at}, targetGiven = true;
        break;
      }
      case 'G':
        if (applySettings) Display().horizontalLines = 0, Display().verticalLines = 0;
        break;
      case 'F': {
        // A field such as F$2R is read as kind $, 2 digits and alignment R, which gives numeric
        // format 14 and horizontal 3; with 0 digits the format would be 12.
        const char kind = CXSylkFirstChar(&field);
        const int32_t digits = CXSylkLeadingNumber(&field);
        const char align = CXSylkFirstChar(&field);
        attributes.formats.numeric = kind == '$' ? (digits == 0 ? 12 : 14) : kind == '%' ? 7 : kind == 'C' ? 6 : 0;
        attributes.horizontal = align == 'C' ? 2 : (align == 'G' || align == 'L') ? 1 : align == 'R' ? 3 : 0;
        formatGiven = true;
        break;
      }
      case 'P': {
        // Pictures in P records are not kept, so a number has meaning only through the tables for
        // these producers. For others the field is ignored.
        if (producer != 2 && producer != 3 && producer != 6 && producer != 7) break;
        const int32_t picture = CXSylkLeadingNumber(&field);
        const auto [numeric, date] =
            producer <= 3 ? CXExchangeTypeFormats(picture) : CXExchangeFormatCode(picture);
        // A picture without a counterpart answers 0 and must not wipe out what an earlier F field
        // in the record set.
        if (numeric != 0) attributes.formats.numeric = numeric;
        if (date != 0) attributes.formats.dateTime = date;
        formatGiven = formatGiven || numeric != 0 || date != 0;
        break;
      }
      case 'S': {
        uint16_t face = 0;
        int32_t fontNumber = -1;
        bool shaded = false;
        for (size_t i = 0; i < field.size(); ++i) {
          const char c = field[i];
          const CXBorderLine line = CurrentLine();
          if (c == 'B') borders.lines[CXBorderSet::kBottom] = line, bordered = true;
          else if (c == 'L') borders.lines[CXBorderSet::kLeft] = line, bordered = true;
          else if (c == 'R') borders.lines[CXBorderSet::kRight] = line, bordered = true;
          else if (c == 'T') borders.lines[CXBorderSet::kTop] = line, bordered = true;
          else if (c == 'S') shaded = true;
          else if (c == 'M') {
            // Digits after M belong to the font number and must not be read as faces. In M12B the
            // rest shrinks from 3 characters to 1, so i moves on by 2 and the loop continues at B.
            // The number counts from 1, hence the - 1.
            std::string rest = field.substr(i + 1);
            const size_t before = rest.size();
            fontNumber = CXSylkLeadingNumber(&rest) - 1;
            i += before - rest.size();
          } else {
            face |= CXSylkStyleBits(std::string(1, c));
          }
        }
        // Faces given by letters are added to those of the font entry. If the font number is not
        // in the list, only the letters count.
        if (fontNumber >= 0 && takeFont(fontNumber, &attributes.text, face)) {
          formatGiven = true;
        } else if (face & 7) {
          // Faces not named stay as they are: each pair is 2 (not given)
          // unless the letter set it on.
          uint16_t word = kCXStyleWordUndefined;
          if (face & 1) word = uint16_t((word & ~0xC000) | 0x4000);
          if (face & 2) word = uint16_t((word & ~0x3000) | 0x1000);
          if (face & 4) word = uint16_t((word & ~0x0C00) | 0x0400);
          attributes.text.styleWord = word;
          formatGiven = true;
        }
        if (shaded) {
          attributes.background.first = CXExchangePaletteColour(23);
          formatGiven = true;
        }
        break;
      }
      case 'D': {
        (void)CXSylkFirstChar(&field);
        (void)CXSylkLeadingNumber(&field);
        const char align = CXSylkFirstChar(&field);
        const int32_t width = CXSylkLeadingNumber(&field);
        if (!applySettings) break;
        defaults_[0].horizontal = align == 'C' ? 2 : align == 'R' ? 3 : 1;
        // The width counts characters, measured as the letter M in the default style. The product
        // is taken in 64 bits and capped so that it fits the 16-bit width.
        if (width >= 1) {
          VMeasuringPort port;
          CXApplyTextStyle(defaults_[0].text, this, &port, false, 0, true);
          VUniString letter;
          letter.SetCString("M", 1);
          SetColumnWidth(int16_t(std::min<int64_t>(int64_t(width) * int32_t(port.GetTextWidth(letter)), 32767)), 0,
                         false);
        }
        break;
      }
      case 'H':
        if (applySettings) ShowColumnHeaders(false, true), ShowRowHeaders(false, true);
        break;
      case 'L':
        if (applySettings) {
          const int32_t colour = standardColour(CXSylkLeadingNumber(&field));
          Display().horizontalColour = colour, Display().verticalColour = colour;
        }
        break;
      case 'N': {
        const int32_t number = CXSylkLeadingNumber(&field);
        (void)CXSylkFirstChar(&field);
        const int32_t size = CXSylkLeadingNumber(&field);
        if (!applySettings) break;
        // takeFont fills a copy, because only the font itself is wanted here; the entry's size,
        // colour and faces must not reach the defaults.
        CXTextStyle style = defaults_[0].text;
        if (takeFont(number - 1, &style, 0)) defaults_[0].text.fontId = style.fontId;
        if (size > 0) defaults_[0].text.size = uint16_t(std::min(size, 127));
        break;
      }
      case 'Z':
        if (applySettings) {
          const int32_t colour = standardColour(CXSylkLeadingNumber(&field));
          defaults_[0].text.textColour.first = colour, defaults_[0].text.zeroColour.first = colour;
        }
        break;
      case 'W': {
        const int32_t first = CXSylkLeadingNumber(&field);
        (void)CXSylkFirstChar(&field);
        const int32_t last = CXSylkLeadingNumber(&field);
        (void)CXSylkFirstChar(&field);
        const int32_t width = CXSylkLeadingNumber(&field);
        // Both column numbers and the width must be at least 1, and the span must not run
        // backwards; otherwise the field has no effect.
        if (!applySettings || first < 1 || last < first || width < 1) break;
        // Characters "0" of Arial 10 point.
        VUniString arial, zero;
        arial.SetCString("Arial", 1);
        zero.SetCString("0", 1);
        CXTextStyle style;
        style.fontId = fonts_.IdOf(&arial);
        if (style.fontId == 0) style.fontId = fonts_.Add(&arial);
        style.size = 10;
        style.styleWord = 0;
        VMeasuringPort port;
        CXApplyTextStyle(style, this, &port, false, 0, true);
        // With a zero 7 pixels wide, a width of 10 gives 70 pixels.
        const int32_t pixels = int32_t(std::min<int64_t>(int64_t(width) * int32_t(port.GetTextWidth(zero)), 32767));
        const int32_t from = SylkLine(first, columnOffset), to = SylkLine(last, columnOffset);
        if (from < 1 || to < 1) break;
        // Widths are set at once and not through the target, so they hold whatever the record's
        // other fields say. Columns beyond the sheet are skipped.
        for (int32_t at = from; at <= std::min(to, GetColumnCount()); ++at) SetColumnWidth(int16_t(pixels), at, false);
        break;
      }
      case 'M':
        rowHeight = CXSylkLeadingNumber(&field);
        break;
      default:
        break;
    }
  }
  // Tested only after all fields are read: without settings the record formats nothing, yet its X
  // and Y have to move the position for the records that follow.
  if (!applySettings || dropped) return;
  (void)targetGiven;
  target.right = std::min(target.right, GetColumnCount());
  target.bottom = std::min(target.bottom, GetRowCount());
  // Cutting a target that lies wholly outside the sheet leaves nothing to format.
  if (target.IsEmpty()) return;
  if (formatGiven) ApplyAttributesToRange(target, new CXSharedAttributes(attributes), true);
  if (bordered) store_.borders.ApplySet(target, borders);
  // A height counts only in a record that sets no format or border and covers one row. It comes in
  // twentieths of a point and is turned into pixels at 4 to 3: 300 gives 15 and then 20.
  if (rowHeight > 0 && !formatGiven && !bordered && target.top == target.bottom)
    SetRowHeight(int16_t(std::min(rowHeight / 20 * 4 / 3, 32767)), target.top, false);
}

// Answers 0 or an error code and lets no exception out, unlike the import functions it calls,
// which raise their errors.
int32_t CXDocument::PasteSylk(const uint8_t* data, size_t size, int32_t column, int32_t row, bool applySettings,
                              bool insertRows) {
  try {
    CXRange extent;
    // The offsets are one less than the target cell, so that position 1 of the text falls on that
    // cell.
    if (!CXSylkScanExtent(data, size, column - 1, row - 1, &extent)) RaiseError(kSylkNotSylk);
    // Saturated coordinates past the sheet's reach refuse the paste whole.
    if (int64_t(extent.right) > kCXSylkLastLine || int64_t(extent.bottom) > kCXSylkLastLine)
      RaiseError(kSylkTooManyLines);
    if (insertRows) {
      // Both ends belong to the extent: from row 5 to row 7 makes 3 rows.
      const int32_t count = extent.bottom - extent.top + 1;
      if (int64_t(row) + count > kCXSylkLastLine) RaiseError(kSylkTooManyLines);
      InsertLines(false, row, count);
    }
    // The test for linked rows works on the selection, so the block has to be selected before it;
    // the selection also marks the target block of the paste.
    SelectRange(VGridRange{extent.left, extent.top, extent.right, extent.bottom});
    // The cells of the linked block are the links'.
    if (SelectionCrossesLinkedRows()) RaiseError(kCXErrorInLinkedBlock);
    // The document is not prepared, so existing cells outside the text remain and the sheet does
    // not grow to fit.
    ImportSylkBytes(data, size, column - 1, row - 1, applySettings, false);
    // Comes last because the heights depend on the content just placed.
    if (GetRowsResizable()) GrowRowHeightsToContent();
    return 0;
  } catch (const CXLanguageErrorKind& error) {
    return error.code;
  } catch (...) {
    return 1;
  }
}
