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
// or its type set. The drop frames of one toolbox window share one framework
// frame for it (the window's own when it is a framework window, else one
// made for it and deleted with the last of them).
//
// Highlighting and the target's own code run as the process that owns the
// target window, through the hooks the program installs (FormDragHooks).
#pragma once

#include <cstdint>
#include <vector>

#include "forms/dragdrop/drag_info.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vframe.h"
#include "platform/tbx/window_records.h"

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
// The object's method is asked about a drop with this form event; a result
// of 0 refuses it.
constexpr int16_t kDropAllowedEvent = 21;
// Messages to a window kind's call-back about a drag over its window.
constexpr int16_t kKindDragElement = 11;  // which element is at the point
constexpr int16_t kKindDragTrack = 12;    // track or drop at the point
// Drag option bits of the database: outline the object, paint the element.
constexpr uint8_t kDragHiliteObject = 1;
constexpr uint8_t kDragHiliteElement = 2;
// The element's paint: this pattern of that pattern list.
constexpr int16_t kDragPatternList = 256;
constexpr int16_t kDragPatternIndex = 28;
// The outline that follows the mouse: pen mode, pattern, colour.
constexpr int16_t kFeedbackPenMode = 2;
constexpr int16_t kFeedbackPattern = 10;
constexpr int16_t kFeedbackColor = 3;
// An area that reports a drag of its own answers event 100 with this tag.
constexpr int16_t kAreaOwnDragEvent = 100;
constexpr int16_t kAreaOwnDragTag = 22344;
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
  // As the object's drop handler: whether a drop at (h, v), relative to the
  // object's top left corner, is taken. The set takes form drags anywhere
  // in the object once it accepts the form type.
  virtual bool AcceptsDropAt(int32_t h, int32_t v);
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

// A package window as the drag frames see it.
struct PackageDropWindow {
  int32_t key;           // the reference of its WindowListEntry
  Handle areaObject;     // the entry's form object
  VDropSite* dragTypes;  // the entry's drag type set (null: none)
};

// The message of a window kind's call-back about a drag (data of messages
// 11 and 12): the point in the window, the tracking type (message 12), the
// element (the answer of 11; given to 12) and the rectangle to highlight
// (the answer of 12, local; empty: none).
struct WindowDragMessage {
  Point where;
  int16_t type;
  int32_t element;
  Rect highlight;
  DragInfo* info;
};

// What drags need of the shell and the plug-in host; null entries: none.
struct FormDragHooks {
  // Acts as the process that owns the window (its context and the compiled
  // code's interprocess table) until stopActing; false when none owns it.
  bool (*actAsWindowProcess)(WindowPtr window);
  void (*stopActing)();
  int16_t (*windowProcess)(WindowPtr window);  // the owner; -1 none
  // The process that owns any window of the server (the shell's window
  // ownership: 0 unknown); without it the answer of windowProcess.
  int16_t (*windowOwner)(WindowPtr window);
  // The form window shown in a window (null: none); without the hook the
  // forms run time's own answer (FormShellHooks::formWindowOfWindow).
  FormWindow* (*formWindowOf)(WindowPtr window);
  bool (*packageWindow)(WindowPtr window, PackageDropWindow* out);
  // Whether the window has a registered window kind, and its call-back.
  bool (*hasWindowKind)(WindowPtr window);
  int32_t (*windowKindMessage)(WindowPtr window, int16_t message, WindowDragMessage* data);
  uint8_t (*dragOptions)();  // the open database's; 0 or none: 1
  // A dialog shown in the form window: its context around the object's code.
  void (*enterDialog)(FormWindow* form);
  void (*leaveDialog)(FormWindow* form);
};
void InstallFormDragHooks(const FormDragHooks* hooks);  // copied; null: none
const FormDragHooks& FormDrag();

// A global point in the window's local coordinates.
Point GlobalToWindowLocal(WindowPtr window, Point global);

// The drag options in force: the database's byte, 1 when it is 0 or no
// database is open.
uint8_t DragOptions();

// The framework frame of a toolbox window shared by its drop frames: the
// window's framework window when it has one, else a frame made for it on
// the first acquire and deleted with the last release. Null for no window.
VFrame* AcquireWindowFrame(WindowPtr window);
void ReleaseWindowFrame(WindowPtr window);
// The shared frame while some drop frame holds it, else null.
VFrame* SharedWindowFrame(WindowPtr window);

// Passes the frame search of a window to the window's shared frame (the
// framework window's own search when there is none).
class DropForwarder : public VDragTargetResolver {
 public:
  VFrame* FindFrameAt(win::HWND handle, const VPoint& point) override;
  VFrame* FindDropTargetAt(win::HWND handle, const VPoint& point, void* data, int32_t kind) override;
};

// What the source of a drag tells of its form object: the object; for an
// active object its variable name (up to 31 characters) and interprocess
// flag, table and field 0; for a field object an empty name, its table and
// field number.
struct DragSourceDescription {
  Handle object;
  Str31 variableName;
  uint8_t interprocess;
  int16_t tableNumber;
  int16_t fieldNumber;
};

class FormDropFrame : public VFrame {
 public:
  explicit FormDropFrame(WindowPtr window);
  ~FormDropFrame() override;
  uint32_t GetKind() override { return kFormDropFrameKind; }
  VFrame* GetWindowFrame() override { return windowFrame_; }
  virtual VDropSite* GetDragTypes() = 0;
  // The element under `point` (the object's window coordinates) becomes the
  // start element; `outline` (window coordinates) receives what follows the
  // mouse, left empty when the frame gives none.
  virtual void BeginDrag(Point point, Rect* outline) = 0;
  virtual void FillDragSource(DragInfo* info) = 0;
  // The drop of the dragging process's drag at `point`; `source` is the
  // frame the drag came from. True when a report was written.
  virtual bool ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) = 0;
  virtual int32_t GetDragValue() { return 0; }
  virtual bool AcceptsDrag(int16_t draggingProcess) = 0;
  // The form object the frame stands for; null for a window.
  virtual Handle SourceObject() const { return nullptr; }
  // Filled by DescribeDragSource when the frame is a drag's source.
  DragSourceDescription& Description() { return description_; }
  // Highlighting at `point` (the window's coordinates): type 0 draws and
  // updates the target region and the current element, 1 only draws, 2
  // only updates.
  virtual void TrackDragOver(int16_t type, Point point);
  // Whether the frame stands for what lies at `point` (window coordinates).
  virtual bool Holds(Point point);
  int32_t StartElement() const { return startElement_; }
  int32_t CurrentElement() const { return currentElement_; }
  WindowPtr Window() const { return window_; }
  // Screen coordinates; empty until tracked.
  const Rect& TargetRegion() const { return targetRegion_; }

 protected:
  // `local` (the window's coordinates) on the screen.
  Rect ToScreen(const Rect& local) const;

  WindowPtr window_;
  VFrame* windowFrame_;
  int32_t startElement_ = kElementUnknown;
  int32_t currentElement_ = kElementUnknown;
  Rect targetRegion_{};
  DragSourceDescription description_{};
};

// A field or active object of a form window.
class ObjectDropFrame : public FormDropFrame {
 public:
  ObjectDropFrame(FormWindow* form, Handle object, FormDragTypes* types);
  VDropSite* GetDragTypes() override { return types_; }
  void BeginDrag(Point point, Rect* outline) override;
  void FillDragSource(DragInfo* info) override;
  bool ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) override;
  // The type test, then the object's method for event 21 (inside the
  // dialog's context for a dialog): a result of 0 refuses.
  bool AcceptsDrag(int16_t draggingProcess) override;
  // Outlines the object and the element and paints the element, as the
  // drag options say, in the target window's process.
  void TrackDragOver(int16_t type, Point point) override;
  bool Holds(Point point) override;
  // The object's element at the point: -1 (the objects here have none).
  virtual int32_t ElementAt(Point point);
  // The element's rectangle (window coordinates); the object's for -1.
  virtual Rect ElementRect(int32_t element);
  // The object's rectangle in the window (shifted by the form's scroll).
  Rect ObjectBounds() const;
  Handle GetObject() const { return object_; }
  Handle SourceObject() const override { return object_; }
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

// A window of a registered window kind: its call-back answers the element
// (message 11) and tracks the drag (message 12).
class WindowDropFrame : public FormDropFrame {
 public:
  explicit WindowDropFrame(WindowPtr window);
  VDropSite* GetDragTypes() override { return &types_; }
  void BeginDrag(Point, Rect*) override {}
  void FillDragSource(DragInfo* info) override;
  bool ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) override;
  // The type test; a window without a window kind takes nothing.
  bool AcceptsDrag(int16_t draggingProcess) override;
  void TrackDragOver(int16_t type, Point point) override;
  bool Holds(Point point) override;

 private:
  int32_t Ask(int16_t message, WindowDragMessage* data);
  WindowDropTypes types_;
};

// A package window: the entry's form object is asked (events 80, 83, 81).
class PackageWindowDropFrame : public FormDropFrame {
 public:
  PackageWindowDropFrame(WindowPtr window, const PackageDropWindow& entry);
  VDropSite* GetDragTypes() override { return types_; }
  void BeginDrag(Point, Rect*) override {}
  void FillDragSource(DragInfo* info) override;
  bool ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) override;
  bool AcceptsDrag(int16_t draggingProcess) override;
  void TrackDragOver(int16_t type, Point point) override;
  bool Holds(Point point) override;
  int32_t GetDragValue() override { return key_; }
  bool AnsweredByArea() const { return answered_ != 0; }

 private:
  uint16_t Ask(int16_t event, intptr_t message);
  int32_t key_;
  Handle area_;
  VDropSite* types_;
  uint8_t answered_ = 0;
};

// The type set of a form object taking part in drags, null when it takes
// none. The program installs the objects' own sets (InstallFormObjectDragTypes,
// object_drag.h); until then no object is a target.
using ObjectDragTypesOf = FormDragTypes* (*)(Handle object);
void InstallObjectDragTypes(ObjectDragTypesOf typesOf);  // null: none
// The installed answer for an object; null while none is installed.
FormDragTypes* CurrentObjectDragTypes(Handle object);

// The frames made during one drag; deleted with it.
class FormDropTargets {
 public:
  // The target under `point` (the form window's coordinates): the first
  // field or active object of the current page whose drag area holds the
  // point, as a new frame; null when there is none or it refuses the drag
  // of the dragging process.
  FormDropFrame* FindTargetAt(FormWindow* form, Point point, int16_t draggingProcess);
  // The target under a screen point of a native window: a frame made
  // before that holds the point, else a new one for a package window (in
  // the drag area of its port rectangle) or for a form window's object.
  // Null for a window that is neither, or when the frame refuses the drag.
  FormDropFrame* FindTargetAt(win::HWND native, Point screen, int16_t modifiers, int16_t draggingProcess);
  FormDropTargets() = default;
  ~FormDropTargets();
  FormDropTargets(const FormDropTargets&) = delete;
  FormDropTargets& operator=(const FormDropTargets&) = delete;
  // The frame for an object of a form window: an AreaDropFrame for a
  // plug-in area, else an ObjectDropFrame; null without a type set.
  FormDropFrame* FrameFor(FormWindow* form, Handle object, FormDragTypes* types);

 private:
  // Asks the new frame once; a refusing one stays refused for the drag.
  FormDropFrame* Asked(FormDropFrame* frame, int16_t draggingProcess);

  std::vector<FormDropFrame*> frames_;
  std::vector<const FormDropFrame*> refused_;
};

// The dragger of form drags. It owns the frames it finds under the mouse
// (its FormDropTargets) and resolves targets through a DropForwarder.
class FormDragger : public VDragger {
 public:
  FormDragger(VView* view, const VMouseEvent& mouseDown, FormDropFrame* source);
  // The outline's pen: mode 2, pattern 10, colour 3.
  virtual void StartFeedback(VPort* port);
  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  // The outline at the mouse (view coordinates), once dragging started;
  // erasing draws it again where it was shown (the pen inverts).
  void DrawFeedback(VPort* port, bool erasing) override;
  VFrame* FindTargetAt(win::HWND handle, const VPoint& point) override;
  // The mouse is (dx, dy) from where it was pressed.
  void TrackMouse(int32_t dx, int32_t dy);
  // The mouse over `target` (null: over none) at `point` in its window:
  // the highlighting of the frame tracked before is taken off (drawn again
  // at its last point), then the target's drawn.
  void TrackOver(FormDropFrame* target, Point point);
  // The drop on a target (done by EndDrag): true when it was reported.
  bool DropOn(VFrame* target, Point point, Point origin);
  bool Dragging() const { return dragging_ != 0; }
  // The window that took the last drop and the process that owns it.
  WindowPtr TargetWindow() const { return targetWindow_; }
  int16_t TargetProcess() const { return targetProcess_; }
  // The outline that follows the mouse (window coordinates of the source).
  const Rect& Outline() const { return outline_; }
  FormDropTargets& Targets() { return targets_; }
  // The caller's options word, set before tracking (SetDragOptions).
  void SetOptionsWord(uint16_t options) { optionsWord_ = options; }
  uint16_t OptionsWord() const { return optionsWord_; }
  // The window under the mouse where the drag ended (or now): null over no
  // window, and before the mouse was followed.
  WindowPtr WindowUnderMouse() const;

 private:
  // The mouse in the frame's window (the screen point when it is gone).
  Point MouseInWindowOf(const FormDropFrame* frame) const;

  FormDropFrame* source_;
  FormDropTargets targets_;
  Rect outline_{};
  int16_t savedPenMode_ = 0;  // put back at the end of the drag
  uint8_t savedPenPattern_[8] = {};
  uint8_t penSaved_ = 0;
  uint8_t outlineShown_ = 0;  // drawn at (shownDx_, shownDy_) from its place
  int32_t shownDx_ = 0;
  int32_t shownDy_ = 0;
  FormDropFrame* tracked_ = nullptr;  // highlighted now, at trackedAt_
  Point trackedAt_{};
  uint8_t dragging_ = 0;
  int16_t process_ = 0;
  int16_t targetProcess_ = 0;
  WindowPtr targetWindow_ = nullptr;
  uint16_t optionsWord_ = 0;
};
