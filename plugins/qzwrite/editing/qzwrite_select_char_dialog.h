// QZWriteSelectCharDialog: one character of a font chosen on the form
// "wrSpecialChar". The grid of the codes 32 to 255 (QZWriteCharDisplayer,
// 32 cells of 18 x 18 pixels by 7 rows) sits in the user object "usrChar";
// "droFont" changes the font unless it is fixed (a bullet's "Wingdings"),
// "vAsciiCode" shows the chosen code. A double click in the grid accepts.
// Characters come in and go out as UTF-16 units; the grid holds codes of
// the Mac character set.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/host/vdial_qz.h"
#include "framework/views/frames/vframe.h"

class QZWriteSelectCharDialog;
class VStringArray;

class QZWriteCharDisplayer : public VFrame {
 public:
  QZWriteCharDisplayer(VView* parent, QZWriteSelectCharDialog* dialog, const std::u16string& font, uint8_t code);

  uint8_t GetCode() const { return code_; }
  void SetFontName(const std::u16string& font);
  // The code of the cell under (x, y) of the frame; false on a grid line's
  // outer edge or outside the cells.
  static bool CodeAt(int32_t x, int32_t y, uint8_t* code);

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;

 private:
  QZWriteSelectCharDialog* dialog_;
  std::u16string font_;
  uint8_t code_;
};

class QZWriteSelectCharDialog : public VDialQZ {
 public:
  // fonts: the names "droFont" offers (not owned; null: none offered).
  QZWriteSelectCharDialog(VDialogOwner* area, const std::u16string& font, char16_t character, bool fixedFont,
                          const VStringArray* fonts);

  char16_t GetCharacter() const;
  const std::u16string& GetFontName() const { return font_; }
  void GetFontName(std::u16string* name) const { *name = font_; }
  uint8_t GetCode() const { return code_; }
  // Between the Mac character set and UTF-16 (the converter's tables; the
  // ASCII range without them).
  static uint8_t MacCode(char16_t character);
  static char16_t UnitOfMacCode(uint8_t code);

  // The grid's choice (from its mouse press).
  void GridChose(uint8_t code, bool accept);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  VDialogArea* CreateAreaObject(const char* objectName) override;

 private:
  std::u16string font_;
  uint8_t code_;
  bool fixedFont_;
  const VStringArray* fonts_;
  QZWriteCharDisplayer* grid_ = nullptr;
};
