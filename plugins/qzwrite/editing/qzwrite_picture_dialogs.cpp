/*
 * Runs the modal dialogs that place a new picture or edit an existing one, and writes the accepted
 * result into the document. A dialog works on its own copy of the values: a hit changes members,
 * then LoadValues shows them all again, and the caller reads the result before the dialog goes out
 * of scope. Both edit dialogs share a base that keeps sizes in pixels, whatever unit is shown, and
 * takes typed numbers before it applies another hit. Changes to the text are wrapped in
 * RelayoutBefore and RelayoutAfter, and the host flag tells whether the user accepted.
 */
#include "plugins/qzwrite/editing/qzwrite_picture_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/values/value_kinds.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace qzwrite_picture_dialogs {

// The pictures of the paste dialog's choice, and the drawing modes' list,
// counted from the plug-in's list base.
constexpr int16_t kInTextPicture = 4, kInFrontPicture = 5, kBehindPicture = 6, kModeList = 123;
constexpr int32_t kLeastPercent = 1, kMostPercent = 10000;
// The index is the page value with its sign turned: bpage3 at index 2 stands for -2.
// ShowPageChoice and PageOfChoice both count on this order.
const char* const kPageChoices[4] = {"bpage1", "bpage2", "bpage3", "bpage4"};

// A null name equals nothing, not even another null. Accept relies on this when it passes a null
// exception to TakeTypedFields.
bool Is(const char* name, const char* other) {
  return name != nullptr && other != nullptr && std::strcmp(name, other) == 0;
}


// The radios of the page value: 0 this page, -1 every page, -2 right-hand,
// -3 left-hand pages.
void ShowPageChoice(VDialQZ* dialog, int32_t page, bool shown) {
  // With shown false, or with a page index above 0, all four radios are cleared.
  for (int32_t i = 0; i < 4; ++i) (void)dialog->SetObjectLong(kPageChoices[i], shown && page == -i ? 1 : 0);
}

int32_t PageOfChoice(const char* name) {
  for (int32_t i = 0; i < 4; ++i)
    if (Is(name, kPageChoices[i])) return -i;
  // 0 and the negative values are real choices, so 1 marks a name that is no page radio. Callers
  // test for <= 0, or for < 0 where bpage1 has its own branch.
  return 1;
}

// A number typed into a field, as a whole number held to its range.
int32_t Held(double value, int32_t least, int32_t most) {
  // A NaN would pass through the clamp, and turning it into an integer is undefined.
  if (!std::isfinite(value)) return least;
  // The clamp is done on doubles, before the conversion, so a huge typed number cannot overflow
  // int32_t. With limits 1 and 10000, 37.9 gives 37 and 1e12 gives 10000.
  return int32_t(std::clamp(std::trunc(value), double(least), double(most)));
}

// A number that is not finite counts as 0. The upper limit is raised to at least 0 because
// std::clamp needs its bounds in order, and a limit worked out from margins can be negative.
int32_t PixelsHeld(const QZWriteDocParams& params, double units, int32_t most) {
  return std::clamp(params.UnitsToPixels(std::isfinite(units) ? units : 0.0), 0, std::max(most, 0));
}

}  // namespace qzwrite_picture_dialogs

// Fields are copied one by one from fixed offsets, so the bytes need no alignment and the struct's
// own layout doesn't matter. The two single bytes at 16 and 17 are followed by the mode at 18 and
// the cache at 20, which fills the 24 bytes. ToBytes must keep the same offsets.
QZWriteInlinePictureDescriptor QZWriteInlinePictureDescriptor::FromBytes(const uint8_t bytes[24]) {
  QZWriteInlinePictureDescriptor d;
  std::memcpy(&d.width, bytes, 4);
  std::memcpy(&d.height, bytes + 4, 4);
  std::memcpy(&d.ownWidth, bytes + 8, 4);
  std::memcpy(&d.ownHeight, bytes + 12, 4);
  d.order = bytes[16];
  d.option = bytes[17];
  std::memcpy(&d.drawingMode, bytes + 18, 2);
  std::memcpy(&d.cache, bytes + 20, 4);
  return d;
}

void QZWriteInlinePictureDescriptor::ToBytes(uint8_t bytes[24]) const {
  std::memcpy(bytes, &width, 4);
  std::memcpy(bytes + 4, &height, 4);
  std::memcpy(bytes + 8, &ownWidth, 4);
  std::memcpy(bytes + 12, &ownHeight, 4);
  bytes[16] = order;
  bytes[17] = option;
  std::memcpy(bytes + 18, &drawingMode, 2);
  std::memcpy(bytes + 20, &cache, 4);
}

// --- paste ---------------------------------------------------------------------------

QZWritePictureDialog::QZWritePictureDialog(VPlugIn*, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrPastePicture"), document_(document) {
  // The dialog has no position fields, so a picture put on the page starts at 50, 50.
  entry_.x = entry_.y = 50;
  entry_.page = 0;
  entry_.notOnFirstPage = entry_.behindText = 0;
  entry_.drawingMode = 5;
  entry_.naturalSize = 0;
}

bool QZWritePictureDialog::LoadValues() {
  using namespace qzwrite_picture_dialogs;
  if (document_ == nullptr) return false;
  // All objects are set from inText_ and entry_ alone, so this can run again after any hit.
  // Choosing the text clears and disables the page objects but leaves entry_ as it is, and the
  // earlier page choices come back when the user returns to the page.
  const bool inText = inText_ != 0;
  (void)SetObjectLong("aWhere1", inText ? 1 : 0);
  (void)SetObjectLong("aWhere2", inText ? 0 : 1);
  ShowPageChoice(this, entry_.page, !inText);
  (void)SetObjectLong("cbBehind", !inText && entry_.behindText != 0 ? 1 : 0);
  (void)SetObjectLong("cbNotInFirstPage", !inText && entry_.notOnFirstPage != 0 ? 1 : 0);
  // Right-hand and left-hand pages can be chosen only when the document has facing pages.
  const bool facing = document_->Params().facingPages_ != 0;
  (void)EnableObject("bpage1", !inText);
  (void)EnableObject("bpage2", !inText);
  (void)EnableObject("bpage3", !inText && facing);
  (void)EnableObject("bpage4", !inText && facing);
  (void)EnableObject("cbBehind", !inText);
  (void)EnableObject("cbNotInFirstPage", !inText && entry_.page != 0);
  // The picture of the case, from the plug-in's resources.
  const int16_t offset = inText ? kInTextPicture : entry_.behindText != 0 ? kBehindPicture : kInFrontPicture;
  VResFileBase* resources = QZWriteTextResources();
  // Without resources or a list base the preview is left alone and the dialog still works. With a
  // list base of 1000, the three cases would use pictures 1004, 1005 and 1006.
  if (resources != nullptr && QZWriteTextListBase() > 0) {
    Handle data = resources->GetResource(FourCC("PICT"), int16_t(QZWriteTextListBase() + offset), nullptr);
    if (data != nullptr) {
      const int32_t size = resources->GetResourceSize(data);
      const void* bytes = resources->LockResourceData(data);
      VPICTPicture picture(bytes, size);
      resources->UnlockResourceData(data);
      resources->ReleaseResourceHandle(data);
      (void)SetObjectPicture("vPagePreview", &picture);
    }
  }
  return true;
}

void QZWritePictureDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_picture_dialogs;
  if (Is(name, "aWhere1") || Is(name, "aWhere2")) {
    inText_ = Is(name, "aWhere1") ? 1 : 0;
  } else if (PageOfChoice(name) <= 0) {
    entry_.page = PageOfChoice(name);
  } else if (Is(name, "cbBehind")) {
    entry_.behindText = GetObjectLong(name) != 0 ? 1 : 0;
  } else if (Is(name, "cbNotInFirstPage")) {
    entry_.notOnFirstPage = GetObjectLong(name) != 0 ? 1 : 0;
  } else {
    // An object not handled here changes no value, so the reload is skipped.
    return;
  }
  (void)LoadValues();
}

bool QZWritePictureDialog::SaveValues() {
  // While the dialog is open, 0 means this page. Here it becomes the index of the selection's
  // page, since callers expect a real index or -1 to -3.
  if (entry_.page == 0 && document_ != nullptr) entry_.page = document_->GetSelectionPage();
  return true;
}

// --- the shared sizes -------------------------------------------------------------------

QZWritePictureSizeDialog::QZWritePictureSizeDialog(const char* form, QZWriteDocument* document,
                                                   VHostExpression* expression)
    : VDialQZ(nullptr, form), document_(document), expression_(expression) {}

// The derived constructors call this to fill the shared members. Own sizes come in here but
// GiveSizes doesn't hand them out, as the dialogs use them only for percent and proportion.
void QZWritePictureSizeDialog::TakeSizes(int32_t width, int32_t height, int32_t ownWidth, int32_t ownHeight,
                                         int16_t mode, uint8_t keep) {
  width_ = width, height_ = height, ownWidth_ = ownWidth, ownHeight_ = ownHeight;
  drawingMode_ = mode;
  keepSize_ = keep;
}

void QZWritePictureSizeDialog::GiveSizes(int32_t* width, int32_t* height, int16_t* mode, uint8_t* keep) const {
  *width = width_, *height = height_;
  *mode = drawingMode_;
  *keep = keepSize_;
}

// A field's number and format are sent only when they change, so that a
// field the user is in keeps what the host holds for it.
void QZWritePictureSizeDialog::ShowNumber(const char* name, double value) {
  if (!shown_.IsShown(name, value)) shown_.Show(this, name, value);
}

void QZWritePictureSizeDialog::ShowFormat(const char* name, const VString& format) {
  std::u16string text(size_t(format.GetLength()), u'\0');
  // GetUniChar counts characters from 1, the u16string from 0.
  for (int32_t i = 0; i < format.GetLength(); ++i) text[size_t(i)] = format.GetUniChar(i + 1);
  std::u16string& shown = formats_[name];
  // A name seen for the first time gets an empty entry in the map, which would match an empty
  // format. Empty formats are therefore sent every time, or the first one would be lost.
  if (shown == text && !text.empty()) return;
  shown = text;
  (void)StoreObjectText80(name, &format);
}

void QZWritePictureSizeDialog::SetFormat(const char* name, const char* format) {
  VStr<63> text;
  text.SetCString(format, 1);
  ShowFormat(name, text);
}

void QZWritePictureSizeDialog::SetUnitFormat(const char* name) {
  VStr<63> format;
  document_->Params().UnitFormat(&format, QZWriteTextResources(), QZWriteTextListBase());
  ShowFormat(name, format);
}

bool QZWritePictureSizeDialog::PrepareDialog() {
  if (document_ == nullptr) return false;
  if (QZWriteTextListBase() > 0)
    (void)FillObjectFromResource("droMode", FourCC("STR#"),
                                 int16_t(QZWriteTextListBase() + qzwrite_picture_dialogs::kModeList));
  return true;
}

void QZWritePictureSizeDialog::LoadSizes(int32_t maxWidth, int32_t maxHeight) {
  using namespace qzwrite_picture_dialogs;
  // SetWidthFrom and SetHeightFrom use these limits later. They start at 0, so a size typed before
  // the first load would be held to 0.
  maxWidth_ = maxWidth, maxHeight_ = maxHeight;
  const QZWriteDocParams& params = document_->Params();
  (void)SetObjectLong("cbProportionnal", proportional_);
  (void)SetObjectLong("cbRelative", relative_);
  (void)SetObjectLong("droMode", drawingMode_);
  const bool expression = expression_ != nullptr;
  (void)EnableObject("cbKeepSize", expression);
  (void)EnableObject("butEdit", expression);
  (void)SetObjectLong("cbKeepSize", keepSize_ != 0 ? 1 : 0);
  if (relative_ != 0) {
    SetFormat("vWidth", "####0 %");
    SetFormat("vHeight", "####0 %");
    // The division drops the fraction: 150 pixels of an own width of 400 show as 37 percent.
    // Reading 37 back would give 148 pixels, which is why a field counts only once its number was
    // really changed.
    ShowNumber("vWidth", ownWidth_ > 0 ? width_ * 100 / ownWidth_ : 100);
    ShowNumber("vHeight", ownHeight_ > 0 ? height_ * 100 / ownHeight_ : 100);
  } else {
    SetUnitFormat("vWidth");
    SetUnitFormat("vHeight");
    ShowNumber("vWidth", params.PixelsToUnits(width_));
    ShowNumber("vHeight", params.PixelsToUnits(height_));
  }
}

void QZWritePictureSizeDialog::SetWidthFrom(double value) {
  using namespace qzwrite_picture_dialogs;
  if (relative_ != 0) {
    if (ownWidth_ <= 0) return;
    // The percent is held to whole numbers from 1 to 10000, and the result is cut to a pixel: 50
    // percent of 301 gives 150. maxWidth_ applies only to sizes typed in the document's unit.
    width_ = int32_t(std::trunc(Held(value, kLeastPercent, kMostPercent) * ownWidth_ * 0.01));
  } else {
    width_ = PixelsHeld(document_->Params(), value, maxWidth_);
  }
  // Multiplying comes before the integer division, or the ratio would be cut to 0. A picture of
  // its own size 400 by 300 set to width 200 gets height 300 * 200 / 400 = 150.
  if (proportional_ != 0 && ownWidth_ > 0) height_ = ownHeight_ * width_ / ownWidth_;
}

// Mirrors SetWidthFrom with the sides exchanged: for an own size of 400 by 300, a height of 100
// gives a width of 400 * 100 / 300 = 133.
void QZWritePictureSizeDialog::SetHeightFrom(double value) {
  using namespace qzwrite_picture_dialogs;
  if (relative_ != 0) {
    if (ownHeight_ <= 0) return;
    height_ = int32_t(std::trunc(Held(value, kLeastPercent, kMostPercent) * ownHeight_ * 0.01));
  } else {
    height_ = PixelsHeld(document_->Params(), value, maxHeight_);
  }
  if (proportional_ != 0 && ownHeight_ > 0) width_ = ownWidth_ * height_ / ownHeight_;
}

bool QZWritePictureSizeDialog::SizeHit(const char* name) {
  using namespace qzwrite_picture_dialogs;
  if (Is(name, "butEdit")) {
    // The flag is set on acceptance and not cleared again, so cancelling a second visit to the
    // editor keeps the change made in the first.
    if (expression_ != nullptr && EditExpression(expression_)) expressionChanged_ = 1;
  } else if (Is(name, "cbKeepSize")) {
    keepSize_ = GetObjectLong(name) != 0 ? 1 : 0;
  } else if (Is(name, "droMode")) {
    const int32_t item = GetObjectLong(name);
    // A value outside the six modes, such as no chosen item, keeps the current mode.
    if (item >= 1 && item <= 6) drawingMode_ = int16_t(item);
  } else if (Is(name, "cbProportionnal")) {
    proportional_ = GetObjectLong(name) != 0 ? 1 : 0;
    // Turning the box on keeps the width and fits the height to it. Turning it off leaves both
    // sides as they are.
    if (proportional_ != 0 && ownWidth_ > 0) height_ = width_ * ownHeight_ / ownWidth_;
  } else if (Is(name, "cbRelative")) {
    // Only the way sizes are shown changes here; the pixel sizes stay, and the reload in ObjectHit
    // shows them in the other unit.
    relative_ = GetObjectLong(name) != 0 ? 1 : 0;
  } else if (Is(name, "vWidth")) {
    // A click into the field changes nothing yet.
    double value = 0;
    if (Typed(name, &value)) SetWidthFrom(value);
  } else if (Is(name, "vHeight")) {
    double value = 0;
    if (Typed(name, &value)) SetHeightFrom(value);
  } else {
    return false;
  }
  return true;
}

void QZWritePictureSizeDialog::TakeTypedFields(const char* except) {
  using qzwrite_picture_dialogs::Is;
  // Read all first: applying one shows the others again.
  std::vector<const char*> typed;
  // The order matters when proportional sizes are on and both sides were typed: the height is
  // applied last, so it wins and the width is worked out from it. The field being hit is left out
  // because its own Apply takes it.
  for (const char* field : {"vPage", "vLeft", "vTop", "vWidth", "vHeight"})
    if (!Is(field, except) && shown_.Changed(this, field)) typed.push_back(field);
  std::vector<double> values;
  for (const char* field : typed) values.push_back(GetObjectReal(field));
  for (size_t i = 0; i < typed.size(); ++i) {
    typedValue_ = values[i];
    // While this is set, Typed hands out the number read above instead of asking the field, which
    // an earlier step of the loop may have affected.
    taking_ = true;
    (void)Apply(typed[i]);
    taking_ = false;
  }
}

// Serves both ways into Apply: a number already collected by TakeTypedFields, or one read directly
// from the field just hit. False means the field still holds what was shown, so the caller must
// leave its value alone.
bool QZWritePictureSizeDialog::Typed(const char* name, double* value) {
  if (taking_) {
    *value = typedValue_;
    return true;
  }
  if (!shown_.Changed(this, name)) return false;
  *value = GetObjectReal(name);
  return true;
}

void QZWritePictureSizeDialog::ObjectHit(const char* name, int16_t) {
  if (document_ == nullptr) return;
  // Typed numbers go first because the hit may change how they are read. A width typed as percent
  // must still be taken as percent when the hit is the click that turns cbRelative off.
  TakeTypedFields(name);
  if (Apply(name)) (void)LoadValues();
}

bool QZWritePictureSizeDialog::Accept(const char*, int16_t) {
  if (document_ == nullptr) return true;
  // Null leaves out no field, so a number still being typed when the dialog is accepted is taken
  // too.
  TakeTypedFields(nullptr);
  return true;
}

bool QZWritePictureSizeDialog::EditExpression(VHostExpression* expression) {
  EnableDialog(false);
  const bool accepted = VHostBridge::EditEngineObject(expression);
  // The dialog is enabled again whether the editor was accepted or cancelled.
  EnableDialog(true);
  return accepted;
}

// --- a picture on the page ------------------------------------------------------------

QZWriteEditPictureInPageDialog::QZWriteEditPictureInPageDialog(VPlugIn*, QZWriteDocument* document,
                                                               const QZWritePagePicture& entry,
                                                               VHostExpression* expression)
    : QZWritePictureSizeDialog("wrEditPictureInPage", document, entry.isExpression != 0 ? expression : nullptr),
      entry_(entry) {
  // From here on the base's members hold the sizes, mode and natural-size byte being edited. The
  // same fields in entry_ keep their first values until GetEntry lays the edited ones over a copy.
  TakeSizes(entry.width, entry.height, entry.ownWidth, entry.ownHeight, entry.drawingMode, entry.naturalSize);
}

QZWritePagePicture QZWriteEditPictureInPageDialog::GetEntry() const {
  QZWritePagePicture entry = entry_;
  GiveSizes(&entry.width, &entry.height, &entry.drawingMode, &entry.naturalSize);
  return entry;
}

bool QZWriteEditPictureInPageDialog::LoadValues() {
  using namespace qzwrite_picture_dialogs;
  if (document_ == nullptr) return false;
  const QZWriteDocParams& params = document_->Params();
  const int32_t pageWidth = params.GetPaperWidth(), pageHeight = params.GetPaperHeight();
  LoadSizes(pageWidth, pageHeight);
  const int32_t first = params.firstPageNumber_;
  // Counting at least one page keeps the last index, pages - 1, from going below 0.
  const int32_t pages = std::max(document_->GetPages()->GetCount(), 1);
  // A negative value repeats the picture on several pages, so there is no single page number to
  // show and vPage is disabled.
  if (entry_.page < 0) {
    (void)SetObjectLong("bpage1", 0);
    SetFormat("vPage", "#");
    ShowNumber("vPage", 0);
    (void)EnableObject("vPage", false);
  } else {
    (void)SetObjectLong("bpage1", 1);
    SetFormat("vPage", "### ##0");
    // Indexes count from 0 and shown numbers from firstPageNumber_. With 5 pages and a first
    // number of 1, index 7 shows as 5, while entry_.page itself stays 7 unless a number is typed.
    ShowNumber("vPage", std::min(entry_.page, pages - 1) + first);
    (void)EnableObject("vPage", true);
  }
  // The loop starts at 1 because bpage1, set above, stands here for any single page and not just
  // for the value 0.
  for (int32_t i = 1; i < 4; ++i) (void)SetObjectLong(kPageChoices[i], entry_.page == -i ? 1 : 0);
  (void)SetObjectLong("cbBehind", entry_.behindText != 0 ? 1 : 0);
  (void)SetObjectLong("cbNotInFirstPage", entry_.notOnFirstPage != 0 ? 1 : 0);
  const bool facing = params.facingPages_ != 0;
  (void)EnableObject("bpage3", facing);
  (void)EnableObject("bpage4", facing);
  (void)EnableObject("cbNotInFirstPage", entry_.page < 0);
  SetUnitFormat("vLeft");
  SetUnitFormat("vTop");
  ShowNumber("vLeft", params.PixelsToUnits(entry_.x));
  ShowNumber("vTop", params.PixelsToUnits(entry_.y));
  return true;
}

bool QZWriteEditPictureInPageDialog::Apply(const char* name) {
  using namespace qzwrite_picture_dialogs;
  const QZWriteDocParams& params = document_->Params();
  // The branch is empty because SizeHit has already applied the hit; what remains is to return
  // true so that the values are shown again.
  if (SizeHit(name)) {
  } else if (Is(name, "bpage1")) {
    // Picks the page of the selection, which may differ from the page the picture was on before.
    entry_.page = document_->GetSelectionPage();
  } else if (PageOfChoice(name) < 0) {
    entry_.page = PageOfChoice(name);
  } else if (Is(name, "vPage")) {
    double value = 0;
    if (!Typed(name, &value) || entry_.page < 0) return true;
    const int32_t pages = std::max(document_->GetPages()->GetCount(), 1);
    // The typed number is held to the numbers in use, then turned into an index. With a first
    // number of 5 and 3 pages, 9 is held to 7 and gives index 2.
    entry_.page = Held(value, params.firstPageNumber_, params.firstPageNumber_ + pages - 1) - params.firstPageNumber_;
  } else if (Is(name, "cbBehind")) {
    entry_.behindText = GetObjectLong(name) != 0 ? 1 : 0;
  } else if (Is(name, "cbNotInFirstPage")) {
    entry_.notOnFirstPage = GetObjectLong(name) != 0 ? 1 : 0;
  } else if (Is(name, "vLeft")) {
    double value = 0;
    if (Typed(name, &value)) entry_.x = PixelsHeld(params, value, params.GetPaperWidth());
  } else if (Is(name, "vTop")) {
    double value = 0;
    if (Typed(name, &value)) entry_.y = PixelsHeld(params, value, params.GetPaperHeight());
  } else {
    return false;
  }
  return true;
}

// --- a picture in the text -------------------------------------------------------------

QZWriteEditPictureDialog::QZWriteEditPictureDialog(VPlugIn*, QZWriteDocument* document,
                                                   const QZWriteInlinePictureDescriptor& descriptor,
                                                   VHostExpression* expression)
    : QZWritePictureSizeDialog("wrEditPicture", document, expression), descriptor_(descriptor) {
  TakeSizes(descriptor.width, descriptor.height, descriptor.ownWidth, descriptor.ownHeight, descriptor.drawingMode,
            descriptor.option);
}

// Starts from the descriptor as given, so the own sizes, the stream's byte order and the cache
// field come back unchanged.
QZWriteInlinePictureDescriptor QZWriteEditPictureDialog::GetDescriptor() const {
  QZWriteInlinePictureDescriptor d = descriptor_;
  GiveSizes(&d.width, &d.height, &d.drawingMode, &d.option);
  return d;
}

bool QZWriteEditPictureDialog::LoadValues() {
  if (document_ == nullptr) return false;
  const QZWriteDocParams& params = document_->Params();
  // One text column wide, the body of the selection's page high.
  const int32_t page = document_->GetSelectionPage();
  // Margins can differ by page, so the height is worked out for the page of the selection.
  // PixelsHeld copes with margins larger than the paper.
  const int32_t bodyHeight = params.GetPaperHeight() - params.GetTopMargin(page) - params.GetBottomMargin(page);
  LoadSizes(document_->TextColumnWidth(document_->GetBody()), bodyHeight);
  return true;
}

bool QZWriteEditInlinePicture(QZWriteDocument* document) {
  QZWriteEngine* engine = document != nullptr ? document->GetCurrent() : nullptr;
  if (engine == nullptr) return false;
  // Owns the expression for the whole function. The dialog gets a bare pointer to it, and the
  // pointer is needed again after the dialog is gone.
  std::unique_ptr<VHostExpression> expression;
  int32_t at = engine->ObjectAtSelection(qzobj::kPicture);
  // A plain picture comes first. Otherwise an expression at the selection is tried, and its
  // position is replaced by that of the picture it shows; a negative result ends the function
  // below, before any dialog opens.
  if (at < 0) {
    const int32_t field = engine->ObjectAtSelection(qzobj::kExpression);
    if (field >= 0) {
      at = engine->ExpressionPictureAt(field);
      expression.reset(engine->GetExpressionAtSelection());
    }
  }
  uint8_t bytes[24] = {};
  if (at < 0 || engine->GetPictureDescriptorAt(at, bytes) != 0) return false;
  bool accepted = false, changed = false;
  QZWriteInlinePictureDescriptor edited;
  {
    QZWriteEditPictureDialog dialog(nullptr, document, QZWriteInlinePictureDescriptor::FromBytes(bytes),
                                    expression.get());
    accepted = dialog.DoModal(0);
    changed = dialog.ExpressionChanged();
    edited = dialog.GetDescriptor();
  }
  // Set on cancel as well as on acceptance. The earlier returns, where no dialog was shown, leave
  // the flag as it was.
  document->SetHostFlag(accepted);
  if (!accepted) return false;
  int16_t error = 0;
  // No return may come between this and RelayoutAfter, so an engine error is kept in a variable
  // and the layout is finished first.
  document->RelayoutBefore();
  if (changed && expression != nullptr) {
    // InsertExpression gets the sizes in this order: width, height, drawing mode, natural-size
    // byte. They carry the edited look over to the expression inserted again.
    const int32_t size[4] = {edited.width, edited.height, edited.drawingMode, edited.option};
    error = engine->InsertExpression(expression.get(), nullptr, size);
  } else {
    // ToBytes writes all 24 bytes, so the buffer read earlier can be used again.
    edited.ToBytes(bytes);
    error = engine->SetPictureDescriptorAt(at, bytes);
  }
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error == 0;
}

// --- the area's command and the page pictures' edit ----------------------------------------

bool QZWritePicturesInPage::EditSelected(QZWriteDocument& document) {
  if (!HasSelection()) return false;
  // The expressions behind pictures on the page are not read back here:
  // such a picture is edited as a plain one.
  QZWriteEditPictureInPageDialog dialog(nullptr, &document, entries_[size_t(selected_)], nullptr);
  const bool accepted = dialog.DoModal(0);
  document.SetHostFlag(accepted);
  if (!accepted) return false;
  const QZWritePagePicture edited = dialog.GetEntry();
  QZWritePagePicture& entry = entries_[size_t(selected_)];
  // The whole entry is overwritten next, so this byte is kept aside and put back: an edit must not
  // change whether the picture counts as an expression.
  const uint8_t isExpression = entry.isExpression;
  entry = edited;
  entry.isExpression = isExpression;
  // True means accepted, even if no value differs; the click handler then marks the document
  // modified and redraws it.
  return true;
}

bool QZWritePlugIn::InsertPicture() {
  QZWriteDocument* document = document_;
  if (document == nullptr) return false;
  VHostExpression expression;
  if (!VHostBridge::EditEngineObject(&expression)) {
    document->SetHostFlag(false);
    return false;
  }
  std::unique_ptr<VValue> value(expression.Evaluate());
  // The kind check is what makes the cast to VPicture below valid. A value of another kind is
  // deleted by its unique_ptr and reported to the host as not accepted.
  if (value == nullptr || value->GetValueKind() != kValueKindPicture) {
    document->SetHostFlag(false);
    return false;
  }
  return PlacePicture(&expression, static_cast<VPicture*>(value.release()));
}

bool QZWritePlugIn::PlacePicture(VHostExpression* expression, VPicture* picture) {
  // Takes ownership at once, so the picture is deleted on each early return, including a cancelled
  // dialog. The caller must not use it afterwards.
  std::unique_ptr<VPicture> owned(picture);
  QZWriteDocument* document = document_;
  QZWriteEngine* engine = document != nullptr ? document->GetCurrent() : nullptr;
  if (engine == nullptr || owned == nullptr) return false;
  bool accepted = false, inText = true;
  QZWritePagePicture entry;
  {
    QZWritePictureDialog dialog(this, document);
    accepted = dialog.DoModal(0);
    inText = dialog.IsInText();
    // GetEntry returns a reference into the dialog, so the entry is copied before the block ends.
    entry = dialog.GetEntry();
  }
  document->SetHostFlag(accepted);
  if (!accepted) return false;
  int16_t error = 0;
  if (inText) {
    // The expression stays behind the picture, shown with the value found.
    document->RelayoutBefore();
    // The picture passes to the engine together with its expression. No sizes are given, unlike in
    // QZWriteEditInlinePicture, where edited ones exist.
    error = engine->InsertExpression(expression, owned.release(), nullptr);
    document->RelayoutAfter();
    document->Update(true, false, false);
  } else {
    error = document->PagePictures().AddPicture(document->GetChunks(), owned.release(), entry);
    // A picture that could not be added leaves the document unmarked and without an update.
    if (error == 0) {
      document->MarkModified();
      document->Update(false, false, true);
    }
  }
  // Reached from both branches, but not after a cancel, which is no error and has already
  // returned.
  if (error != 0) ReportCommandError(error);
  return error == 0;
}
