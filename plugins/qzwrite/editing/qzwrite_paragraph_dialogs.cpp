/*
 * Runs two forms that edit paragraph attributes and applies the paragraph form's result to the
 * selection. The paragraph dialog works on copies of the values and their switches: ObjectHit
 * changes the copies, then either reloads all fields through LoadValues or just redraws the
 * preview. Accept takes in numbers still pending in the fields, and ApplyToSelection then writes
 * the switched-on attributes to the engine, so the document's attributes stay untouched until
 * then. The interline dialog keeps a single number and leaves applying it to its caller.
 */
#include "plugins/qzwrite/editing/qzwrite_paragraph_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"

namespace qzwrite_paragraph_dialogs {

// Item n is at index n - 1, so item 3 gives 111.
constexpr uint16_t kBullets[7] = {0, 110, 111, 108, 109, 117, 118};
constexpr int16_t kAlignmentList = 13, kBulletList = 21;
// The interline a paragraph holds, in tenths.
constexpr int32_t kLeastInterline = 10, kMostInterline = 100;
const char* const kIndentFields[3] = {"vLeftIndent", "vFirstIndent", "vRightIndent"};

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

// Without a positive list base the object is left unfilled.
void FillFromList(VDialQZ* dialog, const char* name, int16_t list) {
  if (QZWriteTextListBase() > 0)
    (void)dialog->FillObjectFromResource(name, FourCC("STR#"), int16_t(QZWriteTextListBase() + list));
}

// A use switch, its object's value (or 0 and disabled when off).
void ShowSwitched(VDialQZ* dialog, const char* box, const char* object, bool on, int32_t value) {
  (void)dialog->SetObjectLong(box, on ? 1 : 0);
  (void)dialog->SetObjectLong(object, on ? value : 0);
  (void)dialog->EnableObject(object, on);
  (void)dialog->SetObjectFlag(object, on ? 1 : 0);
}

// "###", the system's decimal separator, "#".
void SetInterlineFormat(VDialQZ* dialog, const char* name) {
  // With a comma as the system's separator the format is "###,#"; without a system object a point
  // is used.
  std::u16string format = u"###";
  format += gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
  format += u'#';
  VStr<63> text;
  text.SetUniAt(format.data(), 0, int32_t(format.size()));
  (void)dialog->StoreObjectText80(name, &text);
}

}  // namespace qzwrite_paragraph_dialogs

namespace qzwrite_bullet_items {

// An item out of range gives 0, the same value as item 1, so callers that must tell them apart
// check the range first.
uint16_t Character(int16_t item) { return item >= 1 && item <= 7 ? qzwrite_paragraph_dialogs::kBullets[item - 1] : 0; }

// A character outside the table counts as the "other" item, so any stored bullet has an item to
// show.
int16_t ItemOf(uint16_t character) {
  for (int16_t item = 1; item <= 7; ++item)
    if (qzwrite_paragraph_dialogs::kBullets[item - 1] == character) return item;
  return kOther;
}

}  // namespace qzwrite_bullet_items

int32_t QZWriteInterlineFromLines(double lines) {
  using namespace qzwrite_paragraph_dialogs;
  // NaN and the infinities must be caught here, since NaN would pass through the clamp and has no
  // valid integer conversion.
  if (!std::isfinite(lines)) return kLeastInterline;
  // A hair above the tenth, so that 1.2 lines are 12 tenths and not 11.
  const double tenths = std::trunc(lines * 10 + 1e-7);
  // Clamped while still a double, so a huge number cannot overflow the conversion. 0.5 lines are 5
  // tenths and become 10; 25 lines are 250 and become 100.
  return int32_t(std::clamp(tenths, double(kLeastInterline), double(kMostInterline)));
}

// --- paragraph ------------------------------------------------------------------

QZWriteParagraphDialog::QZWriteParagraphDialog(VPlugIn*, QZWriteDocument* document,
                                               const QZWriteProperties& properties,
                                               const QZWritePropertiesStates& states)
    : VDialQZ(nullptr, "wrParagraphs"), document_(document) {
  // The working pair is edited; the original pair is never changed afterwards and serves
  // "butRevert".
  properties_.Assign(properties);
  original_.Assign(properties);
  states_.Assign(states);
  originalStates_.Assign(states);
}

bool QZWriteParagraphDialog::PrepareDialog() {
  using namespace qzwrite_paragraph_dialogs;
  if (!document_) return false;
  FillFromList(this, "droAlignment", kAlignmentList);
  FillFromList(this, "droBullet", kBulletList);
  return true;
}

// Runs at opening and again after most hits, so it must rebuild every field from the working
// copies alone.
bool QZWriteParagraphDialog::LoadValues() {
  using namespace qzwrite_paragraph_dialogs;
  if (!document_) return false;
  SetInterlineFormat(this, "vInterline");
  ShowSwitched(this, "useAlignment", "droAlignment", states_.Get(qzattr::kAlignment) == 1,
               properties_.Get(qzattr::kAlignment) + 1);
  ShowSwitched(this, "useBullet", "droBullet", states_.Get(qzattr::kBullet) == 1,
               qzwrite_bullet_items::ItemOf(uint16_t(properties_.Get(qzattr::kBullet))));
  const bool interline = states_.Get(qzattr::kInterline) == 1;
  (void)SetObjectLong("useInterline", interline ? 1 : 0);
  shown_.Show(this, "vInterline", interline ? properties_.Get(qzattr::kInterline) * 0.1 : 0.0);
  (void)EnableObject("vInterline", interline);
  (void)SetObjectFlag("vInterline", interline ? 1 : 0);

  // The three indents share one switch, which is on only if all three states are 1. With states 1,
  // 1 and 0 all three are turned off, so that the states agree with the box shown.
  const bool indents = states_.Get(qzattr::kLeftIndent) == 1 && states_.Get(qzattr::kFirstIndent) == 1 &&
                       states_.Get(qzattr::kRightIndent) == 1;
  if (!indents)
    for (int16_t code = qzattr::kLeftIndent; code <= qzattr::kRightIndent; ++code) states_.SetState(code, 0);
  const QZWriteDocParams& params = document_->Params();
  VStr<63> format;
  if (indents)
    params.UnitFormat(&format, QZWriteTextResources(), QZWriteTextListBase());
  else
    format.SetCString("#", 1);
  // Relies on the left, first and right codes being consecutive and in the order of kIndentFields:
  // i = 2 is the right indent.
  for (int16_t i = 0; i < 3; ++i) {
    const char* field = kIndentFields[i];
    (void)StoreObjectText80(field, &format);
    shown_.Show(this, field, indents ? params.PixelsToUnits(properties_.Get(int16_t(qzattr::kLeftIndent + i))) : 0.0);
    (void)EnableObject(field, indents);
    (void)SetObjectFlag(field, indents ? 1 : 0);
  }
  (void)SetObjectLong("useIndent", indents ? 1 : 0);
  ShowPreview();
  return true;
}

void QZWriteParagraphDialog::ShowPreview() {
  // The preview is drawn from the working copies at the width of the current text's column. The
  // picture belongs to this method, which deletes it after handing it to the form.
  VPicture* picture =
      properties_.MakePreview(document_, states_, 1, document_->TextColumnWidth(document_->GetCurrent()));
  if (!picture) return;
  (void)SetObjectPicture("vParagraphPicture", picture);
  delete picture;
}

// At least 50 pixels of the column stay free for text, and a negative first indent may not reach
// left of the column. With a width of 400, left 40, first -20 and right 30, the left indent may be
// 20 to 320, the first -40 to 280 and the right 0 to 310.
void QZWriteParagraphDialog::IndentLimits(int16_t code, int32_t* minimum, int32_t* maximum) const {
  const int32_t w = document_ ? document_->TextColumnWidth(document_->GetCurrent()) : 0;
  const int32_t left = properties_.Get(qzattr::kLeftIndent), first = properties_.Get(qzattr::kFirstIndent),
                right = properties_.Get(qzattr::kRightIndent);
  switch (code) {
    case qzattr::kLeftIndent:
      *minimum = first < 0 ? -first : 0;
      *maximum = w - right - 50;
      break;
    case qzattr::kFirstIndent:
      *minimum = -left;
      *maximum = w - right - left - 50;
      break;
    default:
      *minimum = 0;
      *maximum = w - (first <= 0 ? left : left + first) - 50;
      break;
  }
}

void QZWriteParagraphDialog::SetIndentFromField(int16_t code, const char* name) {
  // An indent that is switched off shows 0, which must not overwrite the value kept.
  if (states_.Get(code) != 1) return;
  const QZWriteDocParams& params = document_->Params();
  int32_t minimum = 0, maximum = 0;
  IndentLimits(code, &minimum, &maximum);
  int32_t pixels = params.UnitsToPixels(GetObjectReal(name));
  // Above the most first, then below the least: the least wins.
  if (pixels > maximum) pixels = maximum;
  // In a narrow column the limits can cross: with a width of 0 and no indents the most is -50 and
  // the least 0, so 0 is stored.
  if (pixels < minimum) pixels = minimum;
  properties_.Set(code, pixels);
  // Shows the value after limiting and rounding to pixels, which may differ from the number typed.
  shown_.Show(this, name, params.PixelsToUnits(pixels));
}

// A subclass that has a character picker overrides this.
bool QZWriteParagraphDialog::ChooseBullet(uint8_t, uint16_t*) { return false; }

void QZWriteParagraphDialog::ChooseOtherBullet() {
  const auto first = uint8_t(properties_.Get(qzattr::kBullet) & 0xFF);
  // The form is disabled while the other dialog runs and must be enabled again on both outcomes.
  EnableDialog(false);
  uint16_t chosen = first;
  // A cancelled choice may have written to the variable, so it is reset.
  if (!ChooseBullet(first, &chosen)) chosen = first;
  EnableDialog(true);
  properties_.Set(qzattr::kBullet, chosen);
}

// Switches, bullet choices and the three reset buttons reach LoadValues at the end, since they can
// change several objects. The other branches return early after redrawing the preview, or at once
// when a field has not changed.
void QZWriteParagraphDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_paragraph_dialogs;
  if (!document_) return;
  const auto switchTo = [this, name](std::initializer_list<int16_t> codes) {
    // Turning a switch off changes only the state; the value stays and reappears when it is turned
    // on again.
    const uint8_t on = GetObjectLong(name) == 1 ? 1 : 0;
    for (int16_t code : codes) states_.SetState(code, on);
  };
  if (Is(name, "useIndent")) {
    switchTo({qzattr::kLeftIndent, qzattr::kFirstIndent, qzattr::kRightIndent});
  } else if (Is(name, "useInterline")) {
    switchTo({qzattr::kInterline});
  } else if (Is(name, "useAlignment")) {
    switchTo({qzattr::kAlignment});
  } else if (Is(name, "useBullet")) {
    switchTo({qzattr::kBullet});
  } else if (Is(name, "droAlignment")) {
    const int32_t item = GetObjectLong(name);
    // Items count from 1 and the attribute from 0, so item 3 is stored as 2. Anything outside 1 to
    // 4 is ignored.
    if (item >= 1 && item <= 4) properties_.Set(qzattr::kAlignment, item - 1);
    ShowPreview();
    return;
  } else if (Is(name, "droBullet")) {
    const auto item = int16_t(GetObjectLong(name));
    if (item == qzwrite_bullet_items::kOther)
      ChooseOtherBullet();
    else if (item >= 1 && item < qzwrite_bullet_items::kOther)
      properties_.Set(qzattr::kBullet, qzwrite_bullet_items::Character(item));
  } else if (Is(name, "vInterline")) {
    // A click into a field changes nothing yet.
    if (!shown_.Changed(this, name)) return;
    if (states_.Get(qzattr::kInterline) == 1) {
      properties_.Set(qzattr::kInterline, QZWriteInterlineFromLines(GetObjectReal(name)));
      shown_.Show(this, name, properties_.Get(qzattr::kInterline) * 0.1);
    }
    ShowPreview();
    return;
  } else if (Is(name, "vLeftIndent") || Is(name, "vFirstIndent") || Is(name, "vRightIndent")) {
    if (!shown_.Changed(this, name)) return;
    // The offsets 0, 1 and 2 follow the order of the indent codes, so "vFirstIndent" gives 36.
    const auto code = int16_t(qzattr::kLeftIndent + (Is(name, "vLeftIndent") ? 0 : Is(name, "vFirstIndent") ? 1 : 2));
    SetIndentFromField(code, name);
    ShowPreview();
    return;
  } else if (Is(name, "butRevert")) {
    properties_.Assign(original_);
    states_.Assign(originalStates_);
  } else if (Is(name, "butDefault")) {
    // A newly constructed set supplies the defaults. All six switches go on as well, so accepting
    // applies every default to the selection.
    const QZWriteProperties fresh;
    for (int16_t code = qzattr::kAlignment; code <= qzattr::kRightIndent; ++code) {
      properties_.Set(code, fresh.Get(code));
      states_.SetState(code, 1);
    }
  } else if (Is(name, "butNone")) {
    // The values are kept, but with no switch on, accepting sets no attribute.
    for (int16_t code = qzattr::kAlignment; code <= qzattr::kRightIndent; ++code) states_.SetState(code, 0);
  } else {
    ShowPreview();
    return;
  }
  (void)LoadValues();
}

bool QZWriteParagraphDialog::Accept(const char*, int16_t) {
  using namespace qzwrite_paragraph_dialogs;
  if (!document_) return true;
  // Numbers typed and accepted without leaving their fields count too.
  if (states_.Get(qzattr::kInterline) == 1 && shown_.Changed(this, "vInterline"))
    properties_.Set(qzattr::kInterline, QZWriteInterlineFromLines(GetObjectReal("vInterline")));
  // The order matters when several fields are pending, as each indent is limited by those already
  // stored. With a width of 400 and no first indent, a left indent newly set to 60 lowers the most
  // for the right one to 290.
  for (int16_t i = 0; i < 3; ++i)
    if (shown_.Changed(this, kIndentFields[i])) SetIndentFromField(int16_t(qzattr::kLeftIndent + i), kIndentFields[i]);
  return true;
}

// Codes whose state is not 1 are skipped, so paragraphs that differ in them keep their own values.
int16_t QZWriteParagraphDialog::ApplyToSelection(QZWriteDocument* document, const QZWriteParagraphDialog& dialog) {
  QZWriteEngine* engine = document ? document->GetCurrent() : nullptr;
  if (!engine) return 0;
  int16_t error = 0;
  document->RelayoutBefore();
  for (int16_t code = qzattr::kAlignment; code <= qzattr::kRightIndent && error == 0; ++code)
    if (dialog.States().Get(code) == 1) error = engine->SetProperty(code, dialog.Properties().Get(code));
  // Reached after an error too, so that each RelayoutBefore has its RelayoutAfter. Attributes set
  // before the error are not undone here.
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

// --- interline ------------------------------------------------------------------

QZWriteInterlineDialog::QZWriteInterlineDialog(VPlugIn*, int32_t value)
    : VDialQZ(nullptr, "wrInterlineSize"), value_(value) {}

// The value is in tenths, so 15 is shown as 1.5.
bool QZWriteInterlineDialog::LoadValues() {
  qzwrite_paragraph_dialogs::SetInterlineFormat(this, "vInterline");
  (void)SetObjectReal("vInterline", value_ * 0.1);
  return true;
}

void QZWriteInterlineDialog::ObjectHit(const char*, int16_t) {
  // Any hit in the form rereads the field, whatever its name, so GetValue answers the number as of
  // the last hit, held to 10 to 100.
  value_ = QZWriteInterlineFromLines(GetObjectReal("vInterline"));
}
