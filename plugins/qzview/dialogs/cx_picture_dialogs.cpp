// The dialogs of the pictures over the sheet (see cx_picture_dialogs.h).
#include "plugins/qzview/dialogs/cx_picture_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/controls/grid/vgrid.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_services.h"
#include "framework/core/host/host_structure.h"
#include "plugins/qzview/dialogs/cx_dialog_numbers.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"

namespace cx_picture_dialogs {

// Pages of the link form, as given to SetDialogOption and read back in SaveValues.
constexpr int16_t kFieldPage = 1;
constexpr int16_t kExpressionPage = 2;
constexpr int16_t kPictureFieldType = 3;
// The list takes the picture fields only (the structure list's types).
constexpr uint8_t kPictureTypes[2] = {uint8_t(kPictureFieldType), 0};
// The largest percentage that can be typed, 100 times the natural size.
constexpr int32_t kMostPercent = 10000;

constexpr auto Is = cx_dialog_numbers::IsObject;

void Message(CXDocument* owner, int16_t item) {
  VStr<255> text;
  // Without an owner the text stays empty, and an empty text shows no alert.
  if (owner) owner->PluginString(kCXDialogMessages, item, &text);
  if (text.GetLength() > 0) HostAlert(&text);
}

using cx_dialog_numbers::SetNumber;

// The number typed, within the field's bounds.
double GetNumber(VDialQZ* dialog, const char* name, double least, double most) {
  const double value = cx_dialog_numbers::GetTypedNumber(dialog, name);
  // A value that is not finite becomes 0 before the clamp, because clamping a NaN gives NaN again.
  // With a least value of 1, such input ends as 1.
  return std::clamp(std::isfinite(value) ? value : 0.0, least, most);
}

// The sheet's content in the top-left pane, which bounds position and size.
void ContentSize(CXDocument* document, int32_t* width, int32_t* height) {
  *width = *height = INT16_MAX;
  // A bound keeps INT16_MAX when the pane has no cells area or its content has no size, so that
  // typed values are not all forced to 0.
  VGridAreaView* area = VGrid::AreaOf(document->GetPane(0, 0), kGridCellsArea);
  if (area && area->GetContentWidth() > 0) *width = area->GetContentWidth();
  if (area && area->GetContentHeight() > 0) *height = area->GetContentHeight();
}

}  // namespace cx_picture_dialogs

// --- the link dialog ------------------------------------------------------------------------

bool CXPastePictField::PrepareDialog() {
  using namespace cx_picture_dialogs;
  (void)FillObjectFromResource("vTab", FourCC("STR#"), kCXLinkTabTitles);
  AttachList("liFields", 0, kPictureTypes, 0, 1, 0, 0, true);
  // Asked after the list is attached, since the answer depends on it. Without picture fields the
  // dialog still goes on, as an expression can be given instead, and LoadValues then starts on
  // that page.
  hasFields_ = GetObject517("liFields") > 0;
  if (!hasFields_) Message(owner_, kCXNoPictureFields);
  return true;
}

bool CXPastePictField::LoadValues() {
  using namespace cx_picture_dialogs;
  // This is the page for a new link. A link to show decides for itself: a positive table number
  // means a field, anything else an expression.
  int16_t page = hasFields_ ? kFieldPage : kExpressionPage;
  if (shown_) {
    (void)SetObjectText("vExpression", shown_->GetText());
    if (shown_->GetTable() > 0) {
      (void)BindObjectToField("liFields", shown_->GetTable(), shown_->GetField(), 0, false);
      page = kFieldPage;
    } else {
      page = kExpressionPage;
    }
  } else {
    (void)SetObjectEmptyText("vExpression");
  }
  SetDialogOption(page);
  return true;
}

void CXPastePictField::ObjectHit(const char* name, int16_t) {
  if (!cx_picture_dialogs::Is(name, "bEdit")) return;
  VStr<255> text;
  GetObjectText("vExpression", &text);
  // The dialog is hidden while the formula editor runs and shown again before the result is
  // tested, so it comes back on either outcome.
  Show(false);
  Handle tokens = EditFormula(&text, 0);
  Show(true);
  // A null handle leaves the form's expression as it was. Otherwise the tokens are freed at once,
  // because only the text goes back to the form.
  if (!tokens) return;
  FreeHandle(tokens);
  (void)SetObjectText("vExpression", &text);
}

bool CXPastePictField::SaveValues() {
  using namespace cx_picture_dialogs;
  // Cleared first, so that each path below that makes no link leaves TakeLink() returning null.
  result_.reset();
  if (GetDialogOption() == kExpressionPage) {
    VStr<255> text;
    GetObjectText("vExpression", &text);
    result_ = std::make_unique<VHostLink>(&text);
    return true;
  }
  intptr_t object = 0;
  int16_t table = 0, field = 0;
  GetObjectField("liFields", &table, &field, &object, false);
  // Accepting without a field closes the dialog with no link. CXPastePictureField then adds
  // nothing, and ChooseLink drops its pending link.
  if (table <= 0 || field <= 0) return true;
  if (GetFieldType(table, field, false) != kPictureFieldType) {
    Message(owner_, kCXNotAPictureField);
    return true;
  }
  result_ = std::make_unique<VHostLink>(table, field, false);
  return true;
}

// --- the picture's dialog ----------------------------------------------------------------------

CXPictures::CXPictures(CXDocument* owner, CXPictureObject* picture)
    : VDialQZ(nullptr, "CXPictures"), owner_(owner), picture_(picture) {
  // Fills the working copy that the fields show and ObjectHit changes. Both pointers are used
  // without a test, so the caller must pass real ones, as CXEditPicture makes sure.
  picture_->GetRect(*owner_, &rect_, false);
}

CXPictures::~CXPictures() = default;

bool CXPictures::PrepareDialog() {
  (void)FillObjectFromResource("droMode", FourCC("STR#"), kCXPictureModeList);
  return true;
}

bool CXPictures::LoadValues() {
  (void)SetObjectLong("cbBackGround", picture_->background ? 1 : 0);
  (void)SetObjectLong("cbProportionnal", 0);
  (void)SetObjectLong("cbRelative", 0);
  (void)SetObjectLong("droMode", picture_->displayMode);
  (void)SetObjectLong("cbLocked", picture_->locked ? 1 : 0);
  // Keeping the size and editing the link make sense for a linked picture only.
  const bool linked = picture_->GetLink() != nullptr;
  (void)EnableObject("cbKeepSize", linked);
  (void)EnableObject("butEdit", linked);
  if (linked) (void)SetObjectLong("cbKeepSize", picture_->keepSize ? 1 : 0);
  // The relative box was cleared above, so the dialog opens with sizes in pixels.
  RefreshFields();
  return true;
}

void CXPictures::RefreshFields() {
  using namespace cx_picture_dialogs;
  SetNumber(this, "vLeft", rect_.x);
  SetNumber(this, "vTop", rect_.y);
  const int32_t naturalW = picture_->naturalWidth, naturalH = picture_->naturalHeight;
  // A picture without a natural size shows its sizes in pixels.
  if (GetObjectLong("cbRelative") == 1 && naturalW > 0 && naturalH > 0) {
    // Widened to 64 bits before multiplying, and truncated: 300 pixels of a natural 200 show as
    // 150, 100 of a natural 300 as 33.
    SetNumber(this, "vWidth", int64_t(rect_.width) * 100 / naturalW);
    SetNumber(this, "vHeight", int64_t(rect_.height) * 100 / naturalH);
  } else {
    SetNumber(this, "vWidth", rect_.width);
    SetNumber(this, "vHeight", rect_.height);
  }
}

void CXPictures::ChooseLink() {
  // A link chosen earlier in this dialog is shown in place of the picture's own.
  CXPastePictField links(owner_, pending_ ? pending_.get() : picture_->GetLink());
  Show(false);
  const bool accepted = links.DoModal(0);
  Show(true);
  // The link dialog holds a plain pointer to the pending link, so that link is replaced only after
  // the modal run has ended.
  if (accepted) pending_.reset(links.TakeLink());
}

void CXPictures::ObjectHit(const char* name, int16_t) {
  using namespace cx_picture_dialogs;
  // 64-bit values keep the products below from overflowing. The natural sizes are also divisors,
  // so both check boxes are ignored unless width and height are positive.
  const int64_t naturalW = picture_->naturalWidth, naturalH = picture_->naturalHeight;
  const bool natural = naturalW > 0 && naturalH > 0;
  const bool relative = GetObjectLong("cbRelative") == 1 && natural;
  const bool proportional = GetObjectLong("cbProportionnal") == 1 && natural;
  int32_t contentW = 0, contentH = 0;
  ContentSize(owner_, &contentW, &contentH);
  // Keeps computed sizes within 0 to INT16_MAX. A side derived from the other one has no other
  // bound; the content size limits typed pixel values only.
  auto size = [](int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, INT16_MAX)); };
  if (Is(name, "butEdit")) {
    if (picture_->GetLink()) ChooseLink();
  } else if (Is(name, "cbProportionnal")) {
    // The height follows the width: with a natural size of 200 by 100, a width of 50 gives 25.
    if (proportional) rect_.height = size(naturalH * rect_.width / naturalW);
  } else if (Is(name, "vWidth")) {
    const double value = relative ? GetNumber(this, name, 1.0, kMostPercent) : GetNumber(this, name, 0, contentW);
    // The percentage is cut to a whole number before it is applied, so 50.7 percent of a natural
    // 200 gives 100.
    rect_.width = size(relative ? int64_t(value) * naturalW / 100 : int64_t(value));
    if (proportional) rect_.height = size(naturalH * rect_.width / naturalW);
  } else if (Is(name, "vHeight")) {
    const double value = relative ? GetNumber(this, name, 1.0, kMostPercent) : GetNumber(this, name, 0, contentH);
    // Here the fraction takes part and only the result is cut, so 50.7 percent of a natural 200
    // gives 101.
    rect_.height = size(relative ? int64_t(std::trunc(value * double(naturalH) * 0.01)) : int64_t(value));
    if (proportional) rect_.width = size(naturalW * rect_.height / naturalH);
  } else if (Is(name, "vLeft")) {
    rect_.x = int32_t(GetNumber(this, name, 0, contentW));
  } else if (Is(name, "vTop")) {
    rect_.y = int32_t(GetNumber(this, name, 0, contentH));
  }
  // Runs for every object, so bounded values replace what was typed. It is also what switches the
  // units after a click on "cbRelative", which has no branch of its own.
  RefreshFields();
}

bool CXPictures::SaveValues() {
  picture_->SetFromRect(*owner_, rect_, false);
  picture_->background = GetObjectLong("cbBackGround") != 0 ? 1 : 0;
  picture_->locked = GetObjectLong("cbLocked") != 0 ? 1 : 0;
  const int32_t mode = GetObjectLong("droMode");
  // With no item chosen in the drop-down the picture keeps its display mode.
  if (mode > 0) picture_->displayMode = mode;
  // Locking a picture also takes it out of the selection.
  if (picture_->locked) picture_->selected = 0;
  if (picture_->GetLink()) {
    picture_->keepSize = GetObjectLong("cbKeepSize") != 0 ? 1 : 0;
    // release() hands the link over to the picture; without a pending link the picture's own
    // stays.
    if (pending_) picture_->SetLink(pending_.release());
  }
  owner_->SetModified();
  owner_->SetChanged();
  return true;
}

bool CXEditPicture(CXDocument* document, CXPictureObject* picture) {
  if (!document || !picture) return false;
  CXPictures dialog(document, picture);
  return dialog.DoModal(0);
}

bool CXPastePictureField(CXDocument* document) {
  if (!document) return false;
  CXPastePictField dialog(document, nullptr);
  if (!dialog.DoModal(0)) return false;
  std::unique_ptr<VHostLink> link(dialog.TakeLink());
  // The dialog can be accepted without a link, for instance when no field was chosen; nothing is
  // added then.
  if (!link) return false;
  int32_t column = 0, row = 0;
  // A coordinate below 1 is raised to 1, so the picture lands in the first column or row when
  // there is no current cell. The new picture takes over the link.
  document->GetCurrentCell(&column, &row);
  (void)document->Pictures().Append(new CXPictureObject(std::max(column, 1), std::max(row, 1), link.release()));
  document->SetModified();
  document->SetChanged();
  return true;
}
