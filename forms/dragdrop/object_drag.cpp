/*
 * Runs drags that start at a form object or a plain window and keeps the type sets that let
 * objects take part. DragFormObject and DragFromWindow each build a source frame, hand it to
 * TrackDrag, and turn the window found under the release into a form window through the installed
 * hooks. The type sets live in a map keyed by object handle, which owns them. ObjectDropHandler
 * does not read that map itself but asks the installed lookup, so InstallFormObjectDragTypes has
 * to run before sets given here count for drops.
 */
#include "forms/dragdrop/object_drag.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vview.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

namespace {

// Overwritten by ObjectAcceptsDrop before it asks a handler. It holds a bare handle and window
// pointer and owns neither.
FormDropContext gDropContext{};

// The size tests come before the reads they guard: the head before its kind is read, the full
// field record before callers cast to FieldObject. A null or emptied handle answers false.
bool IsFieldOrActive(Handle object) {
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(FormObjectHead))) return false;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField) return HandleByteSize(object) >= int32_t(sizeof(FieldObject));
  return kind == kObjVariable && IsActiveObject(object);
}

bool IsPluginArea(Handle object) {
  // Fields pass the first test too, so the kind is tested again before ActiveData is used.
  if (!IsFieldOrActive(object) || ObjectHead(object)->kind != kObjVariable) return false;
  const uint8_t type = ActiveData(object)->displayType;
  return type == kAreaEntryPlugin || type == kAreaEntryPackage;
}

// The form window shown in a window: the drag hooks' answer, else the form
// run time's.
FormWindow* FormWindowOfWindow(WindowPtr window) {
  if (!window) return nullptr;
  const FormDragHooks& hooks = FormDrag();
  // An installed drag hook has the last word: when it answers null, the form run time is not
  // asked.
  if (hooks.formWindowOf) return hooks.formWindowOf(window);
  const FormShellHooks& shell = FormShell();
  return shell.formWindowOfWindow ? shell.formWindowOfWindow(window) : nullptr;
}

// The form window of the process that owns the window: the one it serves.
FormWindow* FormWindowOfOwner(WindowPtr window) {
  const FormDragHooks& hooks = FormDrag();
  // windowOwner is preferred to windowProcess; with neither hook the owner is 0, which counts as
  // no process.
  const int16_t owner = hooks.windowOwner     ? hooks.windowOwner(window)
                        : hooks.windowProcess ? hooks.windowProcess(window)
                                              : int16_t(0);
  if (owner <= 0) return nullptr;
  const FormRunState* state = FormRunStateOf(owner);
  return state ? state->currentFormWindow : nullptr;
}

// The screen point of the window's local origin.
win::POINT WindowScreenOrigin(WindowPtr window) {
  // LocalToGlobalPoint works in the current port, so the window's port is made current for the
  // conversion and the caller's port is put back.
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&window->port);
  Point corner{0, 0};
  LocalToGlobalPoint(&corner);
  SetCurrentPort(saved);
  return GlobalToScreen(corner);
}

// x and y must already be relative to the view that tracks. Only the ticks and the modifier bits
// come from the event record; its own point is not used.
VMouseEvent MouseEventAt(int32_t x, int32_t y, const EventRecord& mouse) {
  return VMouseEvent(x, y, mouse.ticks, false, false, (mouse.modifiers & kModifierCommand) != 0,
                     (mouse.modifiers & kModifierOption) != 0, (mouse.modifiers & kModifierShift) != 0, 1, 0);
}

// Tracks the drag and answers the window under its end. The dragger and,
// with it, the frames it found go before the answer is used.
WindowPtr TrackDrag(VView* view, const VMouseEvent& down, FormDropFrame* source, uint16_t options) {
  FormDragger dragger(view, down, source);
  // Options and source description are set before Track, which returns only when the drag is over.
  SetDragOptions(&dragger, options);
  DescribeDragSource(source);
  dragger.Track();
  return dragger.WindowUnderMouse();
}

// Views that stand for a toolbox window during a drag: a root at the
// screen's corner and, inside it, the window's content where it shows.
class WindowViews {
 public:
  // The root starts at screen 0,0, so the content view's position is the window's screen origin.
  // With that origin at 100,60, the point 10,5 in the content is 110,65 on the screen.
  explicit WindowViews(WindowPtr window) {
    const win::POINT origin = WindowScreenOrigin(window);
    const Rect& port = window->port.portRect;
    const VRect screen(0, 0, 32767, 32767);
    const VRect content(origin.x, origin.y, port.right - port.left, port.bottom - port.top);
    root_ = new VView(nullptr, &screen);
    content_ = new VView(root_, &content);
  }
  ~WindowViews() {
    root_->Close();
    delete root_;  // its child goes with it
  }
  // A copy would delete the same root a second time.
  WindowViews(const WindowViews&) = delete;
  WindowViews& operator=(const WindowViews&) = delete;
  VView* Content() const { return content_; }

 private:
  VView* root_ = nullptr;
  VView* content_ = nullptr;
};

struct OwnedTypes {
  std::unique_ptr<FormDragTypes> types;
};

// The key is the handle itself, not the block it points to, so an entry survives a move of the
// block. It must be forgotten before the handle is used for another object.
std::map<Handle, OwnedTypes>& Registry() {
  static std::map<Handle, OwnedTypes> registry;
  return registry;
}

// The pointer is borrowed from the registry and is good until the object is given another set or
// forgotten.
FormDragTypes* RegisteredTypes(Handle object) {
  const auto found = Registry().find(object);
  return found == Registry().end() ? nullptr : found->second.types.get();
}

// An object without a set answers false here, although DragFormObject would still drag it with a
// temporary set.
bool RegisteredDragTest(Handle object, Point pointInObject) {
  FormDragTypes* types = RegisteredTypes(object);
  return types && types->CanStartDrag(pointInObject.h, pointInObject.v);
}

}  // namespace

FormDropContext& DropContext() { return gDropContext; }

void DescribeDragSource(FormDropFrame* source) {
  if (!source) return;
  Handle object = source->SourceObject();
  if (!IsFieldOrActive(object)) return;
  DragSourceDescription& d = source->Description();
  // Cleared first, so that the members the object's kind does not fill keep their initial values.
  d = DragSourceDescription{};
  d.object = object;
  if (ObjectHead(object)->kind == kObjVariable) {
    const VariableObject* active = ActiveData(object);
    // The name is a length byte and up to 31 characters. A length byte of 40 is taken as 31, and
    // 32 bytes are copied.
    const uint8_t length = active->variableName[0] > 31 ? uint8_t(31) : active->variableName[0];
    std::memcpy(d.variableName, active->variableName, size_t(length) + 1);
    // The copy brought the unclamped length byte along, so it is written again.
    d.variableName[0] = length;
    d.interprocess = active->interprocess;
    return;
  }
  const FieldObject* field = ObjectAs<FieldObject>(object);
  d.tableNumber = field->tableNumber;
  d.fieldNumber = field->fieldNumber;
}

FormDragTypes* ObjectDropHandler(Handle object) {
  if (!IsFieldOrActive(object)) return nullptr;
  return CurrentObjectDragTypes(object);
}

bool ObjectAcceptsDrop(Handle object, FormWindow* window, Point point, uint8_t option) {
  FormDragTypes* handler = ObjectDropHandler(object);
  if (!handler) return false;
  // Noted before the handler is asked, so the handler can read it; it stays noted when the drop is
  // refused.
  gDropContext = FormDropContext{object, window, uint8_t(option != 0 ? 1 : 0)};
  const Rect r = ObjectRect(object);
  // With the object's corner at left 40, top 20, the point h 50, v 26 is asked about as 10, 6.
  return handler->AcceptsDropAt(point.h - r.left, point.v - r.top);
}

void SetDragOptions(FormDragger* dragger, uint16_t options) {
  if (dragger) dragger->SetOptionsWord(options);
}

FormDropRecord* DragFormObject(Handle object, FormWindow* form, const EventRecord& mouse, uint16_t options) {
  if (!form || !form->window || !IsLiveWindow(form->window) || !IsFieldOrActive(object)) return nullptr;
  // A copy keeps the mouse-down values for the whole drag, whatever happens to the caller's record
  // meanwhile.
  const EventRecord down = mouse;
  // An object without a type set of its own is dragged with one made for
  // the call: it offers form drags and takes none.
  std::unique_ptr<FormDragTypes> own;
  FormDragTypes* types = ObjectDropHandler(object);
  if (!types) {
    const uint8_t entryType = ObjectHead(object)->kind == kObjVariable ? ActiveData(object)->displayType : uint8_t(0);
    own = std::make_unique<FormDragTypes>(object, true, false, true, entryType, false);
    types = own.get();
  }
  WindowPtr under = nullptr;
  {
    // The source is given a bare pointer to the types, so `own` is declared outside this block and
    // outlives it. Views and source are both gone before the target window is looked up.
    std::unique_ptr<ObjectDropFrame> source(IsPluginArea(object) ? new AreaDropFrame(form, object, types)
                                                                  : new ObjectDropFrame(form, object, types));
    const Point local = GlobalToWindowLocal(form->window, down.point);
    const WindowViews views(form->window);
    under = TrackDrag(views.Content(), MouseEventAt(local.h, local.v, down), source.get(), options);
    source->Close();
  }
  if (!under) return nullptr;
  FormWindow* target = FormWindowOfWindow(under);
  if (!target) target = FormWindowOfOwner(under);
  // The record is part of the target form window; the caller does not own it.
  return target ? &target->dropRecord : nullptr;
}

FormDropRecord* DragFromWindow(WindowPtr window, VView* view, const EventRecord& mouse, uint16_t options) {
  if (!view) return nullptr;
  WindowPtr under = nullptr;
  {
    WindowDragSource source(window);
    int32_t vx = 0, vy = 0;
    view->GetScreenOrigin(&vx, &vy);
    const win::POINT screen = GlobalToScreen(mouse.point);
    // The view wants a point relative to itself: a mouse at screen 300,200 over a view whose
    // origin is 250,180 becomes 50,20.
    under = TrackDrag(view, MouseEventAt(screen.x - vx, screen.y - vy, mouse), &source, options);
    source.Close();
  }
  // `under` may be null here; FormWindowOfWindow answers null for it.
  FormWindow* target = FormWindowOfWindow(under);
  return target ? &target->dropRecord : nullptr;
}

FormDropRecord* DragFromWindowContent(WindowPtr window, const EventRecord& mouse, uint16_t options) {
  if (!window || !IsLiveWindow(window)) return nullptr;
  // The views must stay alive until DragFromWindow returns, since tracking runs inside that call.
  const WindowViews views(window);
  return DragFromWindow(window, views.Content(), mouse, options);
}

WindowDragSource::WindowDragSource(WindowPtr window)
    : FormDropFrame(window), types_(nullptr, true, false, true, 0, false) {}

void WindowDragSource::FillDragSource(DragInfo* info) {
  if (!info) return;
  *info = DragInfo{};
  info->targetElement = kNoElement;
  info->minusOne = -1;
  info->sourceElement = startElement_;
  const FormShellHooks& shell = FormShell();
  info->sourceProcess = shell.processNumber ? shell.processNumber() : int16_t(0);
  // Points at a member of this source, so the info must not be used after the source is gone.
  info->sourceTypes = &types_;
}

FormDragTypes* GiveObjectDragTypes(Handle object, bool canDrag, bool canDrop) {
  if (!IsFieldOrActive(object)) return nullptr;
  // The old set goes before the flags are looked at, which is how two false flags remove it.
  // Pointers to the old set are invalid from here on.
  ForgetObjectDragTypes(object);
  if (!canDrag && !canDrop) return nullptr;
  const uint8_t entryType = ObjectHead(object)->kind == kObjVariable ? ActiveData(object)->displayType : uint8_t(0);
  auto types = std::make_unique<FormDragTypes>(object, canDrag, canDrop, true, entryType, false);
  // Taken before the move, which leaves `types` empty.
  FormDragTypes* kept = types.get();
  Registry()[object] = OwnedTypes{std::move(types)};
  return kept;
}

void ForgetObjectDragTypes(Handle object) { Registry().erase(object); }

void ForgetFormDragTypes(const FormWindow* form) {
  if (!form || Registry().empty()) return;
  // Every chain of the form: each page's, the page shown, the extra
  // objects, and group members through a work list.
  std::vector<Handle> work{form->objects, form->extraObjects};
  if (Handle header = form->formHeader;
      header && *header && HandleByteSize(header) >= int32_t(offsetof(FormHeader, pages)) &&
      ObjectHead(header)->kind == kObjFormHeader) {
    const int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
    // The count does not include entry 0: a pageCount of 2 visits entries 0, 1 and 2.
    for (int16_t p = 0; p <= pages; ++p) {
      // Each entry must lie wholly inside the block, so a table shorter than its count ends the
      // loop early.
      if (HandleByteSize(header) < int32_t(offsetof(FormHeader, pages) + sizeof(FormPageEntry) * size_t(p + 1))) break;
      work.push_back(HandleFromBits(ObjectAs<FormHeader>(header)->pages[p].first));
    }
  }
  std::vector<Handle> seen;
  while (!work.empty()) {
    Handle h = work.back();
    work.pop_back();
    for (; h && *h && HandleByteSize(h) >= int32_t(sizeof(FormObjectHead)); h = HandleFromBits(ObjectHead(h)->next)) {
      // The rest of such a chain was walked when this object was first met. The test also ends the
      // walk when a chain runs back into itself.
      if (std::find(seen.begin(), seen.end(), h) != seen.end()) break;  // a chain met before
      seen.push_back(h);
      Registry().erase(h);
      if (ObjectHead(h)->kind == kObjGroup && HandleByteSize(h) >= int32_t(sizeof(GroupObject)))
        work.push_back(HandleFromBits(ObjectAs<GroupObject>(h)->members));
    }
  }
}

void InstallFormObjectDragTypes() {
  InstallObjectDragTypes(RegisteredTypes);
  InstallObjectDragTest(RegisteredDragTest);
}
