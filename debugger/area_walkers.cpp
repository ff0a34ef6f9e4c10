/*
 * Sends events to the plug-in areas of a form. Both public functions hand a callback to one walk,
 * which finds the form's header object, checks its kind and size, and follows the object chain of
 * the pages, going down into groups. The sends go through a shell hook when one is installed,
 * otherwise to SendAreaEventRecord.
 */
#include "debugger/area_walkers.h"

#include <cstring>

#include "forms/forms.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/qd/port.h"

namespace {

constexpr int16_t kAreaContextEvent = 602;
constexpr int16_t kAreaContextAgainEvent = 607;
constexpr intptr_t kAreaAsksAgain = 2304;
constexpr int16_t kAreaReleaseEvent = 2;
constexpr int16_t kReleaseKind = 130;

// The loaded form's objects: the header of its pages.
Handle FormOf(FormWindow* form) {
  if (form == nullptr) return nullptr;
  return form->formHeader != nullptr ? form->formHeader : form->objects;
}

// A chain of objects in its order, a group's members where the group stands.
template <typename Send>
void WalkChain(Handle object, Send& send, int32_t depth) {
  // The next link is read after the send, so an object must outlive its own event.
  for (; object != nullptr && *object != nullptr; object = HandleFromBits(ObjectHead(object)->next)) {
    if (IsPluginAreaObject(object)) send(object);
    // The depth limit stops runaway nesting: a group met at depth 32 still gets its turn, but its
    // members are not walked.
    if (depth < 32 && ObjectHead(object)->kind == kObjGroup && HandleByteSize(object) >= int32_t(sizeof(GroupObject)))
      WalkChain(HandleFromBits(ObjectAs<GroupObject>(object)->members), send, depth + 1);
  }
}

// Pages 0 to the page count, in that order.
template <typename Send>
void ForEachArea(FormWindow* form, Send send) {
  Handle header = FormOf(form);
  // FormOf may answer the plain object list of a form without a header, so the kind is checked
  // before the block is read as a FormHeader.
  if (header == nullptr || *header == nullptr || ObjectHead(header)->kind != kObjFormHeader) return;
  const int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  // The page table is read up to and including the page count, so a count of 2 needs room for
  // pages 0, 1 and 2.
  if (pages < 0 || HandleByteSize(header) < FormHeaderSize(pages)) return;
  for (int16_t page = 0; page <= pages; ++page)
    WalkChain(HandleFromBits(ObjectAs<FormHeader>(header)->pages[page].first), send, 0);
}

intptr_t SendContext(FormWindow* form, Handle area, int16_t event, const AreaContext& context) {
  const FormShellHooks& shell = FormShell();
  if (shell.sendAreaContext != nullptr) return shell.sendAreaContext(area, event, &context);
  return SendAreaEventRecord(form, area, event, &context);
}

}  // namespace

void SendAreaDrawingEvents(FormWindow* form) {
  // The areas read their window's values from the current port.
  GrafPtr saved = CurrentPort();
  // Without a live window the port stays as it was; the restore at the end is harmless then.
  if (form != nullptr && form->window != nullptr && IsLiveWindow(form->window)) SetCurrentPort(&form->window->port);
  ForEachArea(form, [&](Handle area) {
    AreaContext context;
    FillAreaContext(area, &context);
    // The context is filled once and serves both events.
    if (SendContext(form, area, kAreaContextEvent, context) == kAreaAsksAgain)
      SendContext(form, area, kAreaContextAgainEvent, context);
  });
  SetCurrentPort(saved);
}

void SendAreaReleaseEvents(FormWindow* form) {
  ForEachArea(form, [&](Handle area) {
    EventRecord record;
    std::memset(&record, 0, sizeof record);
    record.kind = kReleaseKind;
    const FormShellHooks& shell = FormShell();
    // The host's area event record takes the kind; the event goes with it.
    if (shell.sendAreaEventRecord != nullptr && (!shell.areaWantsEvents || shell.areaWantsEvents(area)))
      shell.sendAreaEventRecord(area, &record, kAreaReleaseEvent);
    else
      SendAreaEventRecord(form, area, kAreaReleaseEvent, &record);
  });
}
