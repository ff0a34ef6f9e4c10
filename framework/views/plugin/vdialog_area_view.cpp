/*
 * Builds the views of a dialog area on the host's creation event and sends that event and the
 * later ones to the area frame. AreaEvent makes the frame, then the scroller if one is wanted, and
 * last the content, whose parent is the innermost of the two. It answers this object as a number,
 * or 0 while there is no frame.
 */
#include "framework/views/plugin/vdialog_area_view.h"

#include <utility>

#include "framework/core/host/varea_event.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/plugin/vplugin.h"

namespace {

constexpr int32_t kDialogAreaCreated = 16;
constexpr int32_t kDialogAreaCreated602 = 602;

}  // namespace

VDialogAreaView::VDialogAreaView(VDialQZ* dialog, const char* objectName, bool scrolled, Maker make,
                                 std::function<void()> gone)
    : dialog_(dialog), scrolled_(scrolled), make_(std::move(make)), gone_(std::move(gone)) {
  name_.SetCString(objectName ? objectName : "", 1);
}

VDialogAreaView::~VDialogAreaView() {
  if (gone_) gone_();
  // The area's views go with it.
  delete area_;
}

intptr_t VDialogAreaView::AreaEvent(void* area, int32_t event, intptr_t value) {
  (void)value;
  auto* block = static_cast<AreaEventBlock*>(area);
  if (!block) return 0;
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  // A repeated creation event finds area_ set and builds nothing more.
  if (!area_ && (event == kDialogAreaCreated || event == kDialogAreaCreated602)) {
    area_ = new VPlugIn(dialog_, &name_, block);
    VView* parent = area_;
    if (scrolled_) {
      scroller_ = new VScroller(area_, false, false);
      area_->SetInnerView(scroller_);
      parent = scroller_;
    }
    content_ = make_ ? make_(parent) : nullptr;
    if (content_) {
      // With a scroller, only a VScrolledView is handed over as its content; another kind of view
      // just keeps the parent it was made with.
      auto* scrolled = dynamic_cast<VScrolledView*>(content_);
      if (scroller_ && scrolled)
        scroller_->SetContent(scrolled, true);
      else if (!scroller_)
        area_->SetInnerView(content_);
    }
  }
  if (!area_) return 0;
  area_->HandleAreaEvent(block);
  // The area frame names itself in the host's slot; the slot keeps this
  // object, through which the dialog reaches the frame.
  if (block->privateData && *block->privateData == reinterpret_cast<intptr_t>(area_)) *block->privateData = self;
  return self;
}
