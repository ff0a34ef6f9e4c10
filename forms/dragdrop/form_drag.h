// Drags between form objects: the type sets of form objects, the drop
// frames (frame kind "FRQZ") that stand for a form object under the mouse,
// and the dragger of form drags.
//
// A drag starts only once the mouse has moved more than 4 pixels from where
// it was pressed; the source frame then fills the dragging process's
// DragInfo. At the release, a target frame of kind "FRQZ" that accepts the
// drag writes the drop report of its form window; a drop on the source frame
// at the element where the drag began reports nothing.
//
// Ownership: FormDropTargets owns the frames created during one drag and
// deletes them with itself; a frame does not own its form window, its object
// or its type set.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/dragdrop/drag_info.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vframe.h"

struct FormWindow;

constexpr uint32_t kFormDropFrameKind = FourCC("FRQZ");
// The mouse must move more than this (pixels, either way) to start a drag.
constexpr int32_t kDragStartDistance = 4;
constexpr int32_t kDragCursor = 601;
// Form events of drags sent to plug-in areas.
constexpr int16_t kAreaDragAsked = 84;      // with the dragging process's DragInfo
constexpr int16_t kAreaDragEntered = 80;    // after the type test
constexpr int16_t kAreaDragPosition = 83;   // the drag's position, once the area said "OK"
constexpr int16_t kAreaDragTracked = 81;    // type (high half) and element (low half)
// Reply words of an area about a drag.
constexpr uint16_t kDragReplyOK = 20299;  // "OK"
constexpr uint16_t kDragReplyNO = 20047;  // "NO"
// Entry types of active objects that take part in drags.
constexpr uint8_t kAreaEntryPlugin = 10;
constexpr uint8_t kAreaEntryPackage = 11;
constexpr uint8_t kEntryNoDropStart = 23;

// The type set of one form object: "__OBJECTQZ__" with the object's flags.
class FormDragTypes : public VDropSite {
 public:
  // entryType: the active object's entry type (0 for a field); dropMode:
  // the set is asked for a drop.
  FormDragTypes(Handle object, bool canDrag, bool canDrop, bool withOption, uint8_t entryType, bool dropMode);
  bool CanStartDrag(intptr_t, intptr_t) override { return canStartDrag_ != 0; }
  Handle GetObject() const { return object_; }
  void SetObject(Handle object) { object_ = object; }

 private:
  Handle object_;
  uint8_t canStartDrag_ = 0;
};

// The type set of a window of a registered window kind: it takes form
// drags (option 1024) and never starts one.
class WindowDropTypes : public VDropSite {
 public:
  WindowDropTypes();
  bool CanStartDrag(intptr_t, intptr_t) override { return false; }
};

// Whether the target's set takes what the source's set gives.
bool FormTypesMatch(const VDropSite* source, const VDropSite* target);

class FormDropFrame : public VFrame {
 public:
  FormDropFrame() = default;
  uint32_t GetKind() override { return kFormDropFrameKind; }
  virtual VDropSite* GetDragTypes() = 0;
  // The element under `point` (the object's window coordinates) becomes the
  // start element.
  virtual void BeginDrag(Point point) = 0;
  virtual void FillDragSource(DragInfo* info) = 0;
  // The drop of the dragging process's drag at `point`; `source` is the
  // frame the drag came from. True when a report was written.
  virtual bool ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) = 0;
  virtual int32_t GetDragValue() { return 0; }
  virtual bool AcceptsDrag(int16_t draggingProcess) = 0;
  // The element under the mouse now (type 2 and 0 remember it).
  virtual void TrackDragOver(int16_t type, Point point);
  int32_t StartElement() const { return startElement_; }
  int32_t CurrentElement() const { return currentElement_; }

 protected:
  int32_t startElement_ = kElementUnknown;
  int32_t currentElement_ = kElementUnknown;
};

// A field or active object of a form window.
class ObjectDropFrame : public FormDropFrame {
 public:
  ObjectDropFrame(FormWindow* form, Handle object, FormDragTypes* types);
  VDropSite* GetDragTypes() override { return types_; }
  void BeginDrag(Point point) override;
  void FillDragSource(DragInfo* info) override;
  bool ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) override;
  bool AcceptsDrag(int16_t draggingProcess) override;
  // The object's element at the point: -1 (the objects here have none).
  virtual int32_t ElementAt(Point point);
  Handle GetObject() const { return object_; }
  FormWindow* GetForm() const { return form_; }

 protected:
  FormWindow* form_;
  Handle object_;
  FormDragTypes* types_;
};

// A plug-in area (entry type 10 or 11): it is asked first (event 84) and
// may accept ("OK") or refuse ("NO"); with no answer the ordinary rules hold.
class AreaDropFrame : public ObjectDropFrame {
 public:
  using ObjectDropFrame::ObjectDropFrame;
  bool AcceptsDrag(int16_t draggingProcess) override;
  // Event 83 once the area answered "OK", else 81; the ordinary tracking
  // when the reply stays 0.
  void TrackDragOver(int16_t type, Point point) override;
  int32_t GetDragValue() override;
  bool AnsweredByObject() const { return answered_ != 0; }

 private:
  // Sends the area event; answers the area's reply word.
  uint16_t Ask(int16_t event, intptr_t message);
  uint8_t answered_ = 0;
};

// The type set of a form object taking part in drags, null when it takes
// none. The form object classes give it; until they are installed no
// object is a target.
using ObjectDragTypesOf = FormDragTypes* (*)(Handle object);
void InstallObjectDragTypes(ObjectDragTypesOf typesOf);  // null: none

// The frames made during one drag; deleted with it.
class FormDropTargets {
 public:
  // The target under `point` (the form window's coordinates): the first
  // field or active object of the current page whose drag area holds the
  // point, as a new frame; null when there is none or it refuses the drag
  // of the dragging process.
  FormDropFrame* FindTargetAt(FormWindow* form, Point point, int16_t draggingProcess);
  FormDropTargets() = default;
  ~FormDropTargets();
  FormDropTargets(const FormDropTargets&) = delete;
  FormDropTargets& operator=(const FormDropTargets&) = delete;
  // The frame for an object of a form window: an AreaDropFrame for a
  // plug-in area, else an ObjectDropFrame; null without a type set.
  FormDropFrame* FrameFor(FormWindow* form, Handle object, FormDragTypes* types);

 private:
  std::vector<FormDropFrame*> frames_;
};

class FormDragger : public VDragger {
 public:
  FormDragger(VView* view, const VMouseEvent& mouseDown, FormDropFrame* source);
  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort*, bool) override {}
  // The mouse is (dx, dy) from where it was pressed.
  void TrackMouse(int32_t dx, int32_t dy);
  // The drop on a target (done by EndDrag): true when it was reported.
  bool DropOn(VFrame* target, Point point, Point origin);
  bool Dragging() const { return dragging_ != 0; }
  int16_t TargetProcess() const { return targetProcess_; }

 private:
  FormDropFrame* source_;
  uint8_t dragging_ = 0;
  int16_t process_ = 0;
  int16_t targetProcess_ = 0;
};
