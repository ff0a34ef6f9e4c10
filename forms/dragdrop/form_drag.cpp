#include "forms/dragdrop/form_drag.h"

#include <cstdlib>
#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_lookup.h"
#include "platform/mem/handles.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "framework/core/strings/vuni_string.h"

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

}  // namespace

FormDragTypes::FormDragTypes(Handle object, bool canDrag, bool canDrop, bool withOption, uint8_t entryType,
                             bool dropMode)
    : object_(object) {
  const FormDragTypeName type;
  AddKind(canDrag, canDrop, &type.name);
  if (withOption) SetFlags(kFormDragOption);
  // Package areas never start a drag themselves, nor does type 23 asked for a drop.
  const bool never = entryType == kAreaEntryPackage || (entryType == kEntryNoDropStart && dropMode);
  canStartDrag_ = !never && CountMarked(true, false) > 0 ? 1 : 0;
}

WindowDropTypes::WindowDropTypes() {
  const FormDragTypeName type;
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
  constexpr int32_t kLength = int32_t(sizeof kUnits / sizeof kUnits[0]) - 1;
  for (int32_t i = 1; i <= site->GetCount(); ++i) {
    VUniString name;
    site->GetKindName(i, &name);
    char16_t units[VDropSite::kNameUnits + 1] = {};
    if (name.GetUniChars(units, 0, VDropSite::kNameUnits + 1) != kLength) continue;
    if (std::memcmp(units, kUnits, sizeof(char16_t) * kLength) != 0) continue;
    const uint8_t* entry = block + VDropSite::kHeaderBytes + VDropSite::kEntryBytes * (i - 1);
    return entry[role] != 0;
  }
  return false;
}

}  // namespace

bool FormTypesMatch(const VDropSite* source, const VDropSite* target) {
  return OffersFormType(source, 0) && OffersFormType(target, 1);
}

void FormDropFrame::TrackDragOver(int16_t type, Point) {
  // Highlighting is drawn by the form's own drawing; the frame keeps the
  // element the drag is over (types 0 and 2).
  if (type != 1) currentElement_ = kNoElement;
}

ObjectDropFrame::ObjectDropFrame(FormWindow* form, Handle object, FormDragTypes* types)
    : form_(form), object_(object), types_(types) {
  if (types_) types_->SetObject(object);
}

int32_t ObjectDropFrame::ElementAt(Point) { return kNoElement; }

void ObjectDropFrame::BeginDrag(Point point) {
  startElement_ = ElementAt(point);
  currentElement_ = startElement_;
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
    std::memcpy(info->sourceVariable, name, size_t(name[0] > 31 ? 31 : name[0]) + 1);
  }
  info->sourceTypes = types_;
  info->sourceWindowValue = 0;
  info->sourceValue = GetDragValue();
  DescribeDragObject(object_, info->sourceDescription, form_ ? form_->tableNumber : int16_t(0),
                     startElement_ >= 0);
}

bool ObjectDropFrame::AcceptsDrag(int16_t draggingProcess) {
  const DragInfo* dragging = ProcessDragInfo(draggingProcess);
  return dragging && FormTypesMatch(dragging->sourceTypes, types_);
}

bool ObjectDropFrame::ReportDrop(const FormDropFrame* source, int16_t draggingProcess, Point point, Point origin) {
  if (!object_ || !form_) return false;
  if (source == this && currentElement_ == startElement_) return false;  // back where it was taken
  const DragInfo* dragging = ProcessDragInfo(draggingProcess);
  if (!dragging) return false;
  DragInfo report = *dragging;
  report.header = 1;
  report.targetObject = object_;
  report.zero1 = 0;
  report.targetElement = currentElement_;
  report.dropPoint = point;
  report.viewOrigin = origin;
  report.targetTypes = types_;
  report.draggingProcess = draggingProcess;
  report.targetValue = GetDragValue();
  DescribeDragObject(object_, report.targetDescription, form_->tableNumber, false);
  SetDropReport(form_, report);
  // The form run time delivers the drop to the object at its next event.
  form_->dropRecord.dropPending = 1;
  form_->dropRecord.dropObject = object_;
  form_->dropRecord.dropSourceValue = report.sourceValue;
  return true;
}

uint16_t AreaDropFrame::Ask(int16_t event, intptr_t message) {
  SendAreaEventRecord(form_, object_, event, &message);
  const FormShellHooks& shell = FormShell();
  return shell.areaReplyWord ? shell.areaReplyWord() : uint16_t(0);
}

bool AreaDropFrame::AcceptsDrag(int16_t draggingProcess) {
  DragInfo* dragging = ProcessDragInfo(draggingProcess);
  if (!dragging) return false;
  const intptr_t info = reinterpret_cast<intptr_t>(dragging);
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
  uint16_t reply = 0;
  if (answered_) {
    int32_t where = 0;
    std::memcpy(&where, &point, sizeof where);
    reply = Ask(kAreaDragPosition, where);
  } else {
    reply = Ask(kAreaDragTracked, (intptr_t(type) << 16) | (currentElement_ & 0xFFFF));
  }
  if (reply == 0) ObjectDropFrame::TrackDragOver(type, point);
}

int32_t AreaDropFrame::GetDragValue() {
  // The area's list reference: the private data the package keeps in it.
  return PluginAreaPrivateData(object_);
}

namespace {
ObjectDragTypesOf gTypesOf = nullptr;
}  // namespace

void InstallObjectDragTypes(ObjectDragTypesOf typesOf) { gTypesOf = typesOf; }

FormDropFrame* FormDropTargets::FindTargetAt(FormWindow* form, Point point, int16_t draggingProcess) {
  if (!form || !gTypesOf) return nullptr;
  for (Handle o = FormPageObjects(form->objects, form->currentPage);
       o && *o && HandleByteSize(o) >= int32_t(sizeof(FormObjectHead)); o = HandleFromBits(ObjectHead(o)->next)) {
    const uint8_t kind = ObjectHead(o)->kind;
    if (kind != kObjField && kind != kObjVariable) continue;
    FormDragTypes* types = gTypesOf(o);
    if (!types || !PointInDragArea(types, point, ObjectRect(o))) continue;
    FormDropFrame* frame = FrameFor(form, o, types);
    return frame && frame->AcceptsDrag(draggingProcess) ? frame : nullptr;
  }
  return nullptr;
}

FormDropTargets::~FormDropTargets() {
  for (FormDropFrame* frame : frames_) delete frame;
}

FormDropFrame* FormDropTargets::FrameFor(FormWindow* form, Handle object, FormDragTypes* types) {
  if (!object || !types) return nullptr;  // an object without drag record gives no frame
  const uint8_t entry = EntryTypeOf(object);
  FormDropFrame* frame = entry == kAreaEntryPlugin || entry == kAreaEntryPackage
                             ? static_cast<FormDropFrame*>(new AreaDropFrame(form, object, types))
                             : new ObjectDropFrame(form, object, types);
  frames_.push_back(frame);
  return frame;
}

FormDragger::FormDragger(VView* view, const VMouseEvent& mouseDown, FormDropFrame* source)
    : VDragger(view, mouseDown), source_(source), process_(CurrentProcessNumber()) {}

void FormDragger::BeginDrag(VPort*) {
  if (source_) source_->BeginDrag(Point{int16_t(startY_), int16_t(startX_)});
}

void FormDragger::DragMoved(VPort*, VFrame*, VFrame*, int32_t, int32_t) {
  int32_t dx = 0, dy = 0;
  GetDelta(&dx, &dy);
  TrackMouse(dx, dy);
}

void FormDragger::TrackMouse(int32_t dx, int32_t dy) {
  if (dragging_) return;
  if (std::abs(dx) <= kDragStartDistance && std::abs(dy) <= kDragStartDistance) return;
  dragging_ = 1;
  SetDragCursor(kDragCursor);
  if (source_) source_->FillDragSource(ProcessDragInfo(process_));
}

bool FormDragger::DropOn(VFrame* target, Point point, Point origin) {
  if (!dragging_ || !target || target->GetKind() != kFormDropFrameKind) return false;
  auto* frame = static_cast<FormDropFrame*>(target);
  if (!frame->AcceptsDrag(process_)) return false;  // refused: nothing is reported
  targetProcess_ = CurrentProcessNumber();
  return frame->ReportDrop(source_, process_, point, origin);
}

void FormDragger::EndDrag(VPort*, VFrame* target) {
  int32_t x = 0, y = 0;
  GetPointInTarget(&x, &y);
  int32_t sx = 0, sy = 0;
  if (target) target->GetScreenOrigin(&sx, &sy);
  DropOn(target, Point{int16_t(y), int16_t(x)}, Point{int16_t(sy), int16_t(sx)});
}
