/*
 * Both dialogs edit a working copy and redraw from it: ObjectHit turns a click into a change of
 * the copy and then, for nearly all controls, runs LoadValues, which derives the controls from the
 * copy again. In the border dialog a state of 1 beside an attribute means one common value, and it
 * also marks what will be applied. Typed lengths are taken in only when shown_ reports a change,
 * on a hit in the field or at the latest in Accept. The document itself is changed only by
 * ApplyToSelection and ApplyToDocument, which are meant to run after acceptance.
 */
#include "plugins/qzwrite/editing/qzwrite_border_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"

namespace qzwrite_border_dialogs {

// Entry 0 belongs to pop-up item 1. The bytes run blue, green, red, so 0x0000FF is pure red; the
// order must match the texts in the pop-up's list.
constexpr int32_t kLineColours[11] = {0x0000FF, 0x0099FF, 0x00E6FF, 0x19CC00, 0xFF9933, 0xFF00CC,
                                      0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, 0x000000};
// The last entry, -1, is no background at all, so item 11 means something else here than the black
// it gives in kLineColours.
constexpr int32_t kBackColours[11] = {0xB3B3FF, 0xA6D9FF, 0xCCFFFF, 0xB3FFB3, 0xFFE6B3, 0xFFC0FF,
                                      0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, -1};
// The colour pop-ups' texts, counted from the plug-in's list base.
constexpr int16_t kLineColourList = 220, kBackColourList = 221;
// The column counts of "droNbColumns".
constexpr int16_t kColumnCountList = 23;
// The widest border spacing a paragraph holds.
constexpr int32_t kMostSpacing = 255;

// Ties a side's check box to its two line objects and its attribute code, so that the dialog can
// handle the sides in loops.
struct Side {
  const char* box;
  const char* line1;
  const char* line2;
  int16_t code;
};
constexpr Side kSides[4] = {{"chkLeft", "LineLeft1", "LineLeft2", qzattr::kLeftBorder},
                            {"chkRight", "LineRight1", "LineRight2", qzattr::kRightBorder},
                            {"chkTop", "LineTop1", "LineTop2", qzattr::kTopBorder},
                            {"chkBottom", "LineBottom1", "LineBottom2", qzattr::kBottomBorder}};

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

void ShowLines(VDialQZ* dialog, const char* line1, const char* line2, bool shown) {
  (void)dialog->SetObjectByte(line1, shown ? 1 : 0);
  (void)dialog->SetObjectByte(line2, shown ? 1 : 0);
}

// A length field in the document's unit, or "#" with 0 and disabled.
void ShowLength(VDialQZ* dialog, QZWriteShownValues* values, const char* name, const QZWriteDocParams& params,
                bool shown, int32_t pixels) {
  // pixels is ignored when shown is false, so callers may pass the value of a mixed attribute as
  // it stands.
  VStr<63> format;
  if (shown)
    params.UnitFormat(&format, QZWriteTextResources(), QZWriteTextListBase());
  else
    format.SetCString("#", 1);
  (void)dialog->StoreObjectText80(name, &format);
  values->Show(dialog, name, shown ? params.PixelsToUnits(pixels) : 0.0);
  (void)dialog->EnableObject(name, shown);
}

}  // namespace qzwrite_border_dialogs

namespace qzwrite_colour_items {

// An item out of range gives 0, black, the same as item 11.
int32_t LineColour(int16_t item) {
  return item >= 1 && item <= 11 ? qzwrite_border_dialogs::kLineColours[item - 1] : 0;
}
int32_t BackColour(int16_t item) {
  return item >= 1 && item <= 11 ? qzwrite_border_dialogs::kBackColours[item - 1] : -1;
}
// For example 0x00E6FF gives item 3, while 0x123456, not in the table, gives item 12.
int16_t LineItem(int32_t colour) {
  for (int16_t item = 1; item <= 11; ++item)
    if (LineColour(item) == colour) return item;
  return kOther;
}
// No colour, -1, is found in the table as item 11 and does not fall through to kOther.
int16_t BackItem(int32_t colour) {
  for (int16_t item = 1; item <= 11; ++item)
    if (BackColour(item) == colour) return item;
  return kOther;
}

}  // namespace qzwrite_colour_items

// --- borders ------------------------------------------------------------------

QZWriteBorderDialog::QZWriteBorderDialog(VPlugIn*, QZWriteDocument* document, const QZWriteProperties& attributes,
                                         const QZWritePropertiesStates& states)
    : VDialQZ(nullptr, "wrBorders"), document_(document) {
  attributes_.Assign(attributes);
  // The original pair is not changed after this; butRevert copies it back over the working pair.
  original_.Assign(attributes);
  states_.Assign(states);
  originalStates_.Assign(states);
}

// Runs again after most hits, so it must derive each control from the working copies alone and
// change none of them.
bool QZWriteBorderDialog::LoadValues() {
  using namespace qzwrite_border_dialogs;
  if (!document_) return false;
  for (const char* box : {"chkLeft", "chkRight", "chkTop", "chkBottom", "chkInside", "chkAll"})
    (void)SetObjectState260(box, 1);
  // Only sides with one common value are counted. Three sides set and one mixed give set 3 and
  // unset 0, so chkAll shows 2, mixed; it shows 1 or 0 only when all four sides agree.
  int32_t set = 0, unset = 0;
  for (const Side& side : kSides) {
    const bool uniform = states_.Get(side.code) == 1;
    const int32_t value = attributes_.Get(side.code);
    (void)SetObjectLong(side.box, uniform ? value : 2);
    ShowLines(this, side.line1, side.line2, uniform && value != 0);
    if (uniform && value != 0) ++set;
    if (uniform && value == 0) ++unset;
  }
  (void)SetObjectLong("chkInside", insideUniform_ ? (inside_ ? 1 : 0) : 2);
  ShowLines(this, "LineInside1", "LineInside2", insideUniform_ && inside_);
  (void)SetObjectLong("chkAll", set == 4 ? 1 : (unset == 4 ? 0 : 2));
  // Styles 0 to 11 belong to the buttons ls1 to ls12. With a mixed style none of them is lit.
  const bool styleUniform = states_.Get(qzattr::kBorderStyle) == 1;
  for (int32_t style = 0; style < 12; ++style) {
    char name[8];
    std::snprintf(name, sizeof name, "ls%d", int(style + 1));
    (void)SetObjectLong(name, styleUniform && attributes_.Get(qzattr::kBorderStyle) == style ? 1 : 0);
  }
  using namespace qzwrite_colour_items;
  // Without a list base there are no texts to load and the pop-ups keep the items they have.
  if (QZWriteTextListBase() > 0) {
    (void)FillObjectFromResource("popLineColor", FourCC("STR#"), int16_t(QZWriteTextListBase() + kLineColourList));
    (void)FillObjectFromResource("popBackBorderColor", FourCC("STR#"),
                                 int16_t(QZWriteTextListBase() + kBackColourList));
  }
  (void)SetObjectLong("popLineColor", states_.Get(qzattr::kBorderColor) == 1
                                          ? LineItem(attributes_.Get(qzattr::kBorderColor))
                                          : kMixed);
  (void)SetObjectLong("popBackBorderColor", states_.Get(qzattr::kParaBackColor) == 1
                                                ? BackItem(attributes_.Get(qzattr::kParaBackColor))
                                                : kMixed);
  ShowLength(this, &shown_, "vBorderSpacing", document_->Params(), states_.Get(qzattr::kBorderSpacing) == 1,
             attributes_.Get(qzattr::kBorderSpacing));
  (void)SetObjectLong("useBorderSpacing", useSpacing_ ? 1 : 0);
  return true;
}

// A mixed spacing is left alone, because its disabled field shows 0 and reading it would overwrite
// the attribute. Otherwise the entry is held to 0 to 255 pixels, so 300 becomes 255, and is shown
// again so that the field agrees with what will be applied.
void QZWriteBorderDialog::SetSpacingFromField() {
  if (states_.Get(qzattr::kBorderSpacing) != 1) return;
  const QZWriteDocParams& params = document_->Params();
  const int32_t pixels =
      std::clamp(params.UnitsToPixels(GetObjectReal("vBorderSpacing")), 0, qzwrite_border_dialogs::kMostSpacing);
  attributes_.Set(qzattr::kBorderSpacing, pixels);
  shown_.Show(this, "vBorderSpacing", params.PixelsToUnits(pixels));
}

// Choosing the mixed item, or cancelling the colour dialog, leaves both value and state as they
// were; the LoadValues that follows in ObjectHit then sets the pop-up back.
void QZWriteBorderDialog::ChooseColour(int16_t code, int16_t item, bool background) {
  using namespace qzwrite_colour_items;
  if (item == kMixed) return;
  if (item == kOther) {
    const int32_t current = attributes_.Get(code);
    // No colour is negative and cannot be handed to the colour dialog, so that starts from black
    // instead.
    uint32_t colour = current < 0 ? 0 : uint32_t(current);
    if (!gSystem || !gSystem->ChooseColor(&colour)) return;
    // The mask keeps the stored colour from being negative, so a chosen colour can never be taken
    // for -1, none.
    attributes_.Set(code, int32_t(colour & 0xFFFFFF));
  } else {
    attributes_.Set(code, background ? BackColour(item) : LineColour(item));
  }
  states_.SetState(code, 1);
}

void QZWriteBorderDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_border_dialogs;
  if (!document_) return;
  for (const Side& side : kSides) {
    if (!Is(name, side.box)) continue;
    const int32_t value = GetObjectLong(name);
    // The box's third value, 2, becomes state 0: the side is then not applied. 0 and 1 are real
    // values and get state 1, so 0 removes the border.
    attributes_.Set(side.code, value == 2 ? 0 : value);
    states_.SetState(side.code, value == 2 ? 0 : 1);
    (void)LoadValues();
    return;
  }
  // The box's one value goes to all four sides; with 2 none of them is to be applied.
  if (Is(name, "chkAll")) {
    const int32_t value = GetObjectLong(name);
    for (const Side& side : kSides) {
      attributes_.Set(side.code, value == 2 ? 0 : value);
      states_.SetState(side.code, value == 2 ? 0 : 1);
    }
  } else if (Is(name, "chkInside")) {
    const int32_t value = GetObjectLong(name);
    inside_ = value == 1;
    insideUniform_ = value != 2;
  } else if (Is(name, "popLineColor")) {
    ChooseColour(qzattr::kBorderColor, int16_t(GetObjectLong(name)), false);
  } else if (Is(name, "popBackBorderColor")) {
    ChooseColour(qzattr::kParaBackColor, int16_t(GetObjectLong(name)), true);
  } else if (Is(name, "butNone")) {
    // Only the states are cleared; the values stay, and nothing is left to apply. The loop, like
    // the one for butDefault, relies on the codes from kParaBackColor to kBorderSpacing being
    // consecutive.
    for (int16_t code = qzattr::kParaBackColor; code <= qzattr::kBorderSpacing; ++code) states_.SetState(code, 0);
    insideUniform_ = false;
  } else if (Is(name, "butDefault")) {
    // The defaults are those of a newly made property set. State 1 means they are applied, unlike
    // butNone, which applies nothing. The inside border is not touched.
    const QZWriteProperties fresh;
    for (int16_t code = qzattr::kParaBackColor; code <= qzattr::kBorderSpacing; ++code) {
      attributes_.Set(code, fresh.Get(code));
      states_.SetState(code, 1);
    }
  } else if (Is(name, "butRevert")) {
    attributes_.Assign(original_);
    states_.Assign(originalStates_);
    inside_ = originalInside_;
    insideUniform_ = originalInsideUniform_;
  } else if (Is(name, "useBorderSpacing")) {
    useSpacing_ = GetObjectLong(name) != 0;
  } else if (Is(name, "vBorderSpacing")) {
    // A click into the field changes nothing yet.
    if (shown_.Changed(this, name)) SetSpacingFromField();
    return;
  } else if (std::strncmp(name, "ls", 2) == 0) {
    // "ls7" gives style 6. A name without a number gives 0 from atoi and is turned away by the
    // range check.
    const int number = std::atoi(name + 2);
    if (number < 1 || number > 12) return;
    attributes_.Set(qzattr::kBorderStyle, number - 1);
    states_.SetState(qzattr::kBorderStyle, 1);
  } else {
    return;
  }
  (void)LoadValues();
}

// Never refuses. The document is checked first because SetSpacingFromField reads its parameters.
bool QZWriteBorderDialog::Accept(const char*, int16_t) {
  // A spacing typed and accepted without leaving its field counts too.
  if (document_ && shown_.Changed(this, "vBorderSpacing")) SetSpacingFromField();
  return true;
}

// Colours, style and spacing are set one by one, then the sides and the inside border go together
// through ApplyBorders, which needs both values and states. Without a current engine nothing
// happens and 0 is answered.
int16_t QZWriteBorderDialog::ApplyToSelection(QZWriteDocument* document, const QZWriteBorderDialog& dialog) {
  QZWriteEngine* engine = document ? document->GetCurrent() : nullptr;
  if (!engine) return 0;
  const QZWriteProperties& attributes = dialog.Attributes();
  const QZWritePropertiesStates& states = dialog.States();
  int16_t error = 0;
  document->RelayoutBefore();
  for (int16_t code : {qzattr::kParaBackColor, qzattr::kBorderColor, qzattr::kBorderStyle, qzattr::kBorderSpacing})
    if (error == 0 && states.Get(code) == 1) error = engine->SetProperty(code, attributes.Get(code));
  bool sides = false;
  for (int16_t code = qzattr::kLeftBorder; code <= qzattr::kBottomBorder; ++code) sides |= states.Get(code) == 1;
  // An inside border to be applied is reason enough, even when no side is.
  if (error == 0 && (sides || dialog.InsideUniform())) {
    engine->BeginUndoAction(1, 0);
    error = engine->ApplyBorders(attributes, states, dialog.InsideUniform(), dialog.Inside() ? 1 : 0);
    engine->EndUndoAction(error);
  }
  // Reached after an error too, since attributes set before it may already have changed the text
  // and RelayoutBefore needs its counterpart.
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

// --- columns ------------------------------------------------------------------

QZWriteColumnsDialog::QZWriteColumnsDialog(VPlugIn*, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrColumns"), document_(document) {
  if (document) params_ = document->Params();
}

// Refusing here without a document matters, because LoadValues makes no such check.
bool QZWriteColumnsDialog::PrepareDialog() {
  if (!document_) return false;
  if (QZWriteTextListBase() > 0)
    (void)FillObjectFromResource("droNbColumns", FourCC("STR#"),
                                 int16_t(QZWriteTextListBase() + qzwrite_border_dialogs::kColumnCountList));
  (void)SetObjectEmptyText("vColWidth");
  (void)SetObjectEmptyText("vColSpacing");
  return true;
}

bool QZWriteColumnsDialog::LoadValues() {
  using namespace qzwrite_border_dialogs;
  (void)SetObjectLong("droNbColumns", params_.columns_);
  // With a single column the lengths and the separator box are disabled and the box shows 0, but
  // columnSeparator_ keeps its value, so the separator comes back when the count is raised again.
  const bool several = params_.columns_ > 1;
  ShowLength(this, &shown_, "vColWidth", params_, several, params_.GetColumnWidth(false));
  ShowLength(this, &shown_, "vColSpacing", params_, several, params_.columnSpacing_);
  (void)SetObjectLong("VerticalSeparator", several && params_.columnSeparator_ != 0 ? 1 : 0);
  (void)EnableObject("VerticalSeparator", several);
  // The picture is deleted here once handed over; when none is made the preview stays as it was.
  if (VPicture* picture = params_.MakePreviewPicture(175)) {
    (void)SetObjectPicture("vPagePreview", picture);
    delete picture;
  }
  return true;
}

// The limits depend on the working column count and on the body text's narrowest line, so they
// must be asked for again after the count changes. document_ must not be null.
void QZWriteColumnsDialog::SpacingLimits(int32_t* minimum, int32_t* maximum) const {
  params_.GetColumnSpacingLimits(document_->MinLineWidth(document_->GetBody()), minimum, maximum);
}

void QZWriteColumnsDialog::SetSpacingFromField() {
  int32_t minimum = 0, maximum = 0;
  SpacingLimits(&minimum, &maximum);
  const int32_t pixels = params_.UnitsToPixels(GetObjectReal("vColSpacing"));
  // The minimum is applied last, so it wins should the maximum be smaller; std::clamp would be
  // undefined in that case.
  params_.columnSpacing_ = std::max(std::min(pixels, maximum), minimum);
}

// With a text width of 500, 3 columns and a minimum spacing of 10, the widest column is (500 - 20)
// / 3 = 160. A width of 150 gives a spacing of (500 - 450) / 2 = 25; a width of 200 is cut to 160
// and gives 10.
int32_t QZWriteColumnsDialog::SpacingForWidth(int32_t width) const {
  const int32_t n = params_.columns_;
  // One column has no gaps, and n - 1 would make the division below one by zero.
  if (n <= 1 || !document_) return params_.columnSpacing_;
  const int32_t text = params_.GetColumnWidth(true);
  int32_t minimum = 0, maximum = 0;
  SpacingLimits(&minimum, &maximum);
  // The widest column is the one with the least spacing.
  const int32_t widest = (text - (n - 1) * minimum) / n;
  // Whole pixels only: a width of 155 in the same example gives 35 / 2 = 17, so the width shown
  // afterwards can differ a little from the one typed.
  const int32_t spacing = (text - n * std::min(width, widest)) / (n - 1);
  return std::max(std::min(spacing, maximum), minimum);
}

// The width itself is not stored. Only the spacing is, and LoadValues works the width out from it
// again.
void QZWriteColumnsDialog::SetWidthFromField() {
  params_.columnSpacing_ = SpacingForWidth(params_.UnitsToPixels(GetObjectReal("vColWidth")));
}

void QZWriteColumnsDialog::ObjectHit(const char* name, int16_t) {
  using qzwrite_border_dialogs::Is;
  if (!document_) return;
  if (Is(name, "droNbColumns")) {
    const int32_t count = GetObjectLong(name);
    if (count < 1 || count > 10) return;
    // Set before the limits are asked for, since they are worked out for the new count.
    params_.columns_ = int16_t(count);
    int32_t minimum = 0, maximum = 0;
    SpacingLimits(&minimum, &maximum);
    if (params_.columnSpacing_ > maximum) params_.columnSpacing_ = maximum;
  } else if (Is(name, "VerticalSeparator")) {
    params_.columnSeparator_ = GetObjectLong(name) != 0 ? 1 : 0;
  } else if (Is(name, "vColWidth")) {
    // A click into a field changes nothing yet.
    if (params_.columns_ <= 1 || !shown_.Changed(this, name)) return;
    SetWidthFromField();
  } else if (Is(name, "vColSpacing")) {
    if (params_.columns_ <= 1 || !shown_.Changed(this, name)) return;
    SetSpacingFromField();
  } else {
    return;
  }
  (void)LoadValues();
}

bool QZWriteColumnsDialog::Accept(const char*, int16_t) {
  // A width or spacing typed and accepted without leaving its field
  // counts too.
  if (!document_ || params_.columns_ <= 1) return true;
  // The width comes first: should both fields have changed, it alone decides the spacing.
  if (shown_.Changed(this, "vColWidth"))
    SetWidthFromField();
  else if (shown_.Changed(this, "vColSpacing"))
    SetSpacingFromField();
  return true;
}

void QZWriteColumnsDialog::ApplyToDocument() const {
  if (!document_) return;
  // Only the three column values are copied, so the document's other parameters are not put back
  // to what they were when the dialog was made.
  QZWriteDocParams& params = document_->Params();
  params.columns_ = params_.columns_;
  params.columnSpacing_ = params_.columnSpacing_;
  params.columnSeparator_ = params_.columnSeparator_;
  document_->MarkModified();
  document_->RecomputeLines();
  document_->Update(true, false, true);
}
