// The sheet's print settings and print preview dialogs (see
// cx_print_dialogs.h).
#include "plugins/qzview/dialogs/cx_print_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/system/standard_colors.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/framework.h"
#include "framework/views/port/vport.h"
#include "plugins/qzview/dialogs/cx_dialog_numbers.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"

namespace cx_print_dialogs {

constexpr int16_t kPreviewWindowStyle = 5;
// LoadValues selects this item without calling SetZoom, so the pop-up and the view agree at first
// only if the view starts with this item's percentage.
constexpr int32_t kFirstZoomItem = 5;
// The page frame: look colour 10 (black), solid, one pixel.
constexpr int16_t kFrameColour = 10;
constexpr int16_t kPreviewSolidPattern = 6;
constexpr int16_t kCopyMode = 0;
constexpr int16_t kScaledCentred = 6;
// The most characters of a page pattern that PageText works with.
constexpr int32_t kPatternLimit = 31;

using cx_dialog_numbers::SetNumber;
constexpr auto Is = cx_dialog_numbers::IsObject;

int32_t GetNumber(VDialQZ* dialog, const char* name) {
  // The bounds are those of int32_t, so the cast cannot overflow.
  return int32_t(cx_dialog_numbers::GetWholeNumber(dialog, name, double(INT32_MIN), double(INT32_MAX)));
}

// The text objects and their members, in the members' order.
constexpr const char* kTextObjects[CXPrintOptions::kTextCount] = {"vTopLeft",    "vTopCenter",    "vTopRight",
                                                                  "vBottomLeft", "vBottomCenter", "vBottomRight"};
// The order must match the pointers in MarginOf, since both are indexed together.
constexpr const char* kMarginObjects[4] = {"vLeftMargin", "vTopMargin", "vRightMargin", "vBottomMargin"};
// The order must match the flags in OptionOf.
constexpr const char* kOptionObjects[5] = {"chkHeaders", "chkCentered", "chkCompact", "chkPageBorder", "chkGrid"};

// The pointer leads into the caller's options, so writing through it changes them. The index is
// not tested and must be 0 to 3; OptionOf works the same way with 0 to 4.
int16_t* MarginOf(CXPrintOptions& options, int32_t i) {
  int16_t* margins[4] = {&options.leftMargin, &options.topMargin, &options.rightMargin, &options.bottomMargin};
  return margins[i];
}

uint8_t* OptionOf(CXPrintOptions& options, int32_t i) {
  uint8_t* flags[5] = {&options.printHeaders, &options.centre, &options.usedPartOnly, &options.separatorLines,
                       &options.printGrid};
  return flags[i];
}

// One axis of the page in the view: centred when it fits, else kept by its
// offset with no gap at either edge.
int32_t PlaceOnAxis(int32_t view, int32_t page, int32_t* offset) {
  // A page of 300 in a view of 400 starts at 50, and the offset is left alone.
  if (page <= view) return (view - page) / 2;
  // A page of 1000 in a view of 400 may move from -600 to 0. The bounded offset is written back,
  // so the next drag starts from where the page is seen and not from beyond the edge.
  if (*offset < view - page) *offset = view - page;
  if (*offset > 0) *offset = 0;
  return *offset;
}

}  // namespace cx_print_dialogs

// --- print settings ---------------------------------------------------------------------------

// The form's variables are set once it has loaded them.
bool CXPrintSettingsDialog::LoadValues() {
  using namespace cx_print_dialogs;
  CXPrintOptions& options = owner_->PrintOptions();
  for (int32_t i = 0; i < CXPrintOptions::kTextCount; ++i) {
    VUniString text;
    (void)options.GetText(CXPrintOptions::Text(i), &text);
    (void)SetObjectText(kTextObjects[i], &text);
  }
  for (int32_t i = 0; i < 4; ++i) SetNumber(this, kMarginObjects[i], *MarginOf(options, i));
  for (int32_t i = 0; i < 5; ++i) (void)SetObjectLong(kOptionObjects[i], *OptionOf(options, i) ? 1 : 0);
  // A title range counts as switched on only when both ends are positive. ObjectHit stores 0 and 0
  // for a cleared box, which reads back here as off.
  SetNumber(this, "vFirstRow", options.firstRow);
  SetNumber(this, "vLastRow", options.lastRow);
  (void)SetObjectLong("chkRows", options.firstRow > 0 && options.lastRow > 0 ? 1 : 0);
  SetNumber(this, "vFirstCol", options.firstColumn);
  SetNumber(this, "vLastCol", options.lastColumn);
  (void)SetObjectLong("chkCols", options.firstColumn > 0 && options.lastColumn > 0 ? 1 : 0);
  return true;
}

void CXPrintSettingsDialog::ObjectHit(const char* name, int16_t) {
  using namespace cx_print_dialogs;
  if (!Is(name, "bOK")) return;
  // Edits a copy and assigns it back in one go below. Options that have no object on the form keep
  // their values that way.
  CXPrintOptions options = owner_->PrintOptions();
  for (int32_t i = 0; i < CXPrintOptions::kTextCount; ++i) {
    VUniString text;
    GetObjectText(kTextObjects[i], &text);
    options.SetText(CXPrintOptions::Text(i), &text);
  }
  // Margins are brought within int16_t before the cast, so 40000 becomes 32767 instead of wrapping
  // to a negative value.
  for (int32_t i = 0; i < 4; ++i)
    *MarginOf(options, i) = int16_t(std::clamp<int32_t>(GetNumber(this, kMarginObjects[i]), INT16_MIN, INT16_MAX));
  for (int32_t i = 0; i < 5; ++i) *OptionOf(options, i) = GetObjectLong(kOptionObjects[i]) != 0 ? 1 : 0;
  // Titles: the last line is never before the first.
  auto titles = [this](const char* box, const char* first, const char* last, int32_t* from, int32_t* to) {
    // With the box on, 5 and 3 become 5 to 5. With it off, whatever the two fields hold is
    // ignored.
    if (GetObjectLong(box) == 1) {
      *from = GetNumber(this, first);
      *to = std::max(GetNumber(this, last), *from);
    } else {
      *from = *to = 0;
    }
  };
  titles("chkRows", "vFirstRow", "vLastRow", &options.firstRow, &options.lastRow);
  titles("chkCols", "vFirstCol", "vLastCol", &options.firstColumn, &options.lastColumn);
  owner_->PrintOptions() = options;
  owner_->SetChanged();
}

bool CXRunPrintSettings(CXDocument* document) {
  CXPrintSettingsDialog dialog(document);
  return dialog.DoModal(0);
}

// --- the preview's page ------------------------------------------------------------------------

CXPreviewPageView::CXPreviewPageView(VView* parent) : VView(parent) {}

// The shape gives its picture up before it is destroyed, so that it does not delete one it does
// not own.
CXPreviewPageView::~CXPreviewPageView() {
  // The picture is the dialog's.
  if (frame_) (void)frame_->ReleasePicture();
}

void CXPreviewPageView::SetPicture(VEMFPicture* picture) {
  // The old shape lets go of its picture before it is replaced. A null picture leaves no frame,
  // and the view then draws only its background.
  if (frame_) (void)frame_->ReleasePicture();
  frame_.reset(picture ? new VPictureShape(picture) : nullptr);
  Invalidate(kInvalNative);
}

void CXPreviewPageView::SetZoom(int32_t percent) {
  // A percentage below 1 is ignored. Any other one resets both offsets, so a page larger than the
  // view starts at its top-left corner.
  if (percent < 1) return;
  zoom_ = percent;
  offsetX_ = offsetY_ = 0;
  Invalidate(kInvalNative);
}

// Gives the zoomed page's place in the view. It also brings offsetX_ and offsetY_ within bounds
// through PlaceOnAxis, so a call can change them.
void CXPreviewPageView::PageRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  using namespace cx_print_dialogs;
  *x = *y = *width = *height = 0;
  // Without a picture all four values stay 0, which PageExceedsView takes as a page that fits.
  if (!frame_ || !frame_->GetPicture()) return;
  *width = int32_t(int64_t(frame_->GetPicture()->GetWidth()) * zoom_ / 100);
  *height = int32_t(int64_t(frame_->GetPicture()->GetHeight()) * zoom_ / 100);
  *x = PlaceOnAxis(width_, *width, &offsetX_);
  *y = PlaceOnAxis(height_, *height, &offsetY_);
}

bool CXPreviewPageView::PageExceedsView() {
  int32_t x = 0, y = 0, w = 0, h = 0;
  PageRect(&x, &y, &w, &h);
  return frame_ && (w > width_ || h > height_);
}

void CXPreviewPageView::Draw(VPort* port) {
  using namespace cx_print_dialogs;
  // The standard colours, so that a port without a look draws them too.
  port->SetBackRGB(uint32_t(GetStandardColor(0)));
  // The whole view is erased each time, because the dragger draws again and again with the page in
  // new places.
  port->EraseRect(0, 0, width_, height_);
  if (!frame_ || !frame_->GetPicture()) return;
  int32_t x = 0, y = 0, w = 0, h = 0;
  PageRect(&x, &y, &w, &h);
  // The shape gets its place and size anew at each drawing, so after a zoom or a drag a redraw is
  // enough.
  frame_->SetPosition(x, y);
  frame_->SetSize(w, h);
  frame_->SetDrawMode(kScaledCentred);
  port->DrawPicture(*frame_);
  port->SetPenRGB(uint32_t(GetStandardColor(kFrameColour)));
  (void)port->SetPenMode(kCopyMode);
  port->SetPenPattern(kPreviewSolidPattern);
  port->SetPenWidth(1.0);
  port->FrameRect(VRect(x, y, w, h));
  // The shadow along the right and bottom edges.
  port->DrawLine(x + w, y + 1, x + w, y + h);
  port->DrawLine(x + 1, y + h, x + w, y + h);
}

bool CXPreviewPageView::MouseDown(VMouseEvent& event) {
  // A page that fits cannot be moved, so the click is taken without starting a drag.
  if (!PageExceedsView()) return true;
  CXPreviewDragger dragger(this, event);
  dragger.Track();
  return true;
}

// The drag cursor appears under the same condition that lets MouseDown start a drag.
int32_t CXPreviewPageView::GetCursorAt(VMouseEvent&) { return PageExceedsView() ? kCXPreviewDragCursor : 0; }

// The port is acquired once for the whole drag and given back in the destructor, so the view can
// be drawn at each move. Without a port those drawings are skipped.
CXPreviewDragger::CXPreviewDragger(CXPreviewPageView* view, const VMouseEvent& event)
    : VDragger(view, event), view_(view), port_(view->AcquirePort()) {}

CXPreviewDragger::~CXPreviewDragger() {
  if (port_) view_->ReleasePort();
}

void CXPreviewDragger::DragMoved(VPort*, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  // The distance needs no check here: drawing goes through PageRect, which stops the page at its
  // edges.
  view_->MoveBy(dx, dy);
  // The page follows the mouse at once.
  if (port_) view_->Draw(port_);
}

// --- the preview -------------------------------------------------------------------------------

CXPrintPreview::CXPrintPreview(CXDocument* owner) : VDialQZ(nullptr, "CXPrintPreview"), owner_(owner) {
  using namespace cx_print_dialogs;
  SetWindowKind(kPreviewWindowStyle, true, true, 1);
  // The paper in screen pixels, taken to whole millimetres first.
  int32_t paperW = 0, paperH = 0;
  // Without a print record the paper stays 0 by 0, and the window gets just the fixed extra space.
  if (VPrintRecord* record = owner_->MakePrintRecord()) record->GetPaperSize(&paperW, &paperH);
  // For example, 21000 hundredths become 210 mm, and at 96 pixels per inch that is 793 pixels
  // after truncation.
  auto pixels = [](int32_t hundredths) { return int32_t((hundredths + 50) / 100 * 96 * 0.1 / 2.54); };
  // Stands in for a screen of 1024 by 768 when there is no system object. The right and bottom
  // edges are inclusive, hence the + 1 below.
  Rect screen{0, 0, 767, 1023};
  if (gSystem) gSystem->GetScreenRect(&screen);
  const int32_t screenW = screen.right - screen.left + 1, screenH = screen.bottom - screen.top + 1;
  // The smaller of paper and screen decides. A paper of 210 by 297 mm on a screen of 1024 by 768
  // gives 818 for the width, from the paper, and 677 for the height, from the screen.
  SetWindowRect(20, 60, std::min(pixels(paperW) + 25, screenW - 31), std::min(pixels(paperH) + 90, screenH - 91));
}

CXPrintPreview::~CXPrintPreview() {
  // The view must drop its picture before the members that own the pictures are destroyed.
  if (view_) view_->SetPicture(nullptr);
}

// The caller owns the picture returned. Null means no page, which is how LoadValues and "bNext"
// notice the end. Only language errors are caught; other exceptions pass through.
VEMFPicture* CXPrintPreview::Render(int32_t page) {
  VEMFPicture* picture = nullptr;
  try {
    (void)owner_->Print(false, false, page, &picture);
  } catch (const CXLanguageErrorKind&) {
    // A page that does not render has no picture.
    delete picture;
    picture = nullptr;
  }
  return picture;
}

bool CXPrintPreview::PrepareDialog() {
  (void)SetObjectRoutine("vPreview", nullptr, 0);
  (void)FillObjectFromResource("arZoom", FourCC("STR#"), kCXZoomList);
  return true;
}

VDialogArea* CXPrintPreview::CreateAreaObject(const char* objectName) {
  if (!cx_print_dialogs::Is(objectName, "vPreview")) return nullptr;
  // The first function also hands over the current page, so a view made after the page was
  // rendered still shows it. The second clears view_, so that ShowPage and the destructor do not
  // use a view that is gone.
  return new VDialogAreaView(
      this, objectName, false,
      [this](VView* parent) {
        view_ = new CXPreviewPageView(parent);
        view_->SetPicture(shown_.get());
        return view_;
      },
      [this] { view_ = nullptr; });
}

bool CXPrintPreview::LoadValues() {
  using namespace cx_print_dialogs;
  (void)SetObjectLong("arZoom", kFirstZoomItem);
  page_ = 1;
  shown_.reset(Render(1));
  // Page 2 is rendered ahead, so that "bNext" can be switched off when there is just one page. It
  // is not tried when page 1 failed.
  next_.reset(shown_ ? Render(2) : nullptr);
  (void)EnableObject("bNext", next_ != nullptr);
  (void)EnableObject("bPrevious", false);
  ShowPage();
  UpdatePageHolder();
  return shown_ != nullptr;
}

void CXPrintPreview::ShowPage() {
  // The view may not exist yet; it then takes shown_ when it is created.
  if (view_) view_->SetPicture(shown_.get());
}

void CXPrintPreview::ObjectHit(const char* name, int16_t) {
  using namespace cx_print_dialogs;
  if (Is(name, "arZoom")) {
    VStr<255> item;
    GetObjectItemText("arZoom", GetObjectLong("arZoom"), &item);
    char text[64];
    item.GetCString(text, sizeof text, 0);
    // Only the leading number counts, so "150%" gives 150. Text without one gives 0 and leaves the
    // zoom as it is.
    const long percent = std::strtol(text, nullptr, 10);
    if (view_ && percent > 0) view_->SetZoom(int32_t(percent));
  } else if (Is(name, "bPrevious") && page_ >= 2) {
    --page_;
    // The page on view becomes the next one, so only the page before it has to be rendered. Its
    // picture stays alive in next_ while the view still refers to it, until ShowPage.
    next_ = std::move(shown_);
    shown_.reset(Render(page_));
    ShowPage();
    (void)EnableObject("bNext", true);
    (void)EnableObject("bPrevious", page_ > 1);
    UpdatePageHolder();
  } else if (Is(name, "bNext") && next_) {
    ++page_;
    // The page rendered ahead moves up, which frees the picture the view still refers to. ShowPage
    // must therefore follow before anything is drawn, and before the page after is rendered.
    shown_ = std::move(next_);
    ShowPage();
    // Null after the last page, which switches "bNext" off.
    next_.reset(Render(page_ + 1));
    (void)EnableObject("bNext", next_ != nullptr);
    (void)EnableObject("bPrevious", true);
    UpdatePageHolder();
  } else if (Is(name, "bPrint")) {
    // A language error while printing ends here, and the preview stays open.
    try {
      (void)owner_->Print(false, false, page_);
    } catch (const CXLanguageErrorKind&) {
    }
  }
}

void CXPrintPreview::PageText(const VString* pattern, int32_t page, int32_t count, VString* text) {
  using namespace cx_print_dialogs;
  char source[kPatternLimit + 1];
  pattern->GetCString(source, sizeof source, 0);
  // Without "%1" the prefix stays empty and page 2 of 5 reads "2/5".
  std::string prefix, separator = "/";
  // "Page %1 of %2" gives the prefix "Page " and the separator " of ", so page 2 of 5 reads "Page
  // 2 of 5". Text after "%2" is dropped.
  const char* first = std::strstr(source, "%1");
  if (first) {
    prefix.assign(source, size_t(first - source));
    const char* rest = first + 2;
    const char* next = std::strchr(rest, '%');
    // The first percent sign after "%1" has to begin "%2"; otherwise the slash stays as the
    // separator.
    if (next && next[1] == '2') separator.assign(rest, size_t(next - rest));
  }
  // The prefix and separator come from at most 31 characters and each number takes at most 11, so
  // 128 bytes are enough. They are passed as arguments, so a percent sign in them is not read as a
  // format.
  char out[128];
  std::snprintf(out, sizeof out, "%s%d%s%d", prefix.c_str(), int(page), separator.c_str(), int(count));
  text->SetCString(out, 1);
}

void CXPrintPreview::UpdatePageHolder() {
  VStr<255> pattern, text;
  owner_->PluginString(kCXDialogNotices, kCXPagePatternItem, &pattern);
  // Uses page_, so it has to run after a page change has been made.
  PageText(&pattern, page_, owner_->PrintedPageCount(), &text);
  (void)SetObjectText("pageholder", &text);
}

bool CXRunPrintPreview(CXDocument* document) {
  CXPrintPreview dialog(document);
  return dialog.DoModal(0);
}
