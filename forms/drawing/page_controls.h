// Native controls that other code places on a page of a form window (the
// controls of framework views in plug-in areas, the run-time explorer's
// views): registered per page, hidden and shown again as the form changes
// page, redrawn with the page. The form window keeps the registry
// (FormWindow::pageControls) from the first registration until the window
// is closed.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "platform/base/types.h"
#include "platform/tbx/controls.h"

struct FormWindow;

// One registered control.
#pragma pack(push, 1)
struct PageControlItem {
  uint64_t control;  // ControlHandle, widened
  int16_t page;
  uint8_t hiddenByPage;  // 1 when this list hid it because its page is not shown
};
#pragma pack(pop)
static_assert(sizeof(PageControlItem) == 11);

// The registry: items kept sorted by the control's address (unsigned);
// registering a control twice keeps two items.
class PageControlList : public HandleArray {
 public:
  explicit PageControlList(WindowPtr owner);
  ~PageControlList() override;
  int32_t Compare(const void* a, const void* b) override;

  WindowPtr Owner() const { return owner_; }
  PageControlItem ItemAt(int32_t index) const;
  void SetItemAt(int32_t index, const PageControlItem& item);

 private:
  WindowPtr owner_;
};

// The title borne by the scroll bars that forms make for their objects.
extern const uint8_t kFormScrollBarTitle[4];
bool IsFormScrollBar(ControlHandle control);

// Creates the registry when the window has none, then registers a non-null
// control with its page (not hidden). -108 when the registry or the item
// cannot be had, -50 without a form window; else 0.
OSErr AddPageControl(FormWindow* form, ControlHandle control, int16_t page);
// False without a registry.
bool IsPageControl(FormWindow* form, ControlHandle control);
// Hides the visible controls of the other pages (marking them) and shows the
// marked controls of the page; a control its owner hid stays hidden.
void ShowPageControls(FormWindow* form, int16_t page);
// Redraws the page's controls not hidden by the list, in the owner's port;
// a form scroll bar only when it is visible.
void RedrawPageControls(FormWindow* form, int16_t page);
// Destroys the registry and clears the window's field.
void DisposePageControls(FormWindow* form);
