// VDialogAreaView: the framework's dialog area, the object a dialog's
// CreateAreaObject answers for a plug-in area on its form. It is made with
// the dialog, the object's name and a maker of the view to show; the
// host's creation event (16 or 602) makes the area frame (a VPlugIn owned
// by the dialog) with a scroller view docked inside it, and the made view
// is docked in the scroller (a VScrolledView becomes its content). A view
// made without the scroller is docked in the area itself. Every event then
// goes to the area frame.
//
// The host's slot for the area keeps this object. When the host closes
// the area (event 17) the dialog deletes this object, and with it the area
// and its views; the gone notice runs first, so a dialog that kept the view
// forgets it.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"

class VPlugIn;
class VScroller;
class VView;

class VDialogAreaView : public VDialogArea {
 public:
  using Maker = std::function<VView*(VView* parent)>;

  VDialogAreaView(VDialQZ* dialog, const char* objectName, bool scrolled, Maker make,
                  std::function<void()> gone = nullptr);
  ~VDialogAreaView() override;
  VDialogAreaView(const VDialogAreaView&) = delete;
  VDialogAreaView& operator=(const VDialogAreaView&) = delete;

  // `area` is the event's AreaEventBlock (null for a host that gives none:
  // then no frame is made).
  intptr_t AreaEvent(void* area, int32_t event, intptr_t value) override;

  VPlugIn* Area() const { return area_; }
  VScroller* Scroller() const { return scroller_; }
  VView* Content() const { return content_; }

 private:
  VDialQZ* dialog_;
  VStr<63> name_;
  bool scrolled_;
  Maker make_;
  std::function<void()> gone_;
  VPlugIn* area_ = nullptr;
  VScroller* scroller_ = nullptr;
  VView* content_ = nullptr;
};
