/*
 * Draws a grid of character codes, turns mouse presses into a chosen code and keeps that choice in
 * step with the form's fields. The grid and the dialog each hold a copy of the code and the font:
 * a press changes the grid's copy first and then reaches the dialog through GridChose, while a
 * font picked on the form goes from ObjectHit down to the grid. UTF-16 is converted only at the
 * edges, on construction and in GetCharacter.
 */
#include "plugins/qzwrite/editing/qzwrite_select_char_dialog.h"

#include <cstring>

#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/plugin/vdialog_area_view.h"
#include "framework/views/port/vport.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwrite_char_grid {
// Seven rows of 32 codes starting at 32 end at 255, so a cell's code just fits a uint8_t; more
// rows would wrap round.
constexpr int32_t kCell = 18, kColumns = 32, kRows = 7, kFirstCode = 32;
constexpr int16_t kTextColour = 25, kChosenTextColour = 28, kChosenFill = 30, kLineColour = 5;
}  // namespace qzwrite_char_grid

QZWriteCharDisplayer::QZWriteCharDisplayer(VView* parent, QZWriteSelectCharDialog* dialog,
                                           const std::u16string& font, uint8_t code)
    : VFrame(parent), dialog_(dialog), font_(font), code_(code) {}

void QZWriteCharDisplayer::SetFontName(const std::u16string& font) {
  font_ = font;
  Invalidate(kInvalNative);
}

// Cells start at pixel 2 and end at 577 across and 127 down, hence the limits. An inner line
// counts with the cell to its left or above it. For (25, 40) the row is 38 / 18 = 2 and the column
// 23 / 18 = 1, giving 2 * 32 + 1 + 32 = 97. On false, code stays untouched.
bool QZWriteCharDisplayer::CodeAt(int32_t x, int32_t y, uint8_t* code) {
  using namespace qzwrite_char_grid;
  if (x <= 1 || x >= 578 || y <= 1 || y >= 128) return false;
  *code = uint8_t((y - 2) / kCell * kColumns + (x - 2) / kCell + kFirstCode);
  return true;
}

void QZWriteCharDisplayer::Draw(VPort* port) {
  using namespace qzwrite_char_grid;
  port->EraseRect(0, 0, width_ + 1, height_ + 1);
  port->SetTextColor(kTextColour);
  port->SetTextSize(9, 0);
  VUniString font = QZWriteMakeString(font_);
  port->SetFontName(&font);
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      const uint8_t code = uint8_t(kFirstCode + kColumns * row + column);
      const bool chosen = code == code_;
      if (chosen) {
        port->SetFillColor(kChosenFill);
        // The lines stand 18 pixels apart, so 17 fill a cell without touching them: the first cell
        // covers 2 to 18, between the lines at 1 and 19.
        port->PaintRect(2 + kCell * column, 2 + kCell * row, 17, 17);
        port->SetTextColor(kChosenTextColour);
      }
      const float width = port->MeasureText(&code, 1, 0);
      port->MoveTextTo(11 + kCell * column - width / 2, 15 + kCell * row, true);
      port->DrawChars(&code, 1, 0);
      if (chosen) port->SetTextColor(kTextColour);
    }
  }
  port->SetPenWidth(1);
  port->SetPenColor(kLineColour);
  for (int32_t k = 0; k <= kRows; ++k) port->DrawLine(1, 1 + kCell * k, 1 + kCell * kColumns, 1 + kCell * k);
  for (int32_t k = 0; k <= kColumns; ++k) port->DrawLine(1 + kCell * k, 1, 1 + kCell * k, 1 + kCell * kRows);
}

bool QZWriteCharDisplayer::MouseDown(VMouseEvent& event) {
  uint8_t code = 0;
  if (CodeAt(event.x, event.y, &code)) {
    code_ = code;
    Invalidate(kInvalNative);
    if (dialog_ != nullptr) dialog_->GridChose(code, event.GetClickCount() > 1);
  }
  return true;
}

QZWriteSelectCharDialog::QZWriteSelectCharDialog(VDialogOwner* area, const std::u16string& font, char16_t character,
                                                 bool fixedFont, const VStringArray* fonts)
    : VDialQZ(area, "wrSpecialChar"), font_(font), code_(MacCode(character)), fixedFont_(fixedFont), fonts_(fonts) {}

uint8_t QZWriteSelectCharDialog::MacCode(char16_t character) {
  if (character < 0x80) return uint8_t(character);
  if (gTextConverter == nullptr) return uint8_t(character <= 0xFF ? character : '?');
  const char16_t* source = &character;
  uint8_t out[4] = {};
  uint8_t* destination = out;
  // A failed conversion and one that wrote nothing both give '?'; of a longer result only the
  // first byte counts.
  if (!gTextConverter->ToMacFromUnicodeChar(source, destination, out + sizeof out) || destination == out) return '?';
  return out[0];
}

char16_t QZWriteSelectCharDialog::UnitOfMacCode(uint8_t code) {
  if (code < 0x80 || gTextConverter == nullptr) return code;
  const char16_t unit = gTextConverter->MacCharToUnicode(code);
  return unit != 0 ? unit : char16_t(code);
}

char16_t QZWriteSelectCharDialog::GetCharacter() const { return UnitOfMacCode(code_); }

bool QZWriteSelectCharDialog::PrepareDialog() {
  (void)SetObjectRoutine("usrChar", nullptr, 0);
  if (fonts_ != nullptr) {
    (void)SetTextArray("droFont", fonts_);
    int32_t item = 0;
    // Items count from 1, so item stays 0 when no name equals the font; the first of equal names
    // wins.
    for (int32_t i = 1; i <= fonts_->GetCount() && item == 0; ++i) {
      VStr<255> name;
      fonts_->GetString(&name, nullptr, i);
      if (QZWriteStringText(name) == font_) item = i;
    }
    (void)SetObjectLong("droFont", item);
  }
  (void)SetObjectLong("vAsciiCode", code_);
  return true;
}

bool QZWriteSelectCharDialog::LoadValues() {
  if (fixedFont_) {
    (void)SetObjectOption("Text1", 0);
    (void)SetObjectOption("droFont", 0);
  }
  return true;
}

VDialogArea* QZWriteSelectCharDialog::CreateAreaObject(const char* objectName) {
  if (std::strcmp(objectName, "usrChar") != 0) return nullptr;
  return new VDialogAreaView(
      this, objectName, false,
      [this](VView* parent) {
        // The dialog keeps this pointer only to reach the grid; the second callback clears it,
        // which is why ObjectHit tests it for null. The grid starts from the font and code current
        // at this moment.
        grid_ = new QZWriteCharDisplayer(parent, this, font_, code_);
        return grid_;
      },
      [this] { grid_ = nullptr; });
}

void QZWriteSelectCharDialog::GridChose(uint8_t code, bool accept) {
  code_ = code;
  (void)SetObjectLong("vAsciiCode", code_);
  if (accept) AcceptDialog();
}

void QZWriteSelectCharDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "droFont") == 0) {
    if (fixedFont_) return;
    VStr<255> text;
    GetObjectItemText("droFont", GetObjectLong("droFont"), &text);
    // An empty item text leaves the previous font in force, both here and in the grid.
    if (text.GetLength() == 0) return;
    font_ = QZWriteStringText(text);
    if (grid_ != nullptr) grid_->SetFontName(font_);
  } else if (std::strcmp(name, "usrChar") == 0) {
    if (grid_ != nullptr) code_ = grid_->GetCode();
    (void)SetObjectLong("vAsciiCode", code_);
  }
}
