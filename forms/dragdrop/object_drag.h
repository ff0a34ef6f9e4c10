// Form objects in drags: the description of a dragged object, whether an
// object takes a drop at a point, whole drags from a form object or from a
// framework window that is no form, and the type sets that field and active
// objects carry when they take part in drags.
//
// A drag runs to its end inside DragFormObject or DragFromWindow (the
// dragger's tracking loop follows the mouse until the button is released)
// and answers the drop record of the form window under the release: the
// window's own form window, for DragFormObject else the form window of the
// process that owns the window; null over no window of the server.
//
// Ownership: the registry owns the type sets it makes (GiveObjectDragTypes)
// until they are forgotten, by object or with the form window that showed
// the objects. A drag owns its source and its dragger for the call.
#pragma once

#include <cstdint>

#include "forms/dragdrop/form_drag.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FormDropRecord;
struct FormWindow;
class VView;

// What a field object or an active object under the drag tells the drop
// handlers: the object noted and whether the drop may copy.
struct FormDropContext {
  Handle targetObject;
  FormWindow* targetWindow;
  uint8_t copyRefused;  // a hierarchical list takes the drop as a move only
};
// The drop context of the drag in progress (one drag at a time).
FormDropContext& DropContext();

// Fills the source's description from its form object: an active object's
// variable name and interprocess flag (table and field 0); a field's table
// and field number (empty name). Nothing for a source without an object.
void DescribeDragSource(FormDropFrame* source);

// The drop handler of a field or active object: its type set; null for any
// other kind and for an object that carries none.
FormDragTypes* ObjectDropHandler(Handle object);
// Whether the object takes a drop at `point` (the form window's
// coordinates): only a field or active object with a drop handler, which is
// asked with the point relative to the object's top left corner after the
// object is noted in the drop context. `option` non-zero: copying refused.
bool ObjectAcceptsDrop(Handle object, FormWindow* window, Point point, uint8_t option);

// Stores the caller's options word in the dragger before it tracks.
void SetDragOptions(FormDragger* dragger, uint16_t options);

// The drag of a form object of a form window, from a mouse-down at a global
// point; the drop record of the form window under the drop, or null.
FormDropRecord* DragFormObject(Handle object, FormWindow* form, const EventRecord& mouse, uint16_t options);
// The same for a drag that starts in a view of a framework window that is no
// form; the form window that owns the window under the drop answers (no
// process fallback).
FormDropRecord* DragFromWindow(WindowPtr window, VView* view, const EventRecord& mouse, uint16_t options);
// DragFromWindow with the window's content as the view (a toolbox window
// that has no framework view of its own, such as a package window); null
// for a window that is not live.
FormDropRecord* DragFromWindowContent(WindowPtr window, const EventRecord& mouse, uint16_t options);

// A window as the source of a drag: it offers form drags, has no object and
// is never a target itself.
class WindowDragSource : public FormDropFrame {
 public:
  explicit WindowDragSource(WindowPtr window);
  VDropSite* GetDragTypes() override { return &types_; }
  void BeginDrag(Point, Rect*) override {}
  void FillDragSource(DragInfo* info) override;
  bool ReportDrop(const FormDropFrame*, int16_t, Point, Point) override { return false; }
  bool AcceptsDrag(int16_t) override { return false; }

 private:
  FormDragTypes types_;
};

// The registry of the type sets of form objects. Give makes the object's set
// (replacing one it had; both flags false removes it) and answers it; only
// field and active objects take one. Forget drops one object's set, or the
// sets of every object a form window holds.
FormDragTypes* GiveObjectDragTypes(Handle object, bool canDrag, bool canDrop);
void ForgetObjectDragTypes(Handle object);
void ForgetFormDragTypes(const FormWindow* form);
// Installs the registry as the objects' type sets (InstallObjectDragTypes)
// and as the run time's drag test (InstallObjectDragTest): an object may be
// dragged when its set can start a drag.
void InstallFormObjectDragTypes();
