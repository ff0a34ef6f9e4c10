// QZWriteFontDialog: the character attributes 0 to 13 of a selection, a
// style sheet or a search on the form "wrChooseFont", with a preview of
// sample text. It edits a working copy of the attributes and of their
// uniform flags; an attribute left mixed (state 0) is one the caller must
// not change. "butRevert" goes back to the given values, "butDefault" to a
// fresh record with everything uniform, "butNone" leaves everything mixed.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class QZWriteDocument;
class VStringArray;

class QZWriteFontDialog : public VDialQZ {
 public:
  // stringListBase: the number the plug-in's string lists count from (the
  // sizes are list + 124, the underline kinds list + 9).
  QZWriteFontDialog(VDialogOwner* area, QZWriteDocument* document, const QZWriteProperties& attributes,
                    const QZWritePropertiesStates& states, int16_t stringListBase);

  const QZWriteProperties& GetAttributes() const { return attributes_; }
  const QZWritePropertiesStates& GetStates() const { return states_; }

  // The system's font names, loaded the first time they are asked for;
  // null without a system object.
  static const VStringArray* SystemFonts();
  // The text "vFont" shows for a font name: names longer than 25
  // characters cut to 22 and a continuation mark.
  static std::u16string ShownFontName(const std::u16string& name);
  // The colour of a pop-up item and the item of a colour (0 mixed); the
  // pop-ups: 0 text, 1 background, 2 underline and strike-out, 3 shadow.
  static int32_t ItemColour(int32_t popup, int32_t item);
  static int32_t ColourItem(int32_t popup, int32_t colour);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void SetAttribute(int16_t code, int32_t value);
  void SetMixed(int16_t code) { states_.SetState(code, 0); }
  bool Uniform(int16_t code) const { return states_.Get(code) == 1; }
  void ShowFont();
  void ShowSize();
  void ShowPreview();
  // 1-based item of the font list holding the name, 0 when none.
  int32_t FontItem(const std::u16string& name) const;
  int32_t SizeItem(int32_t size);
  void ChooseFontName(const std::u16string& name);
  std::u16string FieldText(const char* name);
  void FontEntered();
  void SizeEntered();
  void ColourHit(int32_t popup, int16_t code, const char* object);

  QZWriteDocument* document_;
  QZWriteProperties attributes_, original_;
  QZWritePropertiesStates states_, originalStates_;
  const VStringArray* fonts_ = nullptr;
  int16_t stringListBase_;
  // What the two fields showed last, to tell typing from it.
  std::u16string shownFont_, shownSize_;
};
