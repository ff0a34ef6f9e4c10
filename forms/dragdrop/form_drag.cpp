/*
 * Runs a drag of form objects and windows from the press of the mouse to the drop report.
 * FormDragger starts the drag once the mouse has moved far enough and has the source frame fill
 * its process's DragInfo. FormDropTargets finds or makes the drop frame under the mouse and asks
 * it once whether it takes the drag. The frame then highlights itself on TrackDragOver and, at the
 * drop, stores the completed block under its form window or window. Frames of one window share a
 * counted VFrame, and highlights are drawn so that a second drawing removes them.
 */
#include "forms/dragdrop/form_drag.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "forms/dragdrop/object_drag.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_lookup.h"
#include "platform/mem/handles.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_methods.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "framework/views/port/vport.h"

namespace {

// Made for each use: a framework string lives in the framework's memory of
// the moment.
struct FormDragTypeName {
  FormDragTypeName() { name.SetUniCString(u"__OBJECTQZ__"); }
  VUniString name;
};

uint8_t EntryTypeOf(Handle object) { return IsActiveObject(object) ? ActiveData(object)->displayType : uint8_t(0); }

int16_t CurrentProcessNumber() {
  const FormShellHooks& shell = FormShell();
  return shell.processNumber ? shell.processNumber() : int16_t(0);
}

// Entries may be null, and the uses below test a hook before calling it, so an empty table gives
// default behaviour and not a crash.
FormDragHooks gHooks{};

struct SharedFrame {
  VFrame* frame;
  int32_t users;
  bool own;  // made here, deleted with the last user
};

std::map<WindowPtr, SharedFrame>& SharedFrames() {
  static std::map<WindowPtr, SharedFrame> frames;
  return frames;
}

// Acts as the process that owns a window for the time of one question or
// drawing, and inside the dialog's context when its form shows a dialog.
class AsWindowProcess {
 public:
  // The process comes first and the dialog's context second; the destructor leaves them in
  // reverse. stopActing is called only when actAsWindowProcess answered true, so the two stay
  // paired. Without a form, as for window frames, no dialog is entered.
  AsWindowProcess(WindowPtr window, FormWindow* form) : form_(form) {
    acting_ = window && gHooks.actAsWindowProcess && gHooks.actAsWindowProcess(window);
    dialog_ = form_ && form_->dialog && gHooks.enterDialog;
    if (dialog_) gHooks.enterDialog(form_);
  }
  ~AsWindowProcess() {
    if (dialog_ && gHooks.leaveDialog) gHooks.leaveDialog(form_);
    if (acting_ && gHooks.stopActing) gHooks.stopActing();
  }
  AsWindowProcess(const AsWindowProcess&) = delete;
  AsWindowProcess& operator=(const AsWindowProcess&) = delete;

 private:
  FormWindow* form_;
  bool acting_ = false;
  bool dialog_ = false;
};

// Draws in a window's port, clipped to `clip` (local), pen and port put back after.
class InWindowPort {
 public:
  // The window is used without a check, so callers test IsLiveWindow first. Clip and pen are read
  // after the port switch because they are the window's own, and the destructor puts them back
  // before it returns to the earlier port.
  InWindowPort(WindowPtr window, const Rect& clip) {
    GetCurrentPort(&saved_);
    SetCurrentPort(&window->port);
    clipSaved_ = NewRegion();
    if (clipSaved_) GetClipRegion(clipSaved_);
    SavePenState(&pen_);
    ClipToRect(&clip);
  }
  ~InWindowPort() {
    RestorePenState(&pen_);
    if (clipSaved_) {
      SetClipRegion(clipSaved_);
      FreeRegion(clipSaved_);
    }
    SetCurrentPort(saved_);
  }
  InWindowPort(const InWindowPort&) = delete;
  InWindowPort& operator=(const InWindowPort&) = delete;

 private:
  GrafPtr saved_ = nullptr;
  RgnHandle clipSaved_ = nullptr;
  PenState pen_{};
};

// Pattern `index` of the 'PAT#' list `id` (a 16-bit count, then 8-byte
// patterns); the grey pattern when the list or the pattern is missing.
Pattern ListPattern(int16_t id, int16_t index) {
  Pattern pattern = gfx::kGrayPattern;
  Handle list = FetchResource(FourCC("PAT#"), id);
  if (!list || !*list) return pattern;
  const int32_t size = HandleByteSize(list);
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, *list, 2);
  // Patterns count from 1, and the whole pattern must lie inside the resource: index 3 needs 2 +
  // 24 = 26 bytes and is read from offset 18. A list shorter than 2 bytes leaves count at 0, so no
  // index passes.
  if (index >= 1 && index <= count && size >= 2 + 8 * int32_t(index))
    std::memcpy(pattern.rows, *list + 2 + 8 * (index - 1), 8);
  ReleaseResourceData(list);
  return pattern;
}

Rect Grown(Rect r, int16_t by) {
  return Rect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}


// A drop report: the dragging process's block completed by the target.
DragInfo DropReportFrom(const DragInfo& dragging, Handle target, int32_t element, Point point, Point origin,
                        VDropSite* types, int16_t draggingProcess, int32_t value) {
  // The report starts as a full copy, which keeps the source's object, variable and value. The
  // dragging process's own block is not changed by the drop.
  DragInfo report = dragging;
  // The field has 16 bits; on a little-endian machine its first byte becomes the 1 that marks a
  // drop.
  report.header = 1;
  report.targetObject = target;
  report.zero1 = 0;
  report.targetElement = element;
  report.dropPoint = point;
  report.viewOrigin = origin;
  report.targetTypes = types;
  report.draggingProcess = draggingProcess;
  report.targetValue = value;
  std::memset(report.targetDescription, 0, sizeof report.targetDescription);
  return report;
}

}  // namespace

Point GlobalToWindowLocal(WindowPtr window, Point global) {
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  // The conversion uses the current port, so the window's port is made current for it. The window
  // must still be there: its port is reached without a check.
  SetCurrentPort(&window->port);
  GlobalToLocalPoint(&global);
  SetCurrentPort(saved);
  return global;
}

static InstallSlot formDragHooksSlot("InstallFormDragHooks", SlotNeed::kRequired);
void InstallFormDragHooks(const FormDragHooks* hooks) {
  formDragHooksSlot.Fill(hooks != nullptr);
  // Null takes the hooks out again and leaves the empty table.
  gHooks = hooks ? *hooks : FormDragHooks{};
}
const FormDragHooks& FormDrag() { return gHooks; }

uint8_t DragOptions() {
  const uint8_t options = gHooks.dragOptions ? gHooks.dragOptions() : uint8_t(0);
  // Zero options, or no hook to ask, count as 1, so callers get at least one option bit.
  return options == 0 ? uint8_t(1) : options;
}

VFrame* AcquireWindowFrame(WindowPtr window) {
  if (!window) return nullptr;
  auto& frames = SharedFrames();
  auto found = frames.find(window);
  if (found != frames.end()) {
    // The count rises with each user, and each successful call needs one ReleaseWindowFrame for
    // the same window. A known window is answered from the table before the test for a live
    // window, so its users go on sharing one frame even after it closes.
    ++found->second.users;
    return found->second.frame;
  }
  if (!IsLiveWindow(window)) return nullptr;  // gone: nothing of it is read
  SharedFrame shared{nullptr, 1, false};
  shared.frame = VWindow::FindByHandle(NativeWindowHandle(window));
  if (!shared.frame) {
    const Rect& port = window->port.portRect;
    // The rectangle takes a width and a height, not a right and bottom edge: a port from 10 to 110
    // gives left 10 and width 100.
    const VRect bounds(port.left, port.top, port.right - port.left, port.bottom - port.top);
    shared.frame = new VFrame(nullptr, &bounds);
    // Marks a frame made here. One found through VWindow belongs to the framework and must not be
    // deleted with the last user.
    shared.own = true;
  }
  frames[window] = shared;
  return shared.frame;
}

void ReleaseWindowFrame(WindowPtr window) {
  auto& frames = SharedFrames();
  auto found = frames.find(window);
  // The count is lowered inside the test: with 2 users it falls to 1 and the frame stays, with 1
  // it falls to 0 and the frame is taken down.
  if (found == frames.end() || --found->second.users > 0) return;
  // Copied out because erasing ends the life of the entry. The entry goes before Close, so a
  // lookup made while the frame closes no longer finds it.
  const SharedFrame shared = found->second;
  frames.erase(found);
  if (shared.own) {
    shared.frame->Close();
    delete shared.frame;
  }
}

VFrame* SharedWindowFrame(WindowPtr window) {
  const auto found = SharedFrames().find(window);
  return found == SharedFrames().end() ? nullptr : found->second.frame;
}

VFrame* DropForwarder::FindFrameAt(win::HWND handle, const VPoint& point) {
  VFrame* frame = SharedWindowFrame(WindowFromNative(handle));
  // A window that a drop frame has acquired is searched through its shared frame; other windows go
  // the resolver's usual way.
  return frame ? frame->FindFrameAt(point) : VDragTargetResolver::FindFrameAt(handle, point);
}

VFrame* DropForwarder::FindDropTargetAt(win::HWND handle, const VPoint& point, void* data, int32_t kind) {
  VFrame* frame = SharedWindowFrame(WindowFromNative(handle));
  return frame ? frame->FindDropTargetAt(point, data, kind)
               : VDragTargetResolver::FindDropTargetAt(handle, point, data, kind);
}

FormDragTypes::FormDragTypes(Handle object, bool canDrag, bool canDrop, bool withOption, uint8_t entryType,
                             bool dropMode)
    : object_(object) {
  const FormDragTypeName type;
  AddKind(canDrag, canDrop, &type.name);
  if (withOption) SetFlags(kFormDragOption);
  // Package areas never start a drag themselves, nor does type 23 asked for a drop.
  const bool never = entryType == kAreaEntryPackage || (entryType == kEntryNoDropStart && dropMode);
  // CountMarked sees kinds already in the set, so AddKind has to run before this. An object of the
  // no-drop-start type gets 0 when asked in drop mode, even with canDrag true, but may get 1
  // otherwise.
  canStartDrag_ = !never && CountMarked(true, false) > 0 ? 1 : 0;
}

bool FormDragTypes::AcceptsDropAt(int32_t, int32_t) { return CountMarked(false, true) > 0; }

WindowDropTypes::WindowDropTypes() {
  const FormDragTypeName type;
  // A window takes form drags but does not offer them, so this set matches as a target and not as
  // a source.
  AddKind(false, true, &type.name);
  SetFlags(kFormDragOption);
}

namespace {

// The provides (0) or accepts (1) byte of the set's form drag type, read
// from the set's block by its layout: names are compared unit by unit, so
// no text converter is needed.
bool OffersFormType(const VDropSite* site, int32_t role) {
  const uint8_t* block = site ? site->GetBlock() : nullptr;
  if (!block) return false;
  static constexpr char16_t kUnits[] = u"__OBJECTQZ__";
  // Twelve units, without the terminator. The length is compared before the units, so a longer
  // name that merely begins the same way does not match.
  constexpr int32_t kLength = int32_t(sizeof kUnits / sizeof kUnits[0]) - 1;
  for (int32_t i = 1; i <= site->GetCount(); ++i) {
    VUniString name;
    site->GetKindName(i, &name);
    char16_t units[VDropSite::kNameUnits + 1] = {};
    if (name.GetUniChars(units, 0, VDropSite::kNameUnits + 1) != kLength) continue;
    if (std::memcmp(units, kUnits, sizeof(char16_t) * kLength) != 0) continue;
    // Kinds are numbered from 1 and their entries lie from 0, hence i - 1. The first entry of that
    // name decides; a later one with the same name is not looked at.
    const uint8_t* entry = block + VDropSite::kHeaderBytes + VDropSite::kEntryBytes * (i - 1);
    return entry[role] != 0;
  }
  return false;
}

}  // namespace

bool FormTypesMatch(const VDropSite* source, const VDropSite* target) {
  // The test has a direction: the source must provide the type and the target accept it. A null
  // set on either side gives false, which covers a process block that was not filled yet.
  return OffersFormType(source, 0) && OffersFormType(target, 1);
}

FormDropFrame::FormDropFrame(WindowPtr window) : window_(window), windowFrame_(AcquireWindowFrame(window)) {}

// The window may have closed by now; it serves here as a key into the table and is not read.
FormDropFrame::~FormDropFrame() { ReleaseWindowFrame(window_); }

void FormDropFrame::TrackDragOver(int16_t type, Point) {
  if (type != 1) currentElement_ = kNoElement;
}

bool FormDropFrame::Holds(Point) { return false; }

Rect FormDropFrame::ToScreen(const Rect& local) const {
  // Without a live window there is no port to convert with, so the rectangle comes back in local
  // coordinates.
  if (!IsLiveWindow(window_)) return local;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&window_->port);
  Point topLeft{local.top, local.left};
  Point bottomRight{local.bottom, local.right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  SetCurrentPort(saved);
  return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

ObjectDropFrame::ObjectDropFrame(FormWindow* form, Handle object, FormDragTypes* types)
    : FormDropFrame(form ? form->window : nullptr), form_(form), object_(object), types_(types) {
  if (types_) types_->SetObject(object);
}

// A plain object has no elements. The value -1 makes the code below fall back to the whole object;
// frames with elements override this and ElementRect.
int32_t ObjectDropFrame::ElementAt(Point) { return kNoElement; }

namespace {

// The object's rectangle where it shows in its window: shifted by the
// form's scroll position.
Rect ShownRect(const FormWindow* form, Handle object) {
  Rect r = ObjectRect(object);
  if (form) {
    // Object rectangles are kept in form coordinates: left 100 with the form scrolled by 30 shows
    // at 70.
    r.left = int16_t(r.left - form->scrollH);
    r.right = int16_t(r.right - form->scrollH);
    r.top = int16_t(r.top - form->scrollV);
    r.bottom = int16_t(r.bottom - form->scrollV);
  }
  return r;
}

// Asks an area about a move over it: once it answered "OK" it is told the
// point, else the drag's type and the element under the mouse.
template <typename AskArea>
uint16_t AskDragOver(bool answered, int16_t type, Point point, int32_t element, AskArea ask) {
  if (answered) {
    int32_t where = 0;
    // The Point's two 16-bit halves are packed unchanged into one 32-bit message, so it must stay
    // 4 bytes long.
    std::memcpy(&where, &point, sizeof where);
    return ask(kAreaDragPosition, where);
  }
  // The type goes in the high word and the element in the low one: type 1 with no element (-1)
  // gives 0x1FFFF. The mask keeps the sign bits of -1 from covering the type.
  return ask(kAreaDragTracked, (intptr_t(type) << 16) | (element & 0xFFFF));
}

}  // namespace

Rect ObjectDropFrame::ObjectBounds() const { return ShownRect(form_, object_); }

Rect ObjectDropFrame::ElementRect(int32_t) { return ObjectBounds(); }

bool ObjectDropFrame::Holds(Point point) { return PointInDragArea(types_, point, ObjectBounds()); }

void ObjectDropFrame::BeginDrag(Point point, Rect* outline) {
  if (outline) *outline = ObjectBounds();
  startElement_ = ElementAt(point);
  // Both start alike, so ReportDrop can tell whether the drag has left the element where it began.
  currentElement_ = startElement_;
  if (outline && startElement_ >= 0) *outline = ElementRect(startElement_);
}

void ObjectDropFrame::FillDragSource(DragInfo* info) {
  if (!info) return;
  *info = DragInfo{};
  info->targetElement = kNoElement;
  info->sourceObject = object_;
  info->minusOne = -1;
  info->sourceElement = startElement_;
  info->sourceProcess = CurrentProcessNumber();
  info->sourceForm = form_;
  if (IsActiveObject(object_)) {
    const uint8_t* name = ActiveData(object_)->variableName;
    // At most 31 characters and the length byte are copied, which fills the 32 bytes of
    // sourceVariable and no more.
    std::memcpy(info->sourceVariable, name, size_t(name[0] > 31 ? 31 : name[0]) + 1);
  }
  info->sourceTypes = types_;
  info->sourceWindowValue = 0;
  info->sourceValue = GetDragValue();
  // The target buffer has 38 bytes because the description of an active object runs that long: two
  // words, 32 bytes of name and a final word. A start element of 0 or more makes the second word 2
  // for such an object.
  DescribeDragObject(object_, info->sourceDescription, form_ ? form_->tableNumber : int16_t(0),
                     startElement_ >= 0);
}

bool ObjectDropFrame::AcceptsDrag(int16_t draggingProcess) {
  const DragInfo* dragging = ProcessDragInfo(draggingProcess);
  // The types are compared first, so the object's method is not run for drags of another kind.
  if (!dragging || !FormTypesMatch(dragging->sourceTypes, types_)) return false;
  // An object without a method for this event takes the drag, as does a frame without a form.
  if (!form_ || !ObjectMethodRunsFor(object_, kDropAllowedEvent)) return true;
  const AsWindowProcess acting(window_, form_);
  // The method reads the drag from its own process's block: the dragging
  // process's is made current there for the time of the run.
  DragInfo* own = ProcessDragInfo(CurrentProcessNumber());
  // When the window belongs to process 9 and the drag to process 5, block 9 holds a copy of block
  // 5 during the run and gets its own content back afterwards. When both are the same block there
  // is nothing to lend.
  const bool lent = own && own != dragging;
  const DragInfo kept = lent ? *own : DragInfo{};
  if (lent) *own = *dragging;
  int32_t result = 0;
  const bool ran = RunObjectEventForResult(object_, kDropAllowedEvent, form_, &result);
  if (lent) *own = kept;
  // Only a method that ran and answered 0 refuses; one that could not run counts as consent.
  return !ran || result != 0;
}

void ObjectDropFrame::TrackDragOver(int16_t type, Point point) {
  const int32_t element = ElementAt(point);
  // Type 1 takes the highlight off again and leaves the remembered element and region alone. Type
  // 2 updates them but draws nothing.
  if (type != 1) {
    targetRegion_ = ToScreen(element >= 0 ? ElementRect(element) : ObjectBounds());
    currentElement_ = element;
  }
  if (type == 2 || !window_ || !IsLiveWindow(window_)) return;
  const AsWindowProcess acting(window_, form_);
  const InWindowPort port(window_, window_->port.portRect);
  const uint8_t options = DragOptions();
  if (options & kDragHiliteObject) {
    // Exclusive-or drawing disappears when the same figure is drawn a second time. The call that
    // removes it must therefore come with the same point and options as the one that drew it,
    // which is why FormDragger keeps the last point.
    SetPenMode(gfx::kPatXor);
    SetPenPattern(&gfx::kGrayPattern);
    SetPenSize(2, 2);
    const Rect grown = Grown(ObjectBounds(), 3);
    OutlineRect(&grown);
    if (element >= 0) {
      SetPenSize(1, 1);
      const Rect cell = ElementRect(element);
      OutlineRect(&cell);
    }
  }
  if (options & kDragHiliteElement) {
    const Pattern paint = ListPattern(kDragPatternList, kDragPatternIndex);
    SetPenMode(gfx::kPatXor);
    SetPenPattern(&paint);
    // This option works on its own or together with the outline. It paints the element under the
    // mouse, or the whole object when there is none.
    const Rect area = element >= 0 ? ElementRect(element) : ObjectBounds();
    PaintRectArea(&area);
  }
}

bool ObjectDropFrame::ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) {
  if (!object_ || !form_) return false;
  // When source and target are one frame, the element decides: from element 2 to 5 is reported,
  // from 2 to 2 is not. Without elements both are -1, so nothing is reported.
  if (source == this && currentElement_ == startElement_) return false;  // back where it was taken
  const DragInfo* dragging = ProcessDragInfo(draggingProcess);
  if (!dragging) return false;
  DragInfo report =
      DropReportFrom(*dragging, object_, currentElement_, point, origin, types_, draggingProcess, GetDragValue());
  // For an active object this writes 38 bytes: the 8 of targetDescription, then the 28 of unset
  // and the 2 of after. Those three fields of DragInfo must keep their order and sizes.
  DescribeDragObject(object_, report.targetDescription, form_->tableNumber, false);
  SetDropReport(form_, report);
  // The form run time delivers the drop to the object at its next event.
  form_->dropRecord.dropPending = 1;
  form_->dropRecord.dropObject = object_;
  form_->dropRecord.dropSourceValue = report.sourceValue;
  return true;
}

uint16_t AreaDropFrame::Ask(int16_t event, intptr_t message) {
  const AsWindowProcess acting(window_, form_);
  // The area's answer does not come back from this call: it is read from the shell's reply word
  // next, while the window's process is still acting. With no such hook the reply is 0, which the
  // callers take as no answer of the area's own.
  SendAreaEventRecord(form_, object_, event, &message);
  const FormShellHooks& shell = FormShell();
  return shell.areaReplyWord ? shell.areaReplyWord() : uint16_t(0);
}

bool AreaDropFrame::AcceptsDrag(int16_t draggingProcess) {
  DragInfo* dragging = ProcessDragInfo(draggingProcess);
  if (!dragging) return false;
  const intptr_t info = reinterpret_cast<intptr_t>(dragging);
  // The area is asked before the types are compared, so with a reply other than 0 it can take a
  // drag that the normal test would refuse. After a 0 the types and the object's method decide,
  // and an accepted drag is announced with a second event whose reply counts in the same way.
  uint16_t reply = Ask(kAreaDragAsked, info);
  if (reply == 0) {
    if (!ObjectDropFrame::AcceptsDrag(draggingProcess)) return false;
    reply = Ask(kAreaDragEntered, info);
  }
  if (reply == kDragReplyNO) return false;
  // "OK": the area draws its own highlighting from now on.
  if (reply == kDragReplyOK) answered_ = 1;
  return true;
}

void AreaDropFrame::TrackDragOver(int16_t type, Point point) {
  const uint16_t reply = AskDragOver(answered_ != 0, type, point, currentElement_,
                                     [this](int16_t event, intptr_t message) { return Ask(event, message); });
  // A reply of 0 leaves the highlighting to the object frame. The area has to answer alike when
  // the highlight goes on and when it comes off, or one of the two drawings would be left without
  // its partner.
  if (reply == 0) ObjectDropFrame::TrackDragOver(type, point);
}

int32_t AreaDropFrame::GetDragValue() {
  // The area's list reference: the private data the package keeps in it.
  return PluginAreaPrivateData(object_);
}

namespace {

// What a window frame leaves in the source block: no object, no form window,
// a zero description.
void FillWindowSource(DragInfo* info, int32_t startElement, VDropSite* types, int32_t value) {
  *info = DragInfo{};
  info->targetElement = kNoElement;
  info->minusOne = -1;
  info->sourceElement = startElement;
  info->sourceProcess = CurrentProcessNumber();
  info->sourceTypes = types;
  info->sourceValue = value;
}

// The report a window frame keeps under its window.
bool ReportOnWindow(WindowPtr window, int16_t draggingProcess, Point point, Point origin, int32_t element,
                    VDropSite* types, int32_t value) {
  const DragInfo* dragging = ProcessDragInfo(draggingProcess);
  if (!dragging || !window) return false;
  // A window report names no target object, and its target description stays at eight zeros.
  const DragInfo report = DropReportFrom(*dragging, nullptr, element, point, origin, types, draggingProcess, value);
  SetWindowDropReport(window, report);
  return true;
}

}  // namespace

WindowDropFrame::WindowDropFrame(WindowPtr window) : FormDropFrame(window) {}

int32_t WindowDropFrame::Ask(int16_t message, WindowDragMessage* data) {
  // Without a window or a hook the answer is -1, the same as no element, so TrackDragOver can use
  // it unchanged.
  if (!window_ || !gHooks.windowKindMessage) return kNoElement;
  const AsWindowProcess acting(window_, nullptr);
  return gHooks.windowKindMessage(window_, message, data);
}

void WindowDropFrame::FillDragSource(DragInfo* info) {
  if (info) FillWindowSource(info, startElement_, &types_, GetDragValue());
}

bool WindowDropFrame::AcceptsDrag(int16_t draggingProcess) {
  const DragInfo* dragging = ProcessDragInfo(draggingProcess);
  if (!dragging || !FormTypesMatch(dragging->sourceTypes, &types_)) return false;
  // Matching types are not enough: a window that has no kind is refused.
  return window_ && gHooks.hasWindowKind && gHooks.hasWindowKind(window_);
}

bool WindowDropFrame::Holds(Point point) {
  if (!IsLiveWindow(window_)) return false;
  const Rect& r = window_->port.portRect;
  // No margins here, unlike for objects: with a port from 0 to 300, h 299 is inside and 300 is
  // not.
  return point.h >= r.left && point.h < r.right && point.v >= r.top && point.v < r.bottom;
}

void WindowDropFrame::TrackDragOver(int16_t type, Point point) {
  WindowDragMessage message{point, type, kNoElement, Rect{}, nullptr};
  // One record goes through both messages: the first answer becomes the element that the second
  // one carries. The highlight rectangle starts empty and is read after both, so it holds what the
  // window kind put there.
  message.element = Ask(kKindDragElement, &message);
  Ask(kKindDragTrack, &message);
  if (type != 1) {
    currentElement_ = message.element;
    targetRegion_ = ToScreen(message.highlight);
  }
}

bool WindowDropFrame::ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) {
  if (source == this && currentElement_ == startElement_) return false;
  // This message carries the dragging process's block where TrackDragOver passes null, which is
  // how a window kind can tell the drop from an ordinary move.
  WindowDragMessage message{point, 0, currentElement_, Rect{}, ProcessDragInfo(draggingProcess)};
  // The report is stored before the window kind is told, so it can already be looked up during
  // that message.
  if (!ReportOnWindow(window_, draggingProcess, point, origin, currentElement_, &types_, GetDragValue()))
    return false;
  // The window kind hears of the drop as a last track at the point.
  Ask(kKindDragTrack, &message);
  return true;
}

PackageWindowDropFrame::PackageWindowDropFrame(WindowPtr window, const PackageDropWindow& entry)
    : FormDropFrame(window), key_(entry.key), area_(entry.areaObject), types_(entry.dragTypes) {}

uint16_t PackageWindowDropFrame::Ask(int16_t event, intptr_t message) {
  // With no area object the reply is 0: the drag is accepted when the types match, and no
  // highlight is drawn.
  if (!area_) return 0;
  const AsWindowProcess acting(window_, nullptr);
  SendAreaEventRecord(nullptr, area_, event, &message);
  const FormShellHooks& shell = FormShell();
  return shell.areaReplyWord ? shell.areaReplyWord() : uint16_t(0);
}

void PackageWindowDropFrame::FillDragSource(DragInfo* info) {
  if (info) FillWindowSource(info, startElement_, types_, GetDragValue());
}

bool PackageWindowDropFrame::Holds(Point point) {
  return types_ && IsLiveWindow(window_) && PointInDragArea(types_, point, window_->port.portRect);
}

bool PackageWindowDropFrame::AcceptsDrag(int16_t draggingProcess) {
  DragInfo* dragging = ProcessDragInfo(draggingProcess);
  // The types are compared before the area hears of the drag, in contrast to AreaDropFrame, where
  // the area comes first.
  if (!dragging || !FormTypesMatch(dragging->sourceTypes, types_)) return false;
  const uint16_t reply = Ask(kAreaDragEntered, reinterpret_cast<intptr_t>(dragging));
  if (reply == kDragReplyNO) return false;
  if (reply == kDragReplyOK) answered_ = 1;
  return true;
}

void PackageWindowDropFrame::TrackDragOver(int16_t type, Point point) {
  const uint16_t reply = AskDragOver(answered_ != 0, type, point, currentElement_,
                                     [this](int16_t event, intptr_t message) { return Ask(event, message); });
  // With a reply of 0 nothing is drawn; the whole port becomes the target region. The call that
  // takes a highlight off changes neither value.
  if (reply == 0 && type != 1) {
    currentElement_ = kNoElement;
    if (IsLiveWindow(window_)) targetRegion_ = ToScreen(window_->port.portRect);
  }
}

bool PackageWindowDropFrame::ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point,
                                        Point origin) {
  if (source == this && currentElement_ == startElement_) return false;
  return ReportOnWindow(window_, draggingProcess, point, origin, currentElement_, types_, GetDragValue());
}

namespace {
ObjectDragTypesOf gTypesOf = nullptr;
}  // namespace

void InstallObjectDragTypes(ObjectDragTypesOf typesOf) { gTypesOf = typesOf; }
// Until a function is installed no object has drag types, and the search over a form finds no
// target.
FormDragTypes* CurrentObjectDragTypes(Handle object) { return gTypesOf ? gTypesOf(object) : nullptr; }

FormDropFrame* FormDropTargets::FindTargetAt(FormWindow* form, Point point, int16_t draggingProcess) {
  if (!form || !gTypesOf) return nullptr;
  // The walk stops at the end of the chain and also at a handle too short for an object head,
  // whose link could not be read. The first object in chain order that holds the point decides: if
  // it refuses, objects further on are not tried.
  for (Handle o = FormPageObjects(form->objects, form->currentPage);
       o && *o && HandleByteSize(o) >= int32_t(sizeof(FormObjectHead)); o = HandleFromBits(ObjectHead(o)->next)) {
    const uint8_t kind = ObjectHead(o)->kind;
    if (kind != kObjField && kind != kObjVariable) continue;
    FormDragTypes* types = gTypesOf(o);
    if (!types || !PointInDragArea(types, point, ShownRect(form, o))) continue;
    // An object's drop handler is asked at the point in the form; a plug-in
    // area has the first say itself when its frame is asked.
    const uint8_t entry = EntryTypeOf(o);
    // Turns the window point back into a form point, the reverse of ShownRect: v 40 with the form
    // scrolled by 100 becomes 140.
    const Point inForm{int16_t(point.v + form->scrollV), int16_t(point.h + form->scrollH)};
    // A refusal here makes no frame, so nothing is remembered and the object is asked again at the
    // next search over it.
    if (entry != kAreaEntryPlugin && entry != kAreaEntryPackage && !ObjectAcceptsDrop(o, form, inForm, 0))
      return nullptr;
    return Asked(FrameFor(form, o, types), draggingProcess);
  }
  return nullptr;
}

FormDropFrame* FormDropTargets::FindTargetAt(win::HWND native, Point screen, int16_t, int16_t draggingProcess) {
  WindowPtr window = WindowFromNative(native);
  if (!window) return nullptr;  // no toolbox window: no target
  const Point local = GlobalToWindowLocal(window, screen);
  // Frames made earlier in the drag are tried first. This keeps an object's method or an area from
  // being asked again on each move of the mouse, and a refusal is remembered in the same way.
  for (FormDropFrame* frame : frames_) {
    if (frame->Window() != window || !frame->Holds(local)) continue;
    const bool refused = std::find(refused_.begin(), refused_.end(), frame) != refused_.end();
    return refused ? nullptr : frame;
  }
  PackageDropWindow entry{};
  if (gHooks.packageWindow && gHooks.packageWindow(window, &entry)) {
    // The package window is tested as a whole, its port widened by the margins of its types.
    // Outside it the search ends and does not go on to a form.
    if (!PointInDragArea(entry.dragTypes, local, window->port.portRect)) return nullptr;
    auto* frame = new PackageWindowDropFrame(window, entry);
    frames_.push_back(frame);
    return Asked(frame, draggingProcess);
  }
  const FormShellHooks& shell = FormShell();
  // The drag hook is preferred, and the shell's is used when that one is not installed.
  FormWindow* form = gHooks.formWindowOf           ? gHooks.formWindowOf(window)
                     : shell.formWindowOfWindow ? shell.formWindowOfWindow(window)
                                                : nullptr;
  return form ? FindTargetAt(form, local, draggingProcess) : nullptr;
}

FormDropFrame* FormDropTargets::Asked(FormDropFrame* frame, int16_t draggingProcess) {
  if (!frame) return nullptr;
  if (frame->AcceptsDrag(draggingProcess)) return frame;
  // A refused frame stays in frames_ as well, so that it is still found under the mouse and is
  // freed with the others.
  refused_.push_back(frame);
  return nullptr;
}

FormDropTargets::~FormDropTargets() {
  for (FormDropFrame* frame : frames_) {
    // frames_ owns the frames and refused_ merely points to some of them, so one pass here frees
    // them without freeing one twice. Pointers that FormDragger holds to them end here as well.
    frame->Close();
    delete frame;
  }
}

FormDropFrame* FormDropTargets::FrameFor(FormWindow* form, Handle object, FormDragTypes* types) {
  if (!object || !types) return nullptr;  // an object without drag record gives no frame
  const uint8_t entry = EntryTypeOf(object);
  // Areas get a frame that talks to the plug-in first; other objects get the plain one.
  FormDropFrame* frame = entry == kAreaEntryPlugin || entry == kAreaEntryPackage
                             ? static_cast<FormDropFrame*>(new AreaDropFrame(form, object, types))
                             : new ObjectDropFrame(form, object, types);
  frames_.push_back(frame);
  return frame;
}

FormDragger::FormDragger(VView* view, const VMouseEvent& mouseDown, FormDropFrame* source)
    : VDragger(view, mouseDown), source_(source), process_(CurrentProcessNumber()) {
  SetTargetResolver(new DropForwarder);
}

void FormDragger::StartFeedback(VPort* port) {
  if (!port) return;
  // Pattern and mode are saved before they are replaced, and penSaved_ records that this happened,
  // so EndDrag does not restore values that were never saved.
  port->GetPenPattern(savedPenPattern_);
  savedPenMode_ = port->SetPenMode(kFeedbackPenMode);
  penSaved_ = 1;
  port->SetPenPattern(kFeedbackPattern);
  port->SetPenColor(kFeedbackColor);
}

void FormDragger::BeginDrag(VPort* port) {
  outline_ = Rect{};
  if (source_) source_->BeginDrag(Point{int16_t(startY_), int16_t(startX_)}, &outline_);
  StartFeedback(port);
}

void FormDragger::DrawFeedback(VPort* port, bool erasing) {
  if (!port || outline_.right <= outline_.left || outline_.bottom <= outline_.top) return;
  if (erasing) {
    // outlineShown_ makes drawing and removing alternate: a second request of the same kind does
    // nothing, so the outline cannot be drawn twice in one place.
    if (!outlineShown_) return;
    outlineShown_ = 0;
  } else {
    if (!dragging_ || outlineShown_) return;
    // The offset is kept from the drawing for the removal. An outline drawn at dx 12 is removed at
    // 12 even if the mouse is at 15 by then, and the next one is drawn at 15.
    GetDelta(&shownDx_, &shownDy_);
    outlineShown_ = 1;
  }
  port->FrameRectValues(outline_.left + shownDx_, outline_.top + shownDy_, outline_.right - outline_.left,
                        outline_.bottom - outline_.top);
}

VFrame* FormDragger::FindTargetAt(win::HWND handle, const VPoint& point) {
  int32_t sx = 0, sy = 0;
  GetScreenPoint(&sx, &sy);
  // Without a known screen position, or without a form target there, the framework's own search
  // decides.
  if (sx == kUnknownPoint) return VDragger::FindTargetAt(handle, point);
  FormDropFrame* frame =
      targets_.FindTargetAt(handle, Point{int16_t(sy), int16_t(sx)}, 0, process_);
  return frame ? frame : VDragger::FindTargetAt(handle, point);
}

void FormDragger::DragMoved(VPort* port, VFrame*, VFrame* newTarget, int32_t, int32_t) {
  int32_t dx = 0, dy = 0;
  GetDelta(&dx, &dy);
  // Comes before the test below, because this very move may be the one that starts the drag.
  TrackMouse(dx, dy);
  if (!dragging_) return;
  // The outline follows the mouse.
  DrawFeedback(port, true);
  DrawFeedback(port, false);
  FormDropFrame* frame =
      newTarget && newTarget->GetKind() == kFormDropFrameKind ? static_cast<FormDropFrame*>(newTarget) : nullptr;
  TrackOver(frame, frame ? MouseInWindowOf(frame) : Point{0, 0});
}

WindowPtr FormDragger::WindowUnderMouse() const {
  int32_t sx = 0, sy = 0;
  GetScreenPoint(&sx, &sy);
  if (sx == kUnknownPoint || sy == kUnknownPoint) return nullptr;
  WindowPtr window = nullptr;
  FindWindowPart(ScreenToGlobal(win::POINT{sx, sy}), &window);
  return window;
}

Point FormDragger::MouseInWindowOf(const FormDropFrame* frame) const {
  int32_t sx = 0, sy = 0;
  GetScreenPoint(&sx, &sy);
  const Point screen{int16_t(sy), int16_t(sx)};
  // For a window that has gone the screen point is returned unconverted.
  return IsLiveWindow(frame->Window()) ? GlobalToWindowLocal(frame->Window(), screen) : screen;
}

void FormDragger::TrackOver(FormDropFrame* target, Point point) {
  if (tracked_) tracked_->TrackDragOver(1, trackedAt_);  // exclusive-or: off again
  // The old highlight is gone by now, and the new target is remembered with its point for the next
  // removal. This also happens when the target is the same, so the highlight follows the element
  // under the mouse.
  tracked_ = target;
  trackedAt_ = point;
  if (tracked_) tracked_->TrackDragOver(0, point);
}

void FormDragger::TrackMouse(int32_t dx, int32_t dy) {
  if (dragging_) return;
  // A move of exactly kDragStartDistance does not start a drag; one unit more on either axis does.
  if (std::abs(dx) <= kDragStartDistance && std::abs(dy) <= kDragStartDistance) return;
  dragging_ = 1;
  SetDragCursor(kDragCursor);
  // The source's block is filled once, at the start: later moves return at the top. FillDragSource
  // accepts the null that a negative process number would give.
  if (source_) source_->FillDragSource(ProcessDragInfo(process_));
}

bool FormDragger::DropOn(VFrame* target, Point point, Point origin) {
  if (!dragging_ || !target || target->GetKind() != kFormDropFrameKind) return false;
  auto* frame = static_cast<FormDropFrame*>(target);
  // The target is asked again at the drop, so a method or area that has changed its mind since the
  // search can still refuse.
  if (!frame->AcceptsDrag(process_)) return false;  // refused: nothing is reported
  // The target's window and its owner, not the dragging process.
  targetWindow_ = frame->Window();
  targetProcess_ = targetWindow_ && gHooks.windowProcess ? gHooks.windowProcess(targetWindow_)
                                                          : CurrentProcessNumber();
  return frame->ReportDrop(source_, process_, point, origin);
}

void FormDragger::EndDrag(VPort* port, VFrame* target) {
  // The highlight goes off before the drop is delivered, while the target still shows what it was
  // drawn over.
  if (tracked_) tracked_->TrackDragOver(1, trackedAt_);
  tracked_ = nullptr;
  if (target && target->GetKind() == kFormDropFrameKind) {
    // The drop frames stand outside the framework's windows: the point is
    // the mouse in the target's window, the origin that window's on the screen.
    const auto* frame = static_cast<const FormDropFrame*>(target);
    const Point local = MouseInWindowOf(frame);
    int32_t sx = 0, sy = 0;
    GetScreenPoint(&sx, &sy);
    // The origin is the screen position less the local one: a mouse at 500 on the screen and 120
    // in the window gives 380.
    DropOn(target, local, Point{int16_t(sy - local.v), int16_t(sx - local.h)});
  }
  // The outline must go while the feedback pen is still set, since it is removed by the same
  // drawing that made it. The port gets its old mode and pattern after that.
  DrawFeedback(port, true);
  if (port && penSaved_) {
    port->SetPenMode(savedPenMode_);
    port->SetPenPatternBytes(savedPenPattern_);
    penSaved_ = 0;
  }
  // An empty outline makes later DrawFeedback calls do nothing.
  outline_ = Rect{};
}
