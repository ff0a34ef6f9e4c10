/*
 * Keeps the stack of code runs for a process and the functions that other subsystems call to
 * maintain it. A run is pushed as a frame, marked running with its method context, marked as left
 * and popped, and these steps move a change counter that readers compare. The free functions work
 * on the current process's chain and do nothing lasting while compiled code runs. The chain also
 * holds the reason text for a requested trace and the lowest stack space noted.
 */
#include "debugger/call_chain.h"

#include <cstring>

#include "debugger/debug_entries.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/method_location.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_change_log.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// Popped project frames beyond this number are deleted instead of kept.
constexpr size_t kMostSpareFrames = 16;

// The stamps of recently started methods while no resource changed: every
// call looks its method's stamp up.
struct StampCache {
  int16_t id = 0;
  uint64_t generation = 0;
  uint32_t stamp = 0;
};

uint32_t SourceStampOf(int16_t id) {
  static StampCache cache[64];
  // Ids that share a remainder share a slot and push each other out: 6 and 70 both use slot 6. The
  // unsigned cast keeps a negative id in range, so -1 becomes 65535 and uses slot 63.
  StampCache& slot = cache[uint16_t(id) % 64];
  const uint64_t generation = RFResourcesGeneration();
  // A new resource generation makes a slot stale even for the same id, so a changed method gets
  // its stamp read again.
  if (slot.id != id || slot.generation != generation) {
    slot.id = id;
    slot.generation = generation;
    slot.stamp = RFGetStampByID(FourCC("CCQZ"), id, true);
  }
  return slot.stamp;
}

}  // namespace

// Frames still on the chain, the spare ones and the reason handle all belong to the chain and go
// with it.
CallChain::~CallChain() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) delete it->frame;
  for (ProjectMethodLocation* spare : spares_) delete spare;
  ClearReason();
}

int32_t CallChain::PushProjectMethod(int16_t method, bool isId) {
  if (spares_.empty()) return Push(new ProjectMethodLocation(method, isId));
  // A spare is in one list at a time: it leaves spares_ before it goes onto the chain, which keeps
  // the destructor from deleting it twice.
  ProjectMethodLocation* frame = spares_.back();
  spares_.pop_back();
  *frame = ProjectMethodLocation(method, isId);
  return Push(frame);
}

int32_t CallChain::Push(MethodLocation* frame) {
  CallChainEntry entry = {};
  entry.frame = frame;
  entries_.push_back(entry);
  return ++changes_;
}

void CallChain::Pop() {
  if (entries_.empty()) return;
  MethodLocation* frame = entries_.back().frame;
  // The kind test is what makes the cast to ProjectMethodLocation valid; frames of other kinds are
  // deleted.
  if (frame != nullptr && frame->Kind() == kLocationProject && spares_.size() < kMostSpareFrames)
    spares_.push_back(static_cast<ProjectMethodLocation*>(frame));
  else
    delete frame;
  entries_.pop_back();
  ++changes_;
}

void CallChain::SetRunning(MethodContext* context) {
  if (entries_.empty()) return;
  CallChainEntry& top = entries_.back();
  top.running = context;
  // The sequence is the counter before this call's own step: with the counter at 7 the entry
  // records 7 and the counter then moves to 8.
  top.sequence = changes_;
  top.parameters = context != nullptr ? context->parameters : nullptr;
  top.parameterCount = context != nullptr ? context->parameterCount : 0;
  top.formObjectContext = context != nullptr ? context->form : nullptr;
  if (top.frame != nullptr && context != nullptr && context->resourceId != 0) {
    // The frame takes the number of the method really running, which may differ from what was
    // pushed. The stamp is 0 when no structure is open.
    top.frame->SetMethodNumber(context->resourceId);
    top.frame->SetSourceStamp(StructureHeader != nullptr ? SourceStampOf(context->resourceId) : 0);
  }
  ++changes_;
}

void CallChain::LeaveRunning() {
  if (entries_.empty()) return;
  // The frame, sequence and parameter fields stay; just the context pointer goes, as the method
  // behind it has ended.
  entries_.back().running = nullptr;
  ++changes_;
}

bool CallChain::GetEntry(int32_t index, CallChainEntry* out) {
  *out = CallChainEntry{};
  if (index < 0 || index >= Count()) return false;
  // The frame is resolved before the entry is copied. The copy shares the frame pointer, which the
  // chain still owns, so it must not be deleted by the reader nor used after the entry is popped.
  if (entries_[size_t(index)].frame != nullptr) entries_[size_t(index)].frame->Resolve();
  *out = entries_[size_t(index)];
  return true;
}

// Searches from the oldest entry. A null context matches the first entry that has no method
// running.
bool CallChain::FindByMethod(const MethodContext* context, CallChainEntry* out) {
  for (int32_t i = 0; i < Count(); ++i)
    if (entries_[size_t(i)].running == context) return GetEntry(i, out);
  *out = CallChainEntry{};
  return false;
}

bool CallChain::GetParameters(const MethodContext* context, Handle* parameters, int16_t* count) {
  *parameters = nullptr;
  *count = 0;
  // Unlike FindByMethod this refuses a null context. The slots are read from the context itself
  // and not from the copy SetRunning made, so a later change to them is seen. A method without
  // slots gives false, though its count is filled in.
  for (const CallChainEntry& entry : entries_) {
    if (entry.running != context || context == nullptr) continue;
    // A running frame keeps its own parameter slots while its callees run.
    *parameters = context->parameters;
    *count = context->parameterCount;
    return *parameters != nullptr;
  }
  return false;
}

MethodContext* CallChain::TopRunning() const { return entries_.empty() ? nullptr : entries_.back().running; }

MethodContext* CallChain::CallerRunning() const {
  // Null also when the entry below exists but has no method running.
  return entries_.size() < 2 ? nullptr : entries_[entries_.size() - 2].running;
}

void CallChain::RequestTrace(int16_t reason, DebugEntry* entry) {
  if (owner_ != nullptr && owner_->evaluating) return;
  // The flag holds back the TRACE command alone. Any other reason gets through and clears the
  // flag, so later TRACE commands work again.
  if (reason == kTraceCommand && ignoreTrace_) return;
  ignoreTrace_ = false;
  if (owner_ != nullptr) owner_->traceFlag = 1;
  Str255 text = {0};
  if (entry != nullptr)
    entry->Description(text, 255);
  else
    GetIndexedString(text, kTraceReasonTexts, int16_t(reason + 1));
  ClearReason();
  // Without memory the trace still starts; the stop shows no reason.
  reason_ = AllocHandle(text[0] + 1);
  if (reason_ != nullptr) std::memcpy(*reason_, text, size_t(text[0]) + 1);
  // Comes last, when the trace flag and the reason are both in place.
  UpdateDebugHooks();
}

void CallChain::GetReasonText(StringPtr out, int16_t maxLength) const {
  out[0] = 0;
  if (reason_ == nullptr || maxLength < 1 || HandleByteSize(reason_) < 1) return;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(*reason_);
  int32_t n = text[0];
  // The stored length is held to what the handle really contains, then to the caller's room: 40
  // characters with a maxLength of 32 give 31.
  if (n > HandleByteSize(reason_) - 1) n = HandleByteSize(reason_) - 1;
  if (n > maxLength - 1) n = maxLength - 1;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text + 1, size_t(n));
}

void CallChain::ClearReason() {
  if (reason_ != nullptr) FreeHandle(reason_);
  reason_ = nullptr;
}

void CallChain::NoteStackSpace(int32_t bytesLeft) {
  // -1 stands for nothing noted yet, so the first value from 0 up is taken whatever its size;
  // negative values are ignored.
  if (bytesLeft >= 0 && (lowestStack_ < 0 || bytesLeft < lowestStack_)) lowestStack_ = bytesLeft;
}

namespace {

// Takes over the frame in both cases: with no chain entry to own it, it has to be deleted here.
void PushFrame(MethodLocation* frame) {
  if (CompiledModeRunning()) {
    delete frame;
    return;
  }
  CurrentCallChain().Push(frame);
}

bool InDialogCode() {
  DebugProcessState* state = CurrentDebugState();
  return state != nullptr && state->dialogContext != 0;
}

}  // namespace

void CallChainPushCode(int16_t method, int16_t isId) {
  if (CompiledModeRunning()) return;
  // Code run from a dialog is recorded without its method, yet still gets an entry so that the
  // matching pop has something to remove.
  if (InDialogCode()) method = isId = 0;
  CallChain& chain = CurrentCallChain();
  // No trace with Shift holds until the process's outermost method returns.
  if (chain.Count() == 0) chain.SetIgnoreTrace(false);
  chain.PushProjectMethod(method, isId != 0);
}

// The form's entry (number n of the table's list): its id, name and method.
bool FormEntryOf(int16_t table, int16_t form, FormListEntry* entry) {
  // The tests run left to right, so the table number is known to be in range before its descriptor
  // is fetched. The entry is filled just when the answer is true.
  return form > 0 && table > 0 && StructureHeader != nullptr && table <= TableCount() &&
         GetFormListEntry(TableFormList(TableDescriptorOf(table)), form, entry);
}

void CallChainPushItem(int16_t table, int16_t form) {
  if (InDialogCode()) form = 0;
  FormListEntry entry;
  if (!FormEntryOf(table, form, &entry)) {
    // An unknown form still pushes a frame, with id 0, to keep pushes and pops paired.
    PushFrame(new FormMethodLocation(table, 0, nullptr));
    return;
  }
  FormMethodLocation* frame = new FormMethodLocation(table, entry.resource, entry.name);
  frame->SetMethodNumber(entry.method);
  PushFrame(frame);
}

void CallChainPushFormById(int16_t table, int16_t formId) {
  PushFrame(new FormMethodLocation(table, InDialogCode() ? 0 : formId, nullptr));
}

void CallChainPushObject(int16_t table, int16_t form, ConstStringPtr objectName, int16_t methodId) {
  FormListEntry entry;
  if (InDialogCode() || !FormEntryOf(table, form, &entry)) {
    PushFrame(new ObjectMethodLocation(table, 0, nullptr, objectName, methodId));
    return;
  }
  PushFrame(new ObjectMethodLocation(table, entry.resource, entry.name, objectName, methodId));
}

void CallChainPushObjectOfList(int16_t table, Handle objects, ConstStringPtr objectName, int16_t methodId) {
  if (InDialogCode()) {
    PushFrame(new ObjectMethodLocation(table, 0, nullptr, objectName, methodId));
    return;
  }
  static const uint8_t kNoName[1] = {0};
  PushFrame(new ObjectMethodLocation(table, DebugFormKey(objects), kNoName, objectName, methodId));
}

void CallChainPushContext(int16_t table) { PushFrame(new TableMethodLocation(table)); }
void CallChainPushKind(int16_t databaseMethod) { PushFrame(new DatabaseMethodLocation(databaseMethod)); }
void CallChainPushTrigger(int16_t table) { PushFrame(new TriggerLocation(table)); }
void CallChainPushFormula(void* formula) { PushFrame(new PluginFormulaLocation(formula)); }
void CallChainPushEvaluation(int32_t number) { PushFrame(new EvaluationLocation(number)); }

void CallChainPop() {
  // The same test as in the pushers: a pop matches its push as long as the mode is the same at
  // both.
  if (CompiledModeRunning()) return;
  CurrentCallChain().Pop();
}

void CallChainSetRunning(MethodContext* context) {
  if (CompiledModeRunning()) return;
  CurrentCallChain().SetRunning(context);
}

void CallChainLeaveRunning() {
  if (CompiledModeRunning()) return;
  DebugProcessState* state = CurrentDebugState();
  CallChain& chain = CurrentCallChain();
  // A step over whose method ends without reaching its end position (an
  // error, an abort) goes with it: the context is gone.
  if (state != nullptr && state->stepOver != nullptr && state->stepOver == chain.TopRunning()) {
    state->stepOver = nullptr;
    UpdateDebugHooks();
  }
  chain.LeaveRunning();
}

bool CallChainMethodName(StringPtr name) {
  name[0] = 0;
  CallChain& chain = CurrentCallChain();
  CallChainEntry entry;
  // An empty chain asks for index -1, which GetEntry refuses.
  if (!chain.GetEntry(chain.Count() - 1, &entry) || entry.frame == nullptr) return false;
  entry.frame->GetLabel(name, 255, true);
  return name[0] != 0;
}
