// The sheet as SYLK text: the head (the ID record, the number format
// pictures, the plug-in's fixed lines, the fonts), then a C record per
// cell that has a value, with an F record before dates and times, and the
// E record. Lines end with CR LF; the text is in the Windows character
// set. Dates are day numbers from 1 January 1900 (day 1), counting
// 29 February 1900 as other programs of the format do.
// The reader places such a text at an offset (cx_sylk_import.cpp).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/real_text.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vvalue.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_exchange.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

constexpr int16_t kFormatPictures = 12261;
constexpr int16_t kExportFunctionNames = 12258;
constexpr int16_t kFixedBlock = 12000;
// The 17th picture holds two semicolons that the format would read as
// field ends.
constexpr int16_t kQuotedPicture = 17;
constexpr int16_t kDateFormatForOldDates = 7;
// A date or time format n is written as picture n + 18: format 1 as 19 and format 17 as 35, the
// same numbers the two defaults below name.
constexpr int32_t kPictureOffset = 18;
constexpr int32_t kDefaultTimePicture = 35;
constexpr int32_t kDefaultDatePicture = 19;

// Four bytes are allowed for each character, plus a few spare. A null or empty text, or a negative
// count from the conversion, gives an empty result.
std::string Bytes(const VString* text) {
  if (!text || text->GetLength() == 0) return {};
  std::vector<char> buffer(size_t(text->GetLength()) * 4 + 4);
  const int32_t n = text->GetTextBytes(buffer.data(), int32_t(buffer.size()), kCharSetAnsi);
  return std::string(buffer.data(), size_t(std::max(n, 0)));
}

std::string Bytes(const std::u16string& text) {
  VUniString copy;
  for (char16_t c : text) copy.AppendUniChar(c);
  return Bytes(&copy);
}

// Above 0, significant limits the digits printed. With 0 the number goes through RealToText, whose
// buffer starts with a length byte, so the text begins one byte in.
std::string RealText(double number, int32_t significant) {
  if (significant > 0) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", significant, number);
    return buffer;
  }
  uint8_t buffer[kRealTextBytes] = {};
  RealToText(&number, buffer, 1);
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

// ";" doubled, CR as ESC, space, ":".
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A single semicolon ends a field and a CR ends a record, so neither may stand bare inside a
    // value: a;b goes out as a;;b.
    if (c == ';') out += ";;";
    else if (c == '\r') out += "\x1B :";
    else out += c;
  }
  return out;
}

}  // namespace

// Gathers the text in memory and puts it into the stream in a single call, so nothing reaches the
// stream while cells are still being read.
void CXDocument::ExportSylk(VStream* stream, bool selectionOnly) {
  std::string out = "ID;PQZVIEW;N;E\r\n";
  out += "P;PGeneral\r\n";
  // The list has no stored count: the first empty picture ends it, so a gap would cut off the
  // pictures after it.
  for (int16_t item = 1;; ++item) {
    VStr<255> picture;
    PluginString(kFormatPictures, item, &picture);
    if (picture.GetLength() == 0) break;
    std::string text = Bytes(&picture);
    if (item == kQuotedPicture) {
      // Each of the first two semicolons closes the quotes, is doubled and opens them again: a;b;c
      // becomes "a";;"b";;"c".
      std::string quoted = "\"";
      int32_t replaced = 0;
      for (char c : text) {
        if (c == ';' && replaced < 2) {
          quoted += "\";;\"";
          ++replaced;
        } else {
          quoted += c;
        }
      }
      text = quoted + "\"";
    }
    out += "P;P" + text + "\r\n";
  }
  // The document's own formats come after the fixed list. F records name a picture by its place,
  // so one added earlier would shift the numbers behind it.
  for (int32_t i = 0; i < formats_.Count(); ++i) {
    VStr<63> picture;
    formats_.TextOf(formats_.IdAt(i), &picture);
    out += "P;P" + Bytes(&picture) + "\r\n";
  }
  VResFile* file = package_ ? package_->GetResFile() : nullptr;
  if (Handle fixed = file ? file->GetResource(FourCC("SYLK"), kFixedBlock, nullptr) : nullptr) {
    const int32_t size = file->GetResourceSize(fixed);
    const auto* bytes = static_cast<const char*>(file->LockResourceData(fixed));
    // The lines are copied before the handle is unlocked and released, because the pointer belongs
    // to the locked data.
    const std::string lines(bytes, size_t(std::max(size, 0)));
    file->UnlockResourceData(fixed);
    file->ReleaseResourceHandle(fixed);
    size_t start = 0;
    while (start < lines.size()) {
      // A last line without a CR is kept as well: it runs to the end of the data.
      size_t end = lines.find('\r', start);
      if (end == std::string::npos) end = lines.size();
      out += lines.substr(start, end - start) + "\r\n";
      start = end + 1;
    }
  }
  for (int32_t i = 0; i < fonts_.Count(); ++i) {
    VStr<63> name;
    fonts_.TextOf(fonts_.IdAt(i), &name);
    out += "P;F" + Bytes(&name) + "\r\n";
  }

  std::vector<CXRange> ranges;
  if (selectionOnly) {
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      // A selected range can reach past the sheet's last column or row, so it is cut to the
      // sheet's size.
      ranges.push_back(CXRange{range->left, range->top, std::min(range->right, GetColumnCount()),
                               std::min(range->bottom, GetRowCount())});
    }
  }
  // Also reached with selectionOnly when nothing is selected; the used part of the sheet is
  // written then.
  if (ranges.empty()) {
    int32_t lastColumn = 0, lastRow = 0;
    if (!GetUsedExtent(&lastColumn, &lastRow, nullptr)) {
      stream->PutBytes(out.data(), int32_t(out.size()));
      return;
    }
    ranges.push_back(CXRange{1, 1, lastColumn, lastRow});
  }

  // The position last written. A coordinate that has not changed is left out, so cells (2,3) and
  // (3,3) give ;X2;Y3 and then ;X3. Starting at 0 makes the first cell state both.
  int32_t lastColumn = 0, lastRow = 0;
  for (const CXRange& range : ranges) {
    // Row by row: the cells of each row in column order.
    std::vector<std::pair<int32_t, int32_t>> cells;
    CXCellIterator iterator(this, &range);
    int32_t c = 0, r = 0;
    while (iterator.Next(&c, &r)) cells.emplace_back(r, c);
    // The pairs hold the row first, so the plain order of pairs is row by row.
    std::sort(cells.begin(), cells.end());
    for (const auto& [row, column] : cells) {
      std::unique_ptr<VValue> value(GetCellValue(column, row));
      if (!value) continue;
      std::string at;
      if (column != lastColumn) at += ";X" + std::to_string(column);
      if (row != lastRow) at += ";Y" + std::to_string(row);
      CXCellAttributes attributes;
      ResolveAttributes(&attributes, column, row, true);
      const int16_t format = attributes.formats.dateTime;
      const bool formatted = format != 0 && format != kCXIdUndefined;
      std::string line;
      switch (value->GetValueKind()) {
        case kValueKindBoolean: line = "C" + at + ";K" + (value->GetBoolean() ? "TRUE" : "FALSE"); break;
        case kValueKindReal: line = "C" + at + ";K" + RealText(value->GetReal(), 0); break;
        case kValueKindLong8: line = "C" + at + ";K" + std::to_string(value->GetLong8()); break;
        case kValueKindTime: {
          const int32_t picture = formatted ? format + kPictureOffset : kDefaultTimePicture;
          out += "F;P" + std::to_string(picture) + at + "\r\n";
          // The F record above has already moved the position, so this C record gives none.
          // Seconds become a fraction of a day: 43200 gives 0.5.
          line = "C;K" + RealText(double(value->GetTime()) / 86400.0, 14);
          break;
        }
        case kValueKindDate: {
          VDateRecord date{};
          value->GetDate(&date);
          int32_t day = 0;
          if (CXSylkDayNumber(date, &day)) {
            const int32_t picture = formatted ? format + kPictureOffset : kDefaultDatePicture;
            out += "F;P" + std::to_string(picture) + at + "\r\n";
            line = "C;K" + std::to_string(day);
          } else {
            // A date without a day number goes out as quoted text. No F record precedes it, so the
            // C record carries the position itself.
            CXFormatIds ids;
            ids.dateTime = kDateFormatForOldDates;
            VStr<255> shown;
            ids.FormatDate(this, value.get(), &shown);
            line = "C" + at + ";K\"" + Escaped(Bytes(&shown)) + "\"";
          }
          break;
        }
        case kValueKindString: {
          VUniString text;
          value->GetString(&text, nullptr);
          line = "C" + at + ";K\"" + Escaped(Bytes(&text)) + "\"";
          break;
        }
        default: continue;
      }
      CXCell* cell = CellAt(column, row);
      if (cell && cell->IsFormula()) {
        std::u16string formula;
        static_cast<CXFormulaCell*>(cell)->FormulaText(&formula, this, column, row, true, kExportFunctionNames);
        // The formula's first character is dropped here; ImportSylkCell puts an equals sign in
        // front again. The formula follows the value, and the reader keeps the later of the two.
        if (!formula.empty()) line += ";E" + Escaped(Bytes(formula.substr(1)));
      }
      out += line + "\r\n";
      // Updated only once a record is written; a cell passed over above must leave the position as
      // the reader will know it.
      lastColumn = column;
      lastRow = row;
    }
  }
  out += "E\r\n";
  stream->PutBytes(out.data(), int32_t(out.size()));
}
