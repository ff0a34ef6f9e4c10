/*
 * Runs three modal quick-report dialogs: break action, borders, and headers and footers. For each,
 * a values object holds the state being edited and talks to a QRForm, which DialogForm maps onto
 * the host dialog's named objects. Load copies state into the form, Hit reacts to a named object
 * and Save takes the form back, so a document or result changes only when values are saved. The
 * borders dialog also hosts two plug-in areas, which the host drives through a static routine that
 * finds the dialog in a file-level pointer. The Run functions at the end of each part build a
 * dialog, run it modally and report whether it was accepted.
 */
#include "quickreport/dialogs/qr_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/text/message_strings.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/system/standard_colors.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/borders/borders_preview_view.h"
#include "framework/views/borders/line_style_chooser.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "quickreport/editor/qr_painters.h"
#include "quickreport/model/qr_fonts.h"
#include "quickreport/output/qr_destinations.h"
#include "quickreport/package/quick_report_package.h"
#include "language/language.h"
#include "plugins/plugins.h"

// The form's setters answer the host's error; the dialogs' forms (QRForm)
// answer nothing, since an object the form does not have is read back
// empty and the dialog shows without it, so DialogForm ignores the answers.

namespace {

constexpr int16_t kBandTexts = 852;
constexpr int16_t kNumberFormats = 74;
constexpr int16_t kColourNames = 14909;
// Position matters: item i + 1 of the arSize403 list is kSizes[i], so Prepare, ShowBand and
// SaveBand must go on using this one table.
const int16_t kSizes[7] = {9, 10, 12, 14, 18, 24, 36};
// Indexed like the headerTexts and footerTexts arrays, so object i shows and edits text i of the
// band.
const char* const kBandTextObjects[3] = {"vLeft", "vCenter", "vRight"};
// The order is that of QRBorderSet::borders and of the on[6] arrays in QRBordersValues::Hit;
// moving a name here would tie a checkbox to another side.
const char* const kBorderBoxes[6] = {"chkLeft", "chkVInner", "chkRight", "chkTop", "chkHInner", "chkBottom"};

// The resource string arrives as a Pascal string: text[0] is its length and the characters start
// at text[1], with no terminator to rely on.
std::string DialogString(int16_t list, int16_t item) {
  Str255 text;
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Entry i of the result is item i + 1 of the font popup. Without a system object or a font list
// the result is empty, and the callers then fill no items and select none.
std::vector<std::string> FontNames() {
  std::vector<std::string> names;
  VStringArray* list = gSystem != nullptr ? gSystem->GetFontList(true) : nullptr;
  if (list == nullptr) return names;
  // The host list counts from 1 to GetCount() inclusive, unlike the vector being filled.
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    VStr<255> name;
    list->GetString(&name, nullptr, i);
    char bytes[256];
    const int32_t n = name.GetTextBytes(bytes, sizeof bytes, kCharSetMac);
    // A name that converts to no bytes is still added as an empty string, so later fonts keep
    // their positions.
    names.emplace_back(bytes, size_t(n > 0 ? n : 0));
  }
  return names;
}

// The form of a VDialQZ: its objects through the host's dialog entries.
class DialogForm : public QRForm {
 public:
  explicit DialogForm(VDialQZ* dialog) : d_(dialog) {}
  int32_t GetLong(const char* name) override { return d_->GetObjectLong(name); }
  void SetLong(const char* name, int32_t value) override { (void)d_->SetObjectLong(name, value); }
  double GetReal(const char* name) override { return d_->GetObjectReal(name); }
  void SetReal(const char* name, double value) override { (void)d_->SetObjectReal(name, value); }
  std::string GetText(const char* name) override {
    VStr<255> text;
    // The host fills a fixed buffer of 255 characters, which bounds the text an object can hand
    // back here.
    d_->GetObjectText(name, &text);
    return Bytes(text);
  }
  void SetText(const char* name, const std::string& text) override {
    VMacString s;
    s.SetFromBytes(text.data(), 0, int32_t(text.size()), kCharSetMac);
    (void)d_->SetObjectText(name, &s);
  }
  void Enable(const char* name, bool enable) override { (void)d_->EnableObject(name, enable); }
  void SetItem(const char* name, int32_t item, const std::string& text) override {
    VMacString s;
    s.SetFromBytes(text.data(), 0, int32_t(text.size()), kCharSetMac);
    (void)d_->SetObjectItemText(name, item, &s);
  }
  std::string GetItem(const char* name, int32_t item) override {
    VStr<255> text;
    d_->GetObjectItemText(name, item, &text);
    return Bytes(text);
  }
  void SetPicture(const char* name, const QRPicture& picture) override {
    // The host picture is a local built from the bytes and lives only for the length of the call
    // below.
    VPICTPicture value(picture.data.data(), int32_t(picture.data.size()));
    (void)d_->SetObjectPicture(name, &value);
  }
  void SetFormat(const char* name, const std::string& format) override {
    VMacString s;
    s.SetFromBytes(format.data(), 0, int32_t(format.size()), kCharSetMac);
    (void)d_->StoreObjectText(name, &s);  // the object's display format
  }
  // Copies the bytes of a PICT out of the object. A missing picture, one of another kind or one
  // without data gives an empty QRPicture, which callers take as nothing to read.
  QRPicture GetPicture(const char* name) override {
    QRPicture picture;
    VPicture* value = d_->GetObjectPicture(name);
    if (value != nullptr && value->GetKind() == kPictureKindPICT && value->GetData() != nullptr) {
      // The handle belongs to the picture, so the bytes are copied before the picture is deleted.
      Handle h = value->GetData();
      picture.data.assign(*h, *h + HandleByteSize(h));
    }
    // The host's answer is owned here and released on each path; deleting null does nothing.
    delete value;
    return picture;
  }

 private:
  static std::string Bytes(const VString& text) {
    // Leaves room for two bytes per character plus two spare, then trims to the count really
    // written. A zero or negative count gives an empty string.
    std::string out(size_t(text.GetLength()) * 2 + 2, '\0');
    const int32_t n = text.GetTextBytes(out.data(), int32_t(out.size()), kCharSetMac);
    out.resize(size_t(n > 0 ? n : 0));
    return out;
  }
  VDialQZ* d_;
};

}  // namespace

// ---- break action ----------------------------------------------------------

void QRBreakValues::Load(QRForm* form) const {
  // One number encodes the whole choice: 0 is nothing, 1 to 29999 is extra points, 30000 and up is
  // a page break, and a negative value is a percentage. For example 12 shows as 12 points and -50
  // as 50 percent.
  const int16_t v = edited_;
  const bool space = (v >= 1 && v < 30000) || v < 0;
  form->SetLong("rAddSpace", space ? 1 : 0);
  form->SetLong("rPageBreak", v >= 30000 ? 1 : 0);
  form->SetLong("rDoNothing", v == 0 ? 1 : 0);
  if (space) {
    form->SetLong("qExtraPoints", v > 0 ? 1 : 0);
    form->SetLong("qPercent", v < 0 ? 1 : 0);
    form->SetLong("vExtraPoints", v > 0 ? v : 0);
    form->SetLong("vPercent", v < 0 ? -v : 0);
  } else {
    // With no space to show, points is preselected with zero amounts, so the inner choice is
    // already made if the user turns to added space.
    form->SetLong("qExtraPoints", 1);
    form->SetLong("qPercent", 0);
    form->SetLong("vExtraPoints", 0);
    form->SetLong("vPercent", 0);
  }
}

// Rebuilds the number that Load decodes; 50 with the percent button on becomes -50. An amount of
// 0, in points or percent, gives 0, which the next Load shows as nothing to do.
void QRBreakValues::Save(QRForm* form) {
  if (form->GetLong("rDoNothing") != 0) edited_ = 0;
  else if (form->GetLong("rPageBreak") != 0) edited_ = kBreakPageValue;
  else if (form->GetLong("qExtraPoints") != 0) edited_ = int16_t(form->GetLong("vExtraPoints"));
  else edited_ = int16_t(-form->GetLong("vPercent"));
}

// ---- borders ---------------------------------------------------------------

QRBordersValues::QRBordersValues(const QRBorderSet& initial, bool columns, bool rows)
    : initial_(initial), result_(initial), working_(initial), columns_(columns), rows_(rows) {}

// Also serves bRestore: both sets go back to the initial one, and colour and style to their
// defaults.
void QRBordersValues::Load(QRForm* form) {
  result_ = initial_;
  working_ = initial_;
  // Inner lines exist only between several columns or rows, so the checkboxes and presets that
  // need them follow these flags; bAll needs both.
  form->Enable("chkVInner", columns_);
  form->Enable("bColumn", columns_);
  form->Enable("chkHInner", rows_);
  form->Enable("bRow", rows_);
  form->Enable("bAll", columns_ && rows_);
  for (int16_t i = 1; i <= 8; ++i) form->SetItem("arColors", i, DialogString(kColourNames, i));
  form->SetLong("arColors", 1);
  // Standard colour 10 is what item 1 of arColors maps to in Hit, so the popup and the held colour
  // agree from the start.
  colour_ = GetStandardColor(10);
  style_ = 1;  // the chooser's selection 2
  for (int i = 0; i < 6; ++i) form->SetLong(kBorderBoxes[i], BorderIsDrawn(working_.borders[i]) ? 1 : 0);
}

// Applies a preset to all six sides at once. Sides turned on take the current style and colour,
// even if they were already drawn differently; sides turned off get style 0. The checkboxes are
// set to match.
void QRBordersValues::SetAll(QRForm* form, const bool on[6]) {
  for (int i = 0; i < 6; ++i) {
    working_.borders[i] = on[i] ? Current() : MakeBorder(0, GetStandardColor(10));
    form->SetLong(kBorderBoxes[i], on[i] ? 1 : 0);
  }
}

// Presets, checkboxes and the colour popup edit working_; result_ follows only on bOK. The current
// style and colour must be up to date before the call, since Current() is what a newly set side
// receives.
void QRBordersValues::Hit(QRForm* form, const std::string& name) {
  // Order of the sets: left, vertical inner, right, top, horizontal inner, bottom.
  if (name == "arColors") {
    // Maps popup items to standard colours by position: item 1 is colour 10, item 2 is 13, item 8
    // is 0. Picking one changes no border by itself; it serves the next side that is set.
    static const int16_t kColours[8] = {10, 13, 12, 16, 11, 15, 14, 0};
    const int32_t item = form->GetLong("arColors");
    if (item >= 1 && item <= 8) colour_ = GetStandardColor(kColours[item - 1]);
    return;
  }
  if (name == "bRestore") {
    Load(form);
    return;
  }
  if (name == "bNone") {
    const bool on[6] = {false, false, false, false, false, false};
    SetAll(form, on);
  } else if (name == "bBorder") {
    const bool on[6] = {true, false, true, true, false, true};
    SetAll(form, on);
  } else if (name == "bAll") {
    const bool on[6] = {true, true, true, true, true, true};
    SetAll(form, on);
  } else if (name == "bRow") {
    // Everything but the vertical inner line, hence enabled when there are rows; bColumn is its
    // counterpart without the horizontal inner line.
    const bool on[6] = {true, false, true, true, true, true};
    SetAll(form, on);
  } else if (name == "bColumn") {
    const bool on[6] = {true, true, true, true, false, true};
    SetAll(form, on);
  } else if (name == "bBottom") {
    const bool on[6] = {false, false, false, false, false, true};
    SetAll(form, on);
  } else if (name == "bOK") {
    // The only point where the edits become the result. Copying twice is harmless, so the name may
    // arrive both as a hit and from SaveValues.
    result_ = working_;
  } else {
    for (int i = 0; i < 6; ++i) {
      // A name that is no checkbox matches nothing and leaves the set as it was.
      if (name != kBorderBoxes[i]) continue;
      working_.borders[i] = form->GetLong(kBorderBoxes[i]) != 0 ? Current() : initial_.borders[i];
    }
  }
}

// ---- headers and footers ----------------------------------------------------

double ToUnits(int16_t unit, int32_t points) {
  if (unit == 1) return points / 72.0 * 2.54;
  if (unit == 2) return points / 72.0;
  return points;
}

// Inverse of ToUnits, rounded to the nearest whole point: 1.27 in unit 1 gives 36, and 0.51 in
// unit 2 gives 36.72, thus 37.
int32_t FromUnits(int16_t unit, double value) {
  double points = value;
  if (unit == 1) points = value * 72.0 * 0.39370078740157477;
  else if (unit == 2) points = value * 72.0;
  return int32_t(std::lround(points));
}

QRHeadersFootersValues::QRHeadersFootersValues(QRDocument* document) : document_(document) {}

// Fills the popups, which must be done before Load: ShowBand selects entries by position, and
// SaveBand reads the font name back from the list item.
void QRHeadersFootersValues::Prepare(QRForm* form) {
  const char* const codes[3] = {"tCodeLeft", "tCodeCenter", "tCodeRight"};
  for (const char* c : codes)
    for (int16_t i = 0; i < 3; ++i) form->SetItem(c, i + 1, DialogString(kBandTexts, int16_t(43 + i)));
  form->SetItem("tEditWhat", 1, DialogString(kBandTexts, 38));
  form->SetItem("tEditWhat", 2, DialogString(kBandTexts, 39));
  for (int16_t i = 0; i < 3; ++i) form->SetItem("tUnits", i + 1, DialogString(kBandTexts, int16_t(40 + i)));
  const std::vector<std::string> fonts = FontNames();
  for (size_t i = 0; i < fonts.size(); ++i) form->SetItem("arFont402", int32_t(i + 1), fonts[i]);
  for (int32_t i = 0; i < 7; ++i) form->SetItem("arSize403", i + 1, std::to_string(kSizes[i]));
}

// Takes working copies of everything the dialog edits, so the document stays as it was until Save.
// ShowBand puts one band on the form, and Preview then draws both from the copies.
void QRHeadersFootersValues::Load(QRForm* form) {
  scale_ = 72.0;
  headerHeight_ = document_->headerHeight;
  footerHeight_ = document_->footerHeight;
  for (int i = 0; i < 3; ++i) {
    headerTexts_[i] = document_->headerTexts[i];
    footerTexts_[i] = document_->footerTexts[i];
  }
  headerStyle_ = document_->headerStyle;
  footerStyle_ = document_->footerStyle;
  units_ = document_->heightUnits;
  frame_ = document_->bandFrame;
  headerPicture_ = document_->GetBandPicture(true, &headerAlignment_);
  footerPicture_ = document_->GetBandPicture(false, &footerAlignment_);
  // Item 1 is the header and item 2 the footer, the same rule by which Hit reads the popup.
  form->SetLong("tEditWhat", editingHeader_ ? 1 : 2);
  form->SetLong("bWithFrame", frame_);
  ShowBand(form);
  Preview(form);
}

// Points are whole numbers and get a format without decimals; the other units take theirs from the
// string list.
void QRHeadersFootersValues::ShowHeightFormat(QRForm* form) {
  form->SetFormat("vHeight", units_ == 0 ? std::string("### ##0") : DialogString(kNumberFormats, 2));
}

// Puts the band chosen by editingHeader_ on the form, from the working copies. What the form held
// before is overwritten, so SaveBand must run first when switching bands.
void QRHeadersFootersValues::ShowBand(QRForm* form) {
  const bool h = editingHeader_ != 0;
  // units_ counts from 0 and popup items from 1.
  form->SetLong("tUnits", units_ + 1);
  ShowHeightFormat(form);
  form->SetReal("vHeight", ToUnits(units_, h ? headerHeight_ : footerHeight_));
  const std::string* texts = h ? headerTexts_ : footerTexts_;
  for (int i = 0; i < 3; ++i) form->SetText(kBandTextObjects[i], texts[i]);
  const int32_t alignment = h ? headerAlignment_ : footerAlignment_;
  form->SetLong("bImgLeft", alignment == 0 ? 1 : 0);
  form->SetLong("bImgCenter", alignment == 1 ? 1 : 0);
  form->SetLong("bImgRight", alignment == 2 ? 1 : 0);
  form->SetLong("bImgDiscover", 0);
  // Remembers what the preview object was given, so that SaveBand can tell a newly pasted picture
  // from the one already there.
  shownPicture_ = h ? headerPicture_ : footerPicture_;
  form->SetPicture("vImgPreview", shownPicture_);
  const QRStyle& style = h ? headerStyle_ : footerStyle_;
  const std::vector<std::string> fonts = FontNames();
  // Stays 0, no selection, when the style's font is not installed; SaveBand then leaves the font
  // alone.
  int32_t fontAt = 0;
  for (size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == style.fontName) fontAt = int32_t(i + 1);
  form->SetLong("arFont402", fontAt);
  int32_t sizeAt = 0;
  for (int32_t i = 0; i < 7; ++i)
    if (kSizes[i] == style.size) sizeAt = i + 1;
  // A size outside the table goes into item 0, and 0 is selected. A size of 11 thus shows as 11
  // and SaveBand reads 11 back, where it would otherwise be lost.
  if (sizeAt == 0) form->SetItem("arSize403", 0, std::to_string(style.size));
  form->SetLong("arSize403", sizeAt);
  const char* const faces[5] = {"cbFace405", "cbFace406", "cbFace407", "cbFace408", "cbFace409"};
  form->SetLong("cbFace404", style.face == 0 ? 1 : 0);
  // Checkbox i stands for bit i of the face: a face of 5 ticks cbFace405 and cbFace407. A face of
  // 0 is shown by cbFace404 alone.
  for (int i = 0; i < 5; ++i) form->SetLong(faces[i], style.face != 0 && (style.face >> i) & 1 ? 1 : 0);
}

// Reads the form back into the working copy of the band chosen by editingHeader_, so it must run
// before that flag changes. The document is not touched.
void QRHeadersFootersValues::SaveBand(QRForm* form) {
  const bool h = editingHeader_ != 0;
  (h ? headerHeight_ : footerHeight_) = FromUnits(units_, form->GetReal("vHeight"));
  QRPicture& picture = h ? headerPicture_ : footerPicture_;
  if (!picture.data.empty()) {
    int32_t& alignment = h ? headerAlignment_ : footerAlignment_;
    if (form->GetLong("vImgLeft") == 1) alignment = 0;
    else if (form->GetLong("vImgRight") == 1) alignment = 2;
    else if (form->GetLong("vImgCenter") == 1) alignment = 1;
  }
  // A picture pasted or dropped into the preview object is the band's now.
  QRPicture shown = form->GetPicture("vImgPreview");
  // An empty picture never replaces the band's, since an object the form lacks also reads back
  // empty.
  if (!shown.data.empty() && shown.data != shownPicture_.data) {
    picture = shown;
    shownPicture_ = std::move(shown);
  }
  std::string* texts = h ? headerTexts_ : footerTexts_;
  for (int i = 0; i < 3; ++i) texts[i] = form->GetText(kBandTextObjects[i]);
  QRStyle& style = h ? headerStyle_ : footerStyle_;
  const int32_t fontAt = form->GetLong("arFont402");
  if (fontAt > 0) {
    const std::string name = form->GetItem("arFont402", fontAt);
    // Name and number change together, so the style never pairs one font's name with another's
    // number.
    if (!name.empty()) {
      style.fontName = name;
      style.fontNumber = ReportFontNumber(name);
    }
  }
  const int32_t sizeAt = form->GetLong("arSize403");
  if (sizeAt >= 1 && sizeAt <= 7) style.size = kSizes[sizeAt - 1];
  else if (sizeAt == 0) {
    const std::string held = form->GetItem("arSize403", 0);
    if (!held.empty()) style.size = int16_t(std::atoi(held.c_str()));
  }
  // Tested first because it overrides the rest: with it ticked the face is 0, whatever the five
  // other boxes say.
  if (form->GetLong("cbFace404") != 0) {
    style.face = 0;
  } else {
    const char* const faces[5] = {"cbFace405", "cbFace406", "cbFace407", "cbFace408", "cbFace409"};
    uint8_t face = 0;
    // The reverse of ShowBand: cbFace405 and cbFace407 ticked give 1 + 4 = 5.
    for (int i = 0; i < 5; ++i)
      if (form->GetLong(faces[i]) != 0) face = uint8_t(face | (1 << i));
    style.face = face;
  }
}

// Most branches store the form with SaveBand and then redraw, in that order, because Preview draws
// the working copies and not the form.
void QRHeadersFootersValues::Hit(QRForm* form, const std::string& name) {
  static const char* const kCodes[3] = {"#P", "#H", "#D"};
  static const char* const kButtonCodes[3] = {"#H", "#D", "#P"};
  static const char* const kCodeObjects[3] = {"tCodeLeft", "tCodeCenter", "tCodeRight"};
  if (name == "tUnits") {
    // The height is read in the old unit before units_ changes, then shown in the new one: 1 inch
    // is held as 72 points and comes back as 2.54 centimetres. Reading it later would take 1 as a
    // centimetre.
    const int32_t heightPoints = FromUnits(units_, form->GetReal("vHeight"));
    units_ = int16_t(form->GetLong("tUnits") - 1);
    if (units_ < 0 || units_ > 2) units_ = 0;
    ShowHeightFormat(form);
    form->SetReal("vHeight", ToUnits(units_, heightPoints));
    return;
  }
  if (name == "bWithFrame") {
    frame_ = form->GetLong("bWithFrame") != 0 ? 1 : 0;
    SaveBand(form);
    Preview(form);
    return;
  }
  if (name == "tEditWhat") {
    const uint8_t header = form->GetLong("tEditWhat") == 1 ? 1 : 0;
    if (header != editingHeader_) {
      // SaveBand must see the old flag and ShowBand the new one; swapping the steps would write
      // one band's fields into the other.
      SaveBand(form);
      editingHeader_ = header;
      ShowBand(form);
    }
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const std::string object = kCodeObjects[i];
    std::string code;
    if (name == object) {
      const int32_t item = form->GetLong(kCodeObjects[i]);
      // The popup and the numbered buttons list the codes in different orders: item 1 of tCodeLeft
      // adds #P, while the object tCodeLeft1 adds #H.
      if (item >= 1 && item <= 3) code = kCodes[item - 1];
    }
    for (int b = 0; b < 3; ++b)
      if (name == object + std::to_string(b + 1)) code = kButtonCodes[b];
    if (!code.empty()) {
      // The code goes at the end of the text already typed, which is kept.
      form->SetText(kBandTextObjects[i], form->GetText(kBandTextObjects[i]) + code);
      SaveBand(form);
      Preview(form);
      return;
    }
  }
  if (name == "bImgLeft" || name == "bImgCenter" || name == "bImgRight") {
    (editingHeader_ ? headerAlignment_ : footerAlignment_) = name == "bImgLeft" ? 0 : name == "bImgCenter" ? 1 : 2;
    SaveBand(form);
    Preview(form);
    return;
  }
  if (name == "vImgPreview") {
    SaveBand(form);
    Preview(form);
    return;
  }
  if (name == "bAutoHeight") {
    const QRPicture& picture = editingHeader_ ? headerPicture_ : footerPicture_;
    if (!picture.data.empty()) {
      VPICTPicture value(picture.data.data(), int32_t(picture.data.size()));
      // The picture's height is in points and is converted to the unit on show. Only the field
      // changes; the band takes the height at the next SaveBand.
      form->SetReal("vHeight", ToUnits(units_, value.GetHeight()));
    }
    return;
  }
  // Plain and the five style boxes exclude each other. A tick left on cbFace404 would make
  // SaveBand drop the styles just chosen.
  if (name == "cbFace404") {
    for (const char* f : {"cbFace405", "cbFace406", "cbFace407", "cbFace408", "cbFace409"}) form->SetLong(f, 0);
  } else {
    form->SetLong("cbFace404", 0);
  }
  SaveBand(form);
  Preview(form);
}

// Draws the page at its size in points into an offscreen port and hands it to the form as a
// picture. Without a printer destination that can tell its page size, the preview object is left
// as it is.
void QRHeadersFootersValues::Preview(QRForm* form) {
  auto* printer = dynamic_cast<QRPrinterDestination*>(document_->destination.get());
  int32_t w = 0, h = 0;
  if (printer == nullptr || printer->Kind() != kPrinterDestination || !printer->PagePoints(&w, &h)) return;
  VOffscreenPort page(w, h, 32);
  DrawBandPreview(&page, w, h);
  VPICTPicture* picture = page.MakePicture();
  QRPicture drawn;
  if (picture != nullptr && picture->GetData() != nullptr) {
    Handle data = picture->GetData();
    // The bytes are copied out while the picture still owns them; it is deleted next.
    drawn.data.assign(*data, *data + HandleByteSize(data));
  }
  delete picture;
  form->SetPicture("vPreview", drawn);
}

// Paints back to front: white page, black outline, grey band limits, pictures and then texts, so
// the texts lie over the pictures.
void QRHeadersFootersValues::DrawBandPreview(VPort* port, int32_t width, int32_t height) {
  port->SetFillPattern(6);
  port->SetFillRGB(0xFFFFFF);
  port->PaintRect(0, 0, width, height);
  port->SetPenPattern(6);
  port->SetPenWidth(1);
  port->SetPenRGB(0);
  port->FrameRectValues(0, 0, width, height);
  port->SetPenRGB(0x808080);
  port->DrawLine(0, headerHeight_, width, headerHeight_);
  // The footer is measured from the bottom edge: on a page 792 high with a footer of 36, the line
  // is at 756.
  port->DrawLine(0, height - footerHeight_, width, height - footerHeight_);
  DrawBandPicture(port, headerPicture_, headerAlignment_, true, 0, 0, width, headerHeight_, 1.0, 1.0, 1.0);
  DrawBandPicture(port, footerPicture_, footerAlignment_, false, 0, height - footerHeight_, width, footerHeight_, 1.0,
                  1.0, 1.0);
  for (int16_t band = 0; band < 2; ++band) {
    const bool header = band == 0;
    SetBandTextStyle(port, header ? headerStyle_ : footerStyle_);
    const std::string* texts = header ? headerTexts_ : footerTexts_;
    const int32_t top = header ? 0 : height - footerHeight_;
    const int32_t bandHeight = header ? headerHeight_ : footerHeight_;
    for (int16_t i = 0; i < 3; ++i) {
      // The text box starts 4 points in and is 8 narrower than the page, leaving 4 on each side.
      if (!texts[i].empty()) DrawTextInRect(port, texts[i], i, 1, 4, top, width - 8, bandHeight);
    }
  }
}

// Writes the working copies to the document. SaveBand comes first to fetch the band still on the
// form; the other band was stored when the user switched away from it.
void QRHeadersFootersValues::Save(QRForm* form) {
  SaveBand(form);
  document_->headerHeight = int16_t(headerHeight_);
  document_->footerHeight = int16_t(footerHeight_);
  for (int i = 0; i < 3; ++i) {
    document_->headerTexts[i] = headerTexts_[i];
    document_->footerTexts[i] = footerTexts_[i];
  }
  document_->SetBandStyle(true, headerStyle_);
  document_->SetBandStyle(false, footerStyle_);
  document_->heightUnits = units_;
  // The frame flag is a plain field, so its change is announced here, and only if the value
  // differs.
  if (frame_ != document_->bandFrame) {
    document_->bandFrame = frame_;
    document_->NotifyChange(false);
  }
  document_->SetBandPicture(true, headerAlignment_, headerPicture_);
  document_->SetBandPicture(false, footerAlignment_, footerPicture_);
}

// ---- the dialogs on their forms ------------------------------------------------

namespace {

// Ties QRBreakValues to a host form. The values are public so that RunBreakDialog can read the
// result once the modal loop has ended.
class QRBreakDialog : public VDialQZ {
 public:
  explicit QRBreakDialog(int16_t value) : VDialQZ(nullptr, "NQR Break Properties"), values(value), form_(this) {}
  QRBreakValues values;

 protected:
  bool PrepareDialog() override { return LoadValues(); }
  // Load only reads the held value, so filling the form again after PrepareDialog gives the same
  // display.
  bool LoadValues() override {
    values.Load(&form_);
    return true;
  }
  bool SaveValues() override {
    values.Save(&form_);
    return true;
  }

 private:
  DialogForm form_;
};

// Ties QRHeadersFootersValues to a host form and passes it each object hit. The document pointer
// is kept for the dialog's whole life, so the document must outlive it.
class QRHeadersFootersDialog : public VDialQZ {
 public:
  explicit QRHeadersFootersDialog(QRDocument* document)
      : VDialQZ(nullptr, "NQR Headers Footers"), values(document), form_(this) {}
  QRHeadersFootersValues values;

 protected:
  bool PrepareDialog() override {
    values.Prepare(&form_);
    return true;
  }
  bool LoadValues() override {
    values.Load(&form_);
    return true;
  }
  void ObjectHit(const char* name, int16_t) override { values.Hit(&form_, name); }
  bool SaveValues() override {
    values.Save(&form_);
    return true;
  }

 private:
  DialogForm form_;
};

}  // namespace

// On cancel it answers false and leaves *edited untouched, so the caller's variable must already
// hold a usable value.
bool RunBreakDialog(int16_t value, int16_t* edited) {
  QRBreakDialog dialog(value);
  if (!dialog.DoModal(0)) return false;
  *edited = dialog.values.Edited();
  return true;
}

// ---- the borders dialog and its two areas ----------------------------------

namespace {

// The key under which the borders dialog's areas are served, and the dialog
// that serves them (one modal dialog at a time).
constexpr int32_t kBordersAreaKey = 14931;
QRBordersDialog* gBordersDialog = nullptr;

void SetAreaKeyVariable(const char* areaName, int32_t key) {
  Str255 name;
  // Builds a Pascal string, with the length in the first byte and the text after it: vChooser
  // becomes a 9-character name ending in #.
  name[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(name + 1), 254, "%s#", areaName));
  TaggedValue value{};
  MakeLongintValue(&value, key);
  SetProcessVariable(name, &value);
}

}  // namespace

QRBordersDialog::QRBordersDialog(const QRBorderSet& set, bool columns, bool rows)
    : VDialQZ(nullptr, "NQR Borders"), values(set, columns, rows), form_(new DialogForm(this)) {}

QRBordersDialog::~QRBordersDialog() {
  // Unhooks the routine only if this dialog is the one being served, so that another dialog's
  // registration stays in force.
  if (gBordersDialog == this) {
    gBordersDialog = nullptr;
    RegisterAreaRoutine(kBordersAreaKey, nullptr);
  }
  // Areas that got their closing event have already left this list, so no token is released twice.
  for (uint32_t token : areaTokens_) GlobalRefTable().Release(token);
  delete form_;
}

// Builds the frame and inner view for one of the two known area names; other names give null. The
// view pointers are kept so that the dialog can reach the views, and AreaRoutine clears them when
// their area closes.
VHostFrame* QRBordersDialog::CreateArea(const VString* objectName, AreaEventBlock* block) {
  char name[64] = {};
  if (objectName == nullptr || block == nullptr) return nullptr;
  objectName->GetCString(name, sizeof name, 1);
  const std::string n = name;
  if (n != "vChooser" && n != "vPreview") return nullptr;
  auto* area = new VPlugIn(this, objectName, block);
  if (n == "vChooser") {
    chooser_ = new LineStyleChooser(area);
    area->SetInnerView(chooser_);
  } else {
    preview_ = new BordersPreviewView(area);
    preview_->SetSize(area->GetWidth(), area->GetHeight(), 0);
    // The preview gets the set at once, since it may be created after LoadValues has run.
    ShowWorkingSet();
  }
  return area;
}

bool QRBordersDialog::PrepareDialog() {
  // The host serves the form's areas "vChooser" and "vPreview" through the
  // routine whose key their variables hold.
  gBordersDialog = this;
  // The dialog pointer is set before this, because AreaRoutine ignores events while the pointer is
  // null.
  RegisterAreaRoutine(kBordersAreaKey, &QRBordersDialog::AreaRoutine);
  SetAreaKeyVariable("vChooser", kBordersAreaKey);
  SetAreaKeyVariable("vPreview", kBordersAreaKey);
  return true;
}

bool QRBordersDialog::LoadValues() {
  values.Load(form_);
  // The areas are created by host events, so either view may not exist yet.
  if (chooser_ != nullptr) {
    chooser_->SetColor(values.ChooserColour());
    chooser_->SelectCell(2, false);
  }
  ShowWorkingSet();
  return true;
}

// The chooser's style and colour are fetched before the hit, because a side being set uses them.
// After a colour choice the new colour goes back to the chooser; otherwise the next hit would
// fetch the old one.
void QRBordersDialog::ObjectHit(const char* name, int16_t) {
  if (chooser_ != nullptr) values.SetChooser(uint8_t(chooser_->GetStyle()), chooser_->GetColor());
  values.Hit(form_, name);
  if (chooser_ != nullptr && std::string(name) == "arColors") chooser_->SetColor(values.ChooserColour());
  ShowWorkingSet();
}

bool QRBordersDialog::SaveValues() {
  values.Hit(form_, "bOK");
  return true;
}

// Copies the working set into the preview and asks for a redraw. It does nothing until the preview
// area exists, so it can be called at any stage.
void QRBordersDialog::ShowWorkingSet() {
  if (preview_ == nullptr) return;
  for (int i = 0; i < 6; ++i) preview_->lines[i] = values.Working().borders[i];
  preview_->innerVertical = values.Columns() ? 1 : 0;
  preview_->innerHorizontal = values.Rows() ? 1 : 0;
  preview_->Invalidate(0);
}

// Entry point for the host's area events. It converts the event to a record, finds or creates the
// area, passes the event on and copies the record back.
void QRBordersDialog::AreaRoutine(int32_t* privateData, ConstStringPtr areaName, const Rect* areaRect,
                                  EventRecord* event) {
  QRBordersDialog* dialog = gBordersDialog;
  if (dialog == nullptr || privateData == nullptr || event == nullptr) return;
  AreaEventRecord record;
  AreaRecordFromHost(*event, &record);
  Str31 name = {0};
  if (areaName != nullptr) std::memcpy(name, areaName, size_t(std::min<uint8_t>(areaName[0], 30)) + 1);
  Rect rect = areaRect != nullptr ? *areaRect : Rect{0, 0, 0, 0};
  intptr_t slot = 0;
  AreaEventBlock block{&record, &rect, name, &slot};
  // The host's 32-bit slot keeps the area's token; a token that names no
  // area of this dialog reaches nothing.
  const uint32_t held = uint32_t(*privateData);
  const auto& tokens = dialog->areaTokens_;
  // The cast is unchecked, so membership in this dialog's list is tested before the lookup; a
  // stale or foreign value in the slot ends as null.
  auto* area = std::find(tokens.begin(), tokens.end(), held) != tokens.end()
                   ? static_cast<VHostFrame*>(GlobalRefTable().Lookup(held))
                   : nullptr;
  if (record.kind == kAreaCreated || record.kind == kAreaCreatedAdvanced) {
    // A repeated creation event with a live token reuses the area instead of making a second one.
    if (area == nullptr) {
      VStr<63> objectName;
      objectName.SetPString(name, kCharSetMac);
      area = dialog->CreateArea(&objectName, &block);
      if (area == nullptr) return;
      // The area is registered as the VHostFrame pointer that the lookup above casts back to.
      const uint32_t token = GlobalRefTable().Register(area);
      dialog->areaTokens_.push_back(token);
      *privateData = int32_t(token);
    }
    area->HandleAreaEvent(&block);
  } else if (area != nullptr) {
    // Closing may delete the area's views: the dialog forgets its own first.
    if (record.kind == kAreaClosing) {
      // Compared by parent frame, so closing one area leaves the other's view pointer intact.
      if (dialog->chooser_ != nullptr && static_cast<VHostFrame*>(dialog->chooser_->GetParent()) == area)
        dialog->chooser_ = nullptr;
      if (dialog->preview_ != nullptr && static_cast<VHostFrame*>(dialog->preview_->GetParent()) == area)
        dialog->preview_ = nullptr;
    }
    area->HandleAreaEvent(&block);
    if (record.kind == kAreaClosing) {
      const uint32_t token = uint32_t(*privateData);
      // The area handles its closing event first; then the token leaves the list and the table and
      // the slot is cleared, all before the delete, so nothing can look up a deleted area.
      dialog->areaTokens_.erase(std::remove(dialog->areaTokens_.begin(), dialog->areaTokens_.end(), token),
                                dialog->areaTokens_.end());
      GlobalRefTable().Release(token);
      *privateData = 0;
      delete area;
    }
  }
  // Hands back to the host whatever the area changed in the record.
  AreaRecordToHost(record, event);
}

// *result is written in both cases: the edited set when accepted, the initial one on cancel. The
// return value tells them apart.
bool RunBordersDialog(const QRBorderSet& initial, bool columns, bool rows, QRBorderSet* result) {
  QRBordersDialog dialog(initial, columns, rows);
  const bool ok = dialog.DoModal(0);
  *result = ok ? dialog.values.Result() : initial;
  return ok;
}

// There is no result to copy out: accepted values are written straight into the document by Save.
bool RunHeadersFootersDialog(QRDocument* document) {
  QRHeadersFootersDialog dialog(document);
  return dialog.DoModal(0);
}
