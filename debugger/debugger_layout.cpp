/*
 * Turns splitter edges into percentages and back, and moves the debugger's layout and watch set
 * between the window, the process's state and the structure file. On the way out
 * ComputeProportions and WriteDebuggerLayout feed SaveDebuggerState; on the way back
 * LoadDebuggerState feeds ReadDebuggerLayout. The process's state owns the handles it keeps, so
 * what LoadDebuggerState returns must not be freed by its caller.
 */
#include "debugger/debugger_layout.h"

#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/token_streams.h"
#include "foundation/memory/item_handle_stream.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

// Multiplies before dividing, in 32 bits, and drops the fraction: 125 of 300 gives 41.
int16_t Percent(int32_t part, int32_t whole) { return whole == 0 ? int16_t(50) : int16_t(part * 100 / whole); }

int16_t CurrentUser() {
  return CurrentProcessContext != nullptr ? CurrentProcessContext->request.userNumber : 0;
}

void Replace(Handle* kept, Handle fresh) {
  // Handing in the handle already kept must not free it.
  if (*kept != nullptr && *kept != fresh) FreeHandle(*kept);
  *kept = fresh;
}

}  // namespace

// User 3 gets -3; user 0 gets -1, the same id as user 1.
int16_t DebuggerResourceId(int16_t user) { return user > 0 ? int16_t(-user) : int16_t(-1); }

void ComputeProportions(DebuggerLayout* layout, int16_t mainTop, int16_t verticalLeft, int16_t rightTop) {
  const Rect& b = layout->bounds;
  const int32_t below = b.top + kDebuggerStripHeight;
  layout->first = Percent(mainTop - below, b.bottom - below);
  layout->second = Percent(verticalLeft - b.left, b.right - b.left);
  layout->third = Percent(rightTop - below, mainTop - below);
}

void PlaceSplitters(const DebuggerLayout& layout, int16_t* mainTop, int16_t* verticalLeft, int16_t* rightTop) {
  const Rect& b = layout.bounds;
  // The main edge comes first, because the right one is measured from it. Bounds from 60 to 360
  // with first and third at 50 give below 90, mainTop 90 + 135 = 225 and rightTop 90 + 67 = 157.
  const int32_t below = b.top + kDebuggerStripHeight;
  *mainTop = int16_t(below + (b.bottom - below) * layout.first / 100);
  *verticalLeft = int16_t(b.left + (b.right - b.left) * layout.second / 100);
  *rightTop = int16_t(below + (*mainTop - below) * layout.third / 100);
}

Handle WriteDebuggerLayout(const DebuggerLayout& layout) {
  ItemHandleStream stream;
  // The first error skips all later writes. The order of fields must match ReadDebuggerLayout.
  OSErr error = stream.WriteHeader();
  if (error == 0) error = stream.WriteShort(&layout.version);
  if (error == 0) error = stream.WriteRect(&layout.bounds);
  if (error == 0) error = stream.WriteShort(&layout.first);
  if (error == 0) error = stream.WriteShort(&layout.second);
  if (error == 0) error = stream.WriteShort(&layout.third);
  if (error == 0) error = stream.WriteLong(&layout.expressionsSetting);
  if (error == 0) error = stream.WriteLong(&layout.objectsSetting);
  return TakeWrittenHandle(&stream, error);
}

bool ReadDebuggerLayout(Handle record, DebuggerLayout* layout) {
  if (record == nullptr) return false;
  ItemHandleStream stream;
  stream.SetHandle(record);
  // Filled apart from the caller's layout, which stays untouched if a later check fails.
  DebuggerLayout read;
  OSErr error = stream.ReadHeader();
  if (error == 0) error = stream.ReadShort(&read.version);
  if (error == 0 && read.version != 1) error = -1;
  if (error == 0) error = stream.ReadRect(&read.bounds);
  if (error == 0) error = stream.ReadShort(&read.first);
  if (error == 0) error = stream.ReadShort(&read.second);
  if (error == 0) error = stream.ReadShort(&read.third);
  if (error == 0) error = stream.ReadLong(&read.expressionsSetting);
  if (error == 0) error = stream.ReadLong(&read.objectsSetting);
  // The record still belongs to the caller, so the stream gives it up on failure as well.
  stream.ReleaseHandle();
  if (error != 0 || read.bounds.bottom <= read.bounds.top || read.bounds.right <= read.bounds.left) return false;
  // A percentage out of range, such as 120, falls back to 50 without refusing the record.
  for (int16_t* p : {&read.first, &read.second, &read.third})
    if (*p < 0 || *p > 100) *p = 50;
  *layout = read;
  return true;
}

OSErr SaveDebuggerState(Handle layout, Handle watchSet, bool write) {
  OSErr error = 0;
  if (write) {
    const int16_t id = DebuggerResourceId(CurrentUser());
    Handle copy = nullptr;
    // The file gets a duplicate, since the original goes to the process below.
    if (layout != nullptr && MemDupHandleToHandle(layout, &copy))
      error = WriteStructureResource(kDebuggerLayoutType, id, copy);
    copy = nullptr;
    // A failed layout write skips the watch set's write, but both still reach the process.
    if (error == 0 && watchSet != nullptr && MemDupHandleToHandle(watchSet, &copy))
      error = WriteStructureResource(kDebuggerWatchSetType, id, copy);
  }
  DebugProcessState* process = CurrentDebugState();
  // The handles were taken over, so without a state to hold them they are freed here.
  if (process == nullptr) {
    if (layout != nullptr) FreeHandle(layout);
    if (watchSet != nullptr) FreeHandle(watchSet);
    return error;
  }
  Replace(&process->layout, layout);
  Replace(&process->watchSet, watchSet);
  return error;
}

Handle LoadDebuggerState() {
  DebugProcessState* process = CurrentDebugState();
  if (process == nullptr) return nullptr;
  // A layout already in memory wins, and the watch set beside it is left alone.
  if (process->layout != nullptr) return process->layout;
  const int16_t id = DebuggerResourceId(CurrentUser());
  OSErr error = 0;
  Handle layout = ReadStructureResource(kDebuggerLayoutType, id, &error);
  Handle watchSet = ReadStructureResource(kDebuggerWatchSetType, id, &error);
  Replace(&process->watchSet, watchSet);
  process->layout = layout;
  return layout;
}
