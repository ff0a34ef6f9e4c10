/*
 * Keeps a list of native controls for each form window and hides or shows them as the page
 * changes. AddPageControl creates the list on first use; ShowPageControls compares each item's
 * page with the current one and records in hiddenByPage which controls it hid itself.
 * RedrawPageControls relies on that mark, so it should run after ShowPageControls for the same
 * page. The other functions treat a missing list as nothing to do.
 */
#include "forms/drawing/page_controls.h"

#include <cstring>

#include "forms/runtime/form_window.h"
#include "platform/qd/port.h"

const uint8_t kFormScrollBarTitle[4] = {3, 0xC5, 0xB9, 0xBE};

namespace {

ControlHandle ControlOf(const PageControlItem& item) {
  return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(item.control));
}

}  // namespace

PageControlList::PageControlList(WindowPtr owner)
    : HandleArray(int16_t(sizeof(PageControlItem)), 1, kArraySorted), owner_(owner) {}

PageControlList::~PageControlList() = default;

int32_t PageControlList::Compare(const void* a, const void* b) {
  PageControlItem x, y;
  // Items are packed to 11 bytes, so an item may lie at an unaligned address; it is copied out
  // rather than read in place.
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x.control > y.control ? 1 : x.control < y.control ? -1 : 0;
}

PageControlItem PageControlList::ItemAt(int32_t index) const {
  PageControlItem item{};
  // Out of range gives an all-zero item, whose null control makes the loops below skip it.
  if (InRange(index)) std::memcpy(&item, ItemAddress(index), sizeof item);
  return item;
}

void PageControlList::SetItemAt(int32_t index, const PageControlItem& item) {
  if (InRange(index)) std::memcpy(ItemAddress(index), &item, sizeof item);
}

bool IsFormScrollBar(ControlHandle control) {
  return control && std::memcmp(control->title, kFormScrollBarTitle, sizeof kFormScrollBarTitle) == 0;
}

OSErr AddPageControl(FormWindow* form, ControlHandle control, int16_t page) {
  if (!form) return -50;
  if (!form->pageControls) {
    form->pageControls = new PageControlList(form->window);
    if (!form->pageControls) return -108;
  }
  // A null control still leaves the registry created and counts as success.
  if (!control) return 0;
  const PageControlItem item{uint64_t(reinterpret_cast<uintptr_t>(control)), page, 0};
  return form->pageControls->Add(&item) < 0 ? OSErr(-108) : OSErr(0);
}

bool IsPageControl(FormWindow* form, ControlHandle control) {
  if (!form || !form->pageControls) return false;
  // Compare looks at the control alone, so page 0 here finds the control whatever page it is
  // registered for.
  const PageControlItem item{uint64_t(reinterpret_cast<uintptr_t>(control)), 0, 0};
  int32_t index = 0;
  return form->pageControls->FindSorted(&item, &index);
}

void ShowPageControls(FormWindow* form, int16_t page) {
  if (!form || !form->pageControls) return;
  PageControlList& list = *form->pageControls;
  for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
    PageControlItem item = list.ItemAt(i);
    ControlHandle control = ControlOf(item);
    if (!control) continue;
    // A control that is already invisible gets no mark, so returning to its page does not show it
    // against its owner's wish.
    if (item.page != page && control->visible && !item.hiddenByPage) {
      item.hiddenByPage = 1;
      list.SetItemAt(i, item);
      HideControlRecord(control);
    } else if (item.page == page && item.hiddenByPage) {
      item.hiddenByPage = 0;
      list.SetItemAt(i, item);
      ShowControlRecord(control);
    }
  }
}

void RedrawPageControls(FormWindow* form, int16_t page) {
  if (!form || !form->pageControls) return;
  PageControlList& list = *form->pageControls;
  GrafPtr saved = CurrentPort();
  if (WindowPtr owner = list.Owner()) SetCurrentPort(&owner->port);
  for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
    const PageControlItem item = list.ItemAt(i);
    ControlHandle control = ControlOf(item);
    if (!control || item.page != page || item.hiddenByPage) continue;
    if (IsFormScrollBar(control) && !control->visible) continue;
    DrawControlRecord(control);
  }
  SetCurrentPort(saved);
}

void DisposePageControls(FormWindow* form) {
  if (!form) return;
  // Deleting null does nothing, so a second call is harmless; with the field cleared,
  // AddPageControl can start a new registry.
  delete form->pageControls;
  form->pageControls = nullptr;
}
