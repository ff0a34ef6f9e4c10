/*
 * Edits character attributes on a form through a working copy of the values, each with a state of
 * 1 for uniform or 0 for mixed, while the given values are kept aside for reverting. PrepareDialog
 * fills the lists, LoadValues shows the copy in the controls, and ObjectHit turns a hit back into
 * a value or a mixed mark and renews the preview. Small tables tie control names to attribute
 * codes, so that check boxes, button pairs and colour pop-ups are handled by loops. The font and
 * size fields are compared with the text they last showed, which lets SaveValues take in typing
 * not yet handled.
 */
#include "plugins/qzwrite/editing/qzwrite_font_dialog.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/core/io/vsystem.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/pictures/vpicture.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwrite_font_dialog {

// Item 1 to 11 of the line and text colours, and of the backgrounds.
constexpr int32_t kLineColours[11] = {0x0000FF, 0x0099FF, 0x00E6FF, 0x19CC00, 0xFF9933, 0xFF00CC,
                                      0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, 0x000000};
// The values are 0xBBGGRR, so 0xB3B3FF is a light red. The last entry is -1, no colour, where the
// line colours end in black.
constexpr int32_t kBackColours[11] = {0xB3B3FF, 0xA6D9FF, 0xCCFFFF, 0xB3FFB3, 0xFFE6B3, 0xFFC0FF,
                                      0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, -1};
constexpr int32_t kShadowColours[3] = {0xCCCCCC, 0x999999, 0x666666};

// The names of the pop-ups' items, by item order: lines and text,
// backgrounds, underline and strike-out, shadows.
constexpr int16_t kColourNames = 12330;

bool Is(const char* name, const char* object) { return std::strcmp(name, object) == 0; }

// A check box for an on/off attribute; the control shows 0, 1, or 2 for mixed.
struct Box {
  const char* name;
  int16_t code;
};
constexpr Box kBoxes[] = {{"chkBold", qzattr::kBold},
                          {"chkItalic", qzattr::kItalic},
                          {"chkShadowed", qzattr::kShadow},
                          {"chkStrikedOut", qzattr::kStrike}};
// A pair of buttons that share one attribute: the first sets value 1, the
// second value 2.
struct Pair {
  const char* first;
  const char* second;
  int16_t code;
};
constexpr Pair kPairs[] = {{"rbSuperScript", "rbSubScript", qzattr::kVertical},
                           {"brCapitals", "brSmallCapitals", qzattr::kCapitals}};
struct Popup {
  const char* name;
  // Serves twice: it picks the colour table in ItemColour and is added to kColourNames for the
  // list of item names. Underline and strike-out both have 2, so they share list 12332 and one set
  // of colours.
  int32_t order;
  int16_t code;
};
constexpr Popup kPopups[] = {{"popTextColor", 0, qzattr::kColor},
                             {"popBackColor", 1, qzattr::kBackColor},
                             {"popUnderlineColor", 2, qzattr::kUnderlineColor},
                             {"popStrikeOutColor", 2, qzattr::kStrikeColor},
                             {"popShadowColor", 3, qzattr::kShadowColor}};

}  // namespace qzwrite_font_dialog

QZWriteFontDialog::QZWriteFontDialog(VDialogOwner* area, QZWriteDocument* document,
                                     const QZWriteProperties& attributes, const QZWritePropertiesStates& states,
                                     int16_t stringListBase)
    : VDialQZ(area, "wrChooseFont"), document_(document), stringListBase_(stringListBase) {
  attributes_.Assign(attributes);
  // Kept unchanged for the dialog's life, as "butRevert" copies it back together with the states.
  original_.Assign(attributes);
  states_.Assign(states);
  originalStates_.Assign(states);
}

const VStringArray* QZWriteFontDialog::SystemFonts() {
  if (gSystem == nullptr) return nullptr;
  // A null list is taken as not loaded yet. The second request may still give null, so users of
  // the result check for it.
  if (gSystem->GetFontList(true) == nullptr) gSystem->LoadFontLists();
  return gSystem->GetFontList(true);
}

std::u16string QZWriteFontDialog::ShownFontName(const std::u16string& name) {
  // A name of 25 UTF-16 units stays whole, while one of 26 becomes 22 units and the mark, 23 in
  // all.
  if (name.size() <= 25) return name;
  return name.substr(0, 22) + u"\u2026";
}

int32_t QZWriteFontDialog::ItemColour(int32_t popup, int32_t item) {
  using namespace qzwrite_font_dialog;
  // The answer -2 means that the item has no fixed colour. It has to differ from -1, which is a
  // real attribute value meaning no colour.
  if (popup == 3) return item >= 1 && item <= 3 ? kShadowColours[item - 1] : -2;
  if (item < 1 || item > 11) return -2;
  if (popup == 1) return kBackColours[item - 1];
  if (popup == 2 && item == 11) return -1;
  return kLineColours[item - 1];
}

// Reverses ItemColour by trying each item. A colour outside the table gets the item after the last
// fixed one: for shadows 0x999999 gives 2 and black gives 4, for text an unlisted colour gives 12.
int32_t QZWriteFontDialog::ColourItem(int32_t popup, int32_t colour) {
  const int32_t last = popup == 3 ? 3 : 11;
  for (int32_t item = 1; item <= last; ++item)
    if (ItemColour(popup, item) == colour) return item;
  return last + 1;
}

bool QZWriteFontDialog::PrepareDialog() {
  (void)FillObjectFromResource("ListSize", FourCC("STR#"), int16_t(stringListBase_ + 124));
  // The same array fills the list and later translates its item numbers, so the two must stay in
  // step.
  fonts_ = SystemFonts();
  if (fonts_ != nullptr) (void)SetTextArray("ListFont", fonts_);
  (void)FillObjectFromResource("droUnderline", FourCC("STR#"), int16_t(stringListBase_ + 9));
  for (const auto& popup : qzwrite_font_dialog::kPopups)
    (void)FillObjectFromResource(popup.name, FourCC("STR#"),
                                 int16_t(qzwrite_font_dialog::kColourNames + popup.order));
  return true;
}

// The comparison is exact, so it needs the full name and not the shortened one from ShownFontName.
int32_t QZWriteFontDialog::FontItem(const std::u16string& name) const {
  if (fonts_ == nullptr || name.empty()) return 0;
  for (int32_t i = 1; i <= fonts_->GetCount(); ++i) {
    VStr<255> font;
    fonts_->GetString(&font, nullptr, i);
    if (QZWriteStringText(font) == name) return i;
  }
  return 0;
}

int32_t QZWriteFontDialog::SizeItem(int32_t size) {
  // The size list holds one number per item, as the resource gives them.
  for (int32_t item = 1; item <= 255; ++item) {
    VStr<63> text;
    GetObjectItemText("ListSize", item, &text);
    // The first empty item marks the end of the list; the bound of 255 ends the loop in any case.
    // A size that is not listed gives 0, which leaves no item selected.
    if (text.GetLength() == 0) break;
    char digits[64];
    text.GetCString(digits, sizeof digits, 0);
    if (std::atoi(digits) == size) return item;
  }
  return 0;
}

void QZWriteFontDialog::ShowFont() {
  std::u16string name;
  bool installed = false;
  if (Uniform(qzattr::kFont) && document_ != nullptr && document_->GetFontTable() != nullptr)
    (void)document_->GetFontTable()->GetFontName(attributes_.Get(qzattr::kFont), &name, &installed);
  if (!Uniform(qzattr::kFont)) name.clear();
  // The field gets the shortened name, but the list is searched with the full one.
  VUniString shown = QZWriteMakeString(ShownFontName(name));
  (void)SetObjectText("vFont", &shown);
  (void)SetObjectLong("ListFont", FontItem(name));
  // Read back from the control instead of copied from the text just set, so that a difference made
  // by the control itself does not count as typing.
  shownFont_ = FieldText("vFont");
}

void QZWriteFontDialog::ShowSize() {
  if (!Uniform(qzattr::kSize)) {
    (void)SetObjectEmptyText("vSize");
    (void)SetObjectLong("ListSize", 0);
  } else {
    const int32_t size = attributes_.Get(qzattr::kSize);
    (void)SetObjectLong("vSize", size);
    (void)SetObjectLong("ListSize", SizeItem(size));
  }
  shownSize_ = FieldText("vSize");
}

void QZWriteFontDialog::ShowPreview() {
  if (document_ == nullptr) return;
  Rect r{};
  GetObjectRect("vCharactersPreview", &r);
  // An empty or unset rectangle falls back to a width of 200.
  const int32_t width = r.right > r.left ? r.right - r.left : 200;
  // The picture belongs to this method and is freed on return. When none is made, the preview
  // keeps its former picture.
  std::unique_ptr<VPicture> picture(attributes_.MakePreview(document_, states_, 0, width));
  if (picture) (void)SetObjectPicture("vCharactersPreview", picture.get());
}

bool QZWriteFontDialog::LoadValues() {
  using namespace qzwrite_font_dialog;
  for (const Box& box : kBoxes) {
    (void)SetObjectState260(box.name, 1);
    (void)SetObjectLong(box.name, Uniform(box.code) ? (attributes_.Get(box.code) != 0 ? 1 : 0) : 2);
  }
  for (const Pair& pair : kPairs) {
    (void)SetObjectState260(pair.first, 1);
    (void)SetObjectState260(pair.second, 1);
    // Read even when the attribute is mixed, but then not used: both buttons show 2.
    const int32_t value = attributes_.Get(pair.code);
    (void)SetObjectLong(pair.first, Uniform(pair.code) ? (value == 1 ? 1 : 0) : 2);
    (void)SetObjectLong(pair.second, Uniform(pair.code) ? (value == 2 ? 1 : 0) : 2);
  }
  ShowFont();
  ShowSize();
  (void)SetObjectLong("droUnderline", Uniform(qzattr::kUnderline) ? attributes_.Get(qzattr::kUnderline) + 1 : 0);
  for (const Popup& popup : kPopups)
    (void)SetObjectLong(popup.name, Uniform(popup.code) ? ColourItem(popup.order, attributes_.Get(popup.code)) : 0);
  ShowPreview();
  return true;
}

// Value and state have to change together, since a value whose state stays 0 would still count as
// mixed. SetMixed changes the state alone and leaves the old value in place.
void QZWriteFontDialog::SetAttribute(int16_t code, int32_t value) {
  attributes_.Set(code, value);
  states_.SetState(code, 1);
}

void QZWriteFontDialog::ChooseFontName(const std::u16string& name) {
  if (document_ == nullptr || document_->GetFontTable() == nullptr) return;
  // The attribute holds an index into the document's font table, not a name, so nothing is changed
  // without that table.
  SetAttribute(qzattr::kFont, document_->GetFontTable()->GetFontIndex(name));
}

void QZWriteFontDialog::ColourHit(int32_t popup, int16_t code, const char* object) {
  const int32_t item = GetObjectLong(object);
  if (item == 0) {
    SetMixed(code);
    return;
  }
  const int32_t colour = ItemColour(popup, item);
  // -1 passes this test and is stored as no colour; only -2 goes on to the system's dialog.
  if (colour != -2) {
    SetAttribute(code, colour);
    return;
  }
  // Another colour: the system's dialog, from the attribute's colour (the
  // text colour for the underline and the strike-out).
  const int16_t from = popup == 2 ? qzattr::kColor : code;
  // The mask keeps the three colour bytes, so that no colour, -1, starts the dialog at white,
  // 0xFFFFFF.
  uint32_t chosen = uint32_t(attributes_.Get(from)) & 0xFFFFFF;
  // After a cancelled dialog the attribute is unchanged, and the pop-up is set back to the item
  // that stands for it. A chosen colour that is in the table selects its own item.
  if (gSystem != nullptr && gSystem->ChooseColor(&chosen)) SetAttribute(code, int32_t(chosen & 0xFFFFFF));
  (void)SetObjectLong(object, Uniform(code) ? ColourItem(popup, attributes_.Get(code)) : 0);
}

std::u16string QZWriteFontDialog::FieldText(const char* name) {
  VStr<255> text;
  GetObjectText(name, &text);
  return QZWriteStringText(text);
}

void QZWriteFontDialog::FontEntered() {
  const std::u16string entered = FieldText("vFont");
  const int32_t item = FontItem(entered);
  // An unknown or empty name clears the field and marks the font mixed, which tells the caller to
  // leave the fonts alone.
  if (item == 0) {
    (void)SetObjectEmptyText("vFont");
    (void)SetObjectLong("ListFont", 0);
    SetMixed(qzattr::kFont);
  } else {
    (void)SetObjectLong("ListFont", item);
    ChooseFontName(entered);
  }
  shownFont_ = FieldText("vFont");
}

void QZWriteFontDialog::SizeEntered() {
  const std::u16string entered = FieldText("vSize");
  // An emptied field means mixed, not a size of zero.
  if (entered.empty()) {
    SetMixed(qzattr::kSize);
    (void)SetObjectLong("ListSize", 0);
  } else {
    const std::string digits(entered.begin(), entered.end());
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    // Sizes are held within 1 to 255: "300" gives 255, and "0" or a text without leading digits
    // gives 1. The field is then rewritten with the size in use.
    const int32_t size = value < 1 ? 1 : value > 255 ? 255 : int32_t(value);
    SetAttribute(qzattr::kSize, size);
    (void)SetObjectLong("vSize", size);
    (void)SetObjectLong("ListSize", SizeItem(size));
  }
  shownSize_ = FieldText("vSize");
}

bool QZWriteFontDialog::SaveValues() {
  // Typing into the two fields may end with the dialog: what they hold
  // counts as entered.
  if (FieldText("vFont") != shownFont_) FontEntered();
  if (FieldText("vSize") != shownSize_) SizeEntered();
  return true;
}

void QZWriteFontDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_font_dialog;
  bool handled = true;
  if (Is(name, "vFont")) {
    FontEntered();
  } else if (Is(name, "ListFont")) {
    const int32_t item = GetObjectLong("ListFont");
    // Without a valid item the hit is dropped, and the preview is not drawn again.
    if (fonts_ == nullptr || item < 1 || item > fonts_->GetCount()) return;
    VStr<255> font;
    fonts_->GetString(&font, nullptr, item);
    const std::u16string chosen = QZWriteStringText(font);
    ChooseFontName(chosen);
    VUniString shown = QZWriteMakeString(ShownFontName(chosen));
    (void)SetObjectText("vFont", &shown);
    // Noted as shown, so that SaveValues does not take this text for typing.
    shownFont_ = FieldText("vFont");
  } else if (Is(name, "vSize")) {
    SizeEntered();
  } else if (Is(name, "ListSize")) {
    const int32_t item = GetObjectLong("ListSize");
    VStr<63> text;
    GetObjectItemText("ListSize", item, &text);
    char digits[64];
    text.GetCString(digits, sizeof digits, 0);
    const long size = std::strtol(digits, nullptr, 10);
    // Checks both the item and its number, so an empty item, which reads as 0, changes nothing.
    if (item < 1 || size < 1 || size > 255) return;
    SetAttribute(qzattr::kSize, int32_t(size));
    (void)SetObjectLong("vSize", int32_t(size));
    shownSize_ = FieldText("vSize");
  } else if (Is(name, "droUnderline")) {
    // Item 1 is underline kind 0, matching the kind + 1 that LoadValues shows; item 0 means mixed.
    const int32_t item = GetObjectLong("droUnderline");
    if (item > 0)
      SetAttribute(qzattr::kUnderline, item - 1);
    else
      SetMixed(qzattr::kUnderline);
  } else if (Is(name, "butRevert")) {
    // Values and states go back together. LoadValues then shows them and draws the preview, hence
    // the return without reaching the end.
    attributes_.Assign(original_);
    states_.Assign(originalStates_);
    (void)LoadValues();
    return;
  } else if (Is(name, "butDefault")) {
    const QZWriteProperties fresh;
    // SetAttribute also marks each code uniform, so the caller gets definite values even for
    // attributes that were mixed.
    for (int16_t code = 0; code <= 31; ++code) SetAttribute(code, fresh.Get(code));
    (void)LoadValues();
    return;
  } else if (Is(name, "butNone")) {
    // The values stay in the working copy; only their states say that they are not to be applied.
    for (int16_t code = 0; code <= 31; ++code) SetMixed(code);
    (void)LoadValues();
    return;
  } else {
    handled = false;
  }
  // The remaining controls are looked up by name in the tables. A name found in none of them
  // leaves the preview as it is.
  if (!handled) {
    for (const Box& box : kBoxes) {
      if (!Is(name, box.name)) continue;
      const int32_t value = GetObjectLong(box.name);
      if (value == 2)
        SetMixed(box.code);
      else
        SetAttribute(box.code, value != 0 ? 1 : 0);
      handled = true;
    }
    for (const Pair& pair : kPairs) {
      const bool first = Is(name, pair.first);
      if (!first && !Is(name, pair.second)) continue;
      const int32_t value = GetObjectLong(name);
      // The two buttons share one attribute, so when one turns mixed the other has to follow.
      // Otherwise, switching "rbSubScript" on stores 2 and clears "rbSuperScript", and switching
      // it off stores 0.
      if (value == 2) {
        SetMixed(pair.code);
        (void)SetObjectLong(pair.first, 2);
        (void)SetObjectLong(pair.second, 2);
      } else {
        // On: this button's value and the other one off; off: neither.
        SetAttribute(pair.code, value != 0 ? (first ? 1 : 2) : 0);
        (void)SetObjectLong(first ? pair.second : pair.first, 0);
      }
      handled = true;
    }
    for (const Popup& popup : kPopups) {
      if (!Is(name, popup.name)) continue;
      // ColourHit may leave the attribute unchanged after a cancelled colour dialog; the preview
      // is still drawn again.
      ColourHit(popup.order, popup.code, popup.name);
      handled = true;
    }
  }
  if (handled) ShowPreview();
}
