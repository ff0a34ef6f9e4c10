/*
 * Keeps the breakpoints and catches of the open structure and passes changes on to the explorer
 * panes and the debug hooks. DatabaseOpened loads both lists from the user's resources, and Quit
 * saves and empties them. In between, tables_ maps each loaded statement table to its method key,
 * and the breakpoint methods write entry ids into the statements as markers. CheckBreakpoint
 * starts from such an id, CheckCatches walks the catches for the running method, and both ask the
 * current call chain for a trace on a hit. The Debug functions at the end forward to the one
 * manager and do nothing while there is none.
 */
#include "debugger/debug_manager.h"

#include <algorithm>
#include <cstring>

#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/method_location.h"
#include "engine/engine.h"
#include "foundation/memory/item_handle_stream.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_neighbours.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t kTicksPerMinute = 3600;

// The function-local static is built at the first call, so the manager can be asked for at any
// point of the start-up. It holds null until CreateDebugManager and again after
// DisposeDebugManager.
std::unique_ptr<DebugManager>& Manager() {
  static std::unique_ptr<DebugManager> manager;
  return manager;
}

// The current process's user; 1 for user 0 (and for a process with none).
int16_t UserResourceId() {
  const int16_t user = CurrentProcessContext != nullptr ? CurrentProcessContext->request.userNumber : 0;
  return user <= 0 ? 1 : user;
}

// Statements count from 1, while the table is an array of handles counted from 0. With 8-byte
// handles a 24-byte table holds 3 statements: statement 3 reads slot 2, statement 4 answers 0. A
// null table or an empty slot also reads as no marker.
int16_t StatementMarker(Handle statements, int16_t statement) {
  if (statements == nullptr || statement < 1 ||
      HandleByteSize(statements) / int32_t(sizeof(Handle)) < statement)
    return 0;
  Handle block = reinterpret_cast<Handle*>(*statements)[statement - 1];
  return block != nullptr ? TokenStreamMarker(block) : 0;
}

int32_t StatementsIn(Handle statements) {
  return statements != nullptr ? HandleByteSize(statements) / int32_t(sizeof(Handle)) : 0;
}

}  // namespace

// The first minute starts at creation. From a start of 0, the first shortage would most likely
// close a minute at once.
DebugManager::DebugManager() : minuteStart_(CurrentTicks()) {}

// Called once the lists and markers have their final state, because a pane may read the lists from
// within its refresh message.
void DebugManager::NoteChange() {
  RefreshExplorerPanes();
  UpdateDebugHooks();
}

// The order matters: RemoveAllBreakpoints needs tables_ to wipe the markers and panes_ to send the
// last refresh, so both are emptied after it. A pane gets no further messages until it registers
// again. The catches stay, yet ids restart at 1, so a caller has to empty catches_ as well or old
// and new entries could share an id.
void DebugManager::Clear() {
  RemoveAllBreakpoints();
  tables_.clear();
  forms_.clear();
  panes_.clear();
  lastId_ = 0;
}

void DebugManager::DatabaseOpened() {
  Clear();
  catches_.clear();
  // A resource that cannot be read leaves its list empty, and is kept as
  // it is stored at the quit.
  breakpointsUnread_ = LoadDebugEntries(kBreakpointsType) != 0;
  // Both lists draw on the same lastId_, so the breakpoints take the lower numbers: with 3 stored
  // breakpoints the first catch gets id 4, even if one of the 3 is then dropped because its method
  // is gone.
  catchesUnread_ = LoadDebugEntries(kCatchesType) != 0;
  UpdateDebugHooks();
}

// Without save nothing is written and the stored resources stay as they are. A list whose load
// failed is skipped too, since its empty state in memory says nothing about what is stored.
void DebugManager::Quit(bool save) {
  if (save) {
    // A failed write keeps the old resource.
    if (!breakpointsUnread_) (void)SaveDebugEntries(kBreakpointsType);
    if (!catchesUnread_) (void)SaveDebugEntries(kCatchesType);
  }
  // Has to follow the saving, which reads the lists emptied here.
  Clear();
  catches_.clear();
  // Clear has updated the hooks already, but with the catches still listed. This second call lets
  // them see both lists empty.
  UpdateDebugHooks();
}

OSErr DebugManager::LoadDebugEntries(ResType type) {
  if (type == kBreakpointsType)
    breakpoints_.clear();
  else
    catches_.clear();
  // Nothing to load from counts as success with an empty list, so the unread flag stays off.
  // SaveDebugEntries makes the same test and writes nothing in that state.
  if (CompiledModeRunning() || StructureHeader == nullptr || StructureFileRefNum <= 0) return 0;
  CurrentFile current(StructureFileRefNum);
  Handle stored = RFGetResource(type, UserResourceId(), true);
  // None stored is an empty list; a failed read is an error, never the
  // empty list the next save would write over the stored one.
  if (stored == nullptr) return RFError == -5 ? OSErr(0) : RFError;
  ItemHandleStream stream;
  stream.SetHandle(stored);
  OSErr err = stream.BeginReading();
  if (err == 0) err = type == kBreakpointsType ? ReadBreakpoints(&stream) : ReadCatches(&stream);
  stream.ReleaseHandle();
  return err;
}

// The whole list is first built in a memory stream. If an entry fails to write, the function
// returns before the stored resource has been touched.
OSErr DebugManager::SaveDebugEntries(ResType type) {
  if (CompiledModeRunning() || StructureHeader == nullptr || StructureFileRefNum <= 0) return 0;
  ItemHandleStream stream;
  OSErr err = stream.BeginWriting();
  if (err == 0) err = type == kBreakpointsType ? WriteBreakpoints(&stream) : WriteCatches(&stream);
  if (err != 0) return err;
  Handle written = nullptr;
  stream.TakeHandle(&written);
  if (written == nullptr) return -108;
  // Ownership of the handle passes on here, so it is not freed in this function, whatever the
  // result.
  return WriteStructureResource(type, UserResourceId(), written);
}

// Takes over the written handle on every path: it is freed after its bytes are copied into an
// existing resource and after an error, and becomes the resource itself when a new one is added.
OSErr WriteStructureResource(ResType type, int16_t id, Handle written) {
  if (StructureHeader == nullptr || StructureFileRefNum <= 0) {
    FreeHandle(written);
    return 0;
  }
  CurrentFile current(StructureFileRefNum);
  Handle existing = RFGetResource(type, id, true);
  if (existing != nullptr) {
    // A failed write keeps the old resource.
    const int32_t size = HandleByteSize(written);
    ResizeHandle(existing, size);
    // The size is read back to see whether the resize worked. Without this test the copy below
    // could run past the end of a block that did not grow.
    if (HandleByteSize(existing) != size) {
      FreeHandle(written);
      return -108;
    }
    std::memcpy(*existing, *written, size_t(size));
    FreeHandle(written);
    OSErr err = RFChangedResource(existing);
    // The file is updated only after the resource has been marked as changed, and the handle may
    // be purged only after that, so the new bytes are not dropped from memory before they are
    // written.
    if (err == 0) err = RFUpdateFile(StructureFileRefNum);
    RFMakePurgeable(existing);
    return err;
  }
  OSErr err = RFAddResource(written, type, id);
  if (err != 0) {
    FreeHandle(written);
    return err;
  }
  // From here on the handle belongs to the resource file and must not be freed.
  RFMakePurgeable(written);
  return 0;
}

Handle ReadStructureResource(ResType type, int16_t id, OSErr* error) {
  *error = 0;
  if (StructureHeader == nullptr || StructureFileRefNum <= 0) return nullptr;
  CurrentFile current(StructureFileRefNum);
  Handle stored = RFGetResource(type, id, true);
  if (stored == nullptr) {
    *error = RFError == -5 ? OSErr(0) : RFError;
    return nullptr;
  }
  // The caller gets its own copy because the stored handle belongs to the resource file and may be
  // purged after the call below.
  Handle copy = nullptr;
  if (!MemDupHandleToHandle(stored, &copy)) *error = -108;
  RFMakePurgeable(stored);
  return copy;
}

OSErr DebugManager::ReadBreakpoints(ItemStream* stream) {
  breakpoints_.clear();
  int32_t version = 0, count = 0;
  OSErr err = stream->ReadLong(&version);
  // Versions are negative numbers: -2 passes, while -1, 0 and positive values are refused as
  // damage.
  if (err == 0 && (version >= 0 || -version <= 1)) err = -1;
  if (err == 0) err = stream->ReadLong(&count);
  // Each entry takes more than 8 bytes: a count the stream cannot hold is
  // damage, not a reason to read on.
  if (err == 0 && (count < 0 || (stream->BytesLeft() >= 0 && count > stream->BytesLeft() / 8))) err = -1;
  // A count of 5 needs at least 40 bytes left to get this far. One failing entry ends the loop,
  // and the entries read before it are discarded too: the list is taken whole or not at all.
  for (int32_t i = 0; err == 0 && i < count; ++i) {
    auto entry = std::make_unique<BreakpointEntry>();
    if ((err = entry->ReadFromItemStream(stream)) != 0) break;
    entry->id = ++lastId_;
    breakpoints_.push_back(std::move(entry));
  }
  if (err != 0) {
    breakpoints_.clear();
    return err;
  }
  // A stored breakpoint whose method is gone goes with it.
  breakpoints_.erase(std::remove_if(breakpoints_.begin(), breakpoints_.end(),
                                    [](const std::unique_ptr<BreakpointEntry>& b) {
                                      // Resolve is asked only when there is a location, so an
                                      // entry without one is dropped as well.
                                      return b->Location() == nullptr || !b->Location()->Resolve();
                                    }),
                     breakpoints_.end());
  return 0;
}

OSErr DebugManager::WriteBreakpoints(ItemStream* stream) const {
  int32_t version = kBreakpointsVersion;
  // Counts what the second loop will write, because the reader relies on the number. With 3
  // breakpoints, one of them with its set flag off, 2 is stored and 2 entries follow. Both loops
  // must keep the same test.
  int32_t count = 0;
  for (const auto& b : breakpoints_)
    if (b->Set()) ++count;
  OSErr err = stream->WriteLong(&version);
  if (err == 0) err = stream->WriteLong(&count);
  for (const auto& b : breakpoints_) {
    if (err != 0) break;
    if (b->Set()) err = b->WriteToItemStream(stream);
  }
  return err;
}

OSErr DebugManager::ReadCatches(ItemStream* stream) {
  catches_.clear();
  int32_t version = 0, count = 0;
  OSErr err = stream->ReadLong(&version);
  // The catch list has its own version line: -3 passes here, -2 does not.
  if (err == 0 && (version >= 0 || -version <= 2)) err = -1;
  if (err == 0) err = stream->ReadLong(&count);
  if (err == 0 && (count < 0 || (stream->BytesLeft() >= 0 && count > stream->BytesLeft() / 8))) err = -1;
  for (int32_t i = 0; err == 0 && i < count; ++i) {
    int32_t code = 0;
    if ((err = stream->ReadLong(&code)) != 0) break;
    // The kind code comes before the entry's own data because it decides which class is made to
    // read the rest. WriteCatches keeps the same order.
    std::unique_ptr<CatchEntry> entry(NewCatchFromKind(uint32_t(code)));
    if (entry == nullptr) {
      err = -108;
      break;
    }
    if ((err = entry->ReadFromItemStream(stream)) != 0) break;
    entry->id = ++lastId_;
    catches_.push_back(std::move(entry));
  }
  if (err != 0) catches_.clear();
  return err;
}

OSErr DebugManager::WriteCatches(ItemStream* stream) const {
  int32_t version = kCatchesVersion;
  int32_t count = int32_t(catches_.size());
  OSErr err = stream->WriteLong(&version);
  if (err == 0) err = stream->WriteLong(&count);
  for (const auto& c : catches_) {
    if (err != 0) break;
    int32_t code = int32_t(c->KindCode());
    err = stream->WriteLong(&code);
    if (err == 0) err = c->WriteToItemStream(stream);
  }
  return err;
}

// Several loaded tables may carry the same key, so the marker goes into each of them that is long
// enough to hold the statement.
void DebugManager::MarkStatement(int16_t key, int16_t statement, int16_t marker) {
  for (const auto& [table, tableKey] : tables_)
    if (tableKey == key && statement <= StatementsIn(table)) SetStatementMarker(table, marker, statement);
}

// Puts the ids of the method's set breakpoints into a freshly loaded table, whose statements do
// not carry them yet. Entries with the set flag off get no marker here, and a statement past the
// table's end is skipped.
void DebugManager::AttachStatementTable(int16_t key, Handle statements) {
  if (statements == nullptr) return;
  tables_[statements] = key;
  for (const auto& b : breakpoints_)
    if (b->Set() && b->MethodKey() == key && b->Statement() <= StatementsIn(statements))
      SetStatementMarker(statements, int16_t(b->id), b->Statement());
}

void DebugManager::DetachStatementTable(Handle statements) {
  auto found = tables_.find(statements);
  if (found == tables_.end()) return;
  // Copied before the erase, which makes the iterator invalid.
  const int16_t key = found->second;
  tables_.erase(found);
  bool changed = false;
  // Breakpoints with the set flag off go with the table; set ones stay and are marked again by
  // AttachStatementTable at the next load. Walking backwards means an erase shifts only entries
  // already visited.
  for (size_t i = breakpoints_.size(); i-- > 0;) {
    if (breakpoints_[i]->MethodKey() != key || breakpoints_[i]->Set()) continue;
    breakpoints_.erase(breakpoints_.begin() + std::ptrdiff_t(i));
    changed = true;
  }
  if (changed) NoteChange();
}

void DebugManager::FormLoaded(int16_t key, Handle objects) {
  if (objects != nullptr) forms_[objects] = key;
}

int16_t DebugManager::FormKey(Handle objects) const {
  auto found = forms_.find(objects);
  return found != forms_.end() ? found->second : int16_t(0);
}

void DebugManager::MethodCodeRemoved(int16_t key) {
  bool changed = false;
  for (size_t i = breakpoints_.size(); i-- > 0;) {
    if (breakpoints_[i]->MethodKey() != key) continue;
    breakpoints_.erase(breakpoints_.begin() + std::ptrdiff_t(i));
    changed = true;
  }
  if (changed) NoteChange();
}

// First brings the known breakpoints in line with the rebuilt statements, then makes new ones from
// the requests. If the key finds no location that resolves, nothing is changed.
void DebugManager::RebuildBreakpointMarks(Handle statements, int16_t count, int16_t key) {
  std::unique_ptr<MethodLocation> location(FindMethodLocation(key, 0));
  if (location == nullptr || !location->Resolve()) return;
  for (size_t i = breakpoints_.size(); i-- > 0;) {
    BreakpointEntry* b = breakpoints_[i].get();
    if (b->MethodKey() != key) continue;
    // A breakpoint survives if its statement number still exists and that statement carries a
    // marker of any value; the marker is then rewritten with the id. Otherwise the entry goes.
    if (b->Statement() <= count && StatementMarker(statements, b->Statement()) != 0)
      SetStatementMarker(statements, int16_t(b->id), b->Statement());
    else
      breakpoints_.erase(breakpoints_.begin() + std::ptrdiff_t(i));
  }
  // Entered before the loop below, so that AddBreakpoint's own marking finds this table under its
  // key.
  tables_[statements] = key;
  for (int16_t s = 1; s <= count; ++s) {
    if (StatementMarker(statements, s) != kMarkerRequested) continue;
    int32_t id = AddBreakpoint(location.get(), s, true);
    // AddBreakpoint answers 0 when it makes nothing, and writing that 0 takes the request off the
    // statement.
    SetStatementMarker(statements, int16_t(id), s);
  }
  NoteChange();
}

int32_t DebugManager::AddBreakpoint(MethodLocation* location, int16_t statement, bool mark) {
  if (location == nullptr) return 0;
  std::unique_ptr<MethodLocation> copy(location->Clone());
  if (copy == nullptr || !copy->Resolve()) return 0;
  // The location and the statement together must be unique. The clone is compared after it has
  // been resolved, and is freed on this return.
  for (const auto& b : breakpoints_)
    if (b->Statement() == statement && b->Location() != nullptr && b->Location()->IsSame(copy.get())) return 0;
  auto entry = std::make_unique<BreakpointEntry>(copy.release(), statement, mark);
  entry->id = ++lastId_;
  // Id and key are read now because the entry pointer is empty after the move into the list.
  const int32_t id = entry->id;
  const int16_t key = entry->MethodKey();
  breakpoints_.push_back(std::move(entry));
  if (mark) MarkStatement(key, statement, int16_t(id));
  NoteChange();
  return id;
}

void DebugManager::RemoveBreakpointAt(MethodLocation* location, int16_t statement) {
  if (location == nullptr) return;
  std::unique_ptr<MethodLocation> copy(location->Clone());
  if (copy == nullptr || !copy->Resolve()) return;
  for (size_t i = breakpoints_.size(); i-- > 0;) {
    BreakpointEntry* b = breakpoints_[i].get();
    if (b->Statement() != statement || b->Location() == nullptr || !b->Location()->IsSame(copy.get())) continue;
    // Markers are cleared while the entry still exists, since its key is needed to find the
    // tables. Only positive markers are ids; a negative one, such as a request of -4, is left
    // alone.
    for (const auto& [table, key] : tables_)
      if (key == b->MethodKey() && StatementMarker(table, statement) > 0) SetStatementMarker(table, 0, statement);
    breakpoints_.erase(breakpoints_.begin() + std::ptrdiff_t(i));
  }
  NoteChange();
}

BreakpointEntry* DebugManager::FindBreakpoint(int32_t id) const {
  for (size_t i = breakpoints_.size(); i-- > 0;)
    if (breakpoints_[i]->id == id) return breakpoints_[i].get();
  return nullptr;
}

void DebugManager::RemoveBreakpoint(int32_t id) {
  for (size_t i = breakpoints_.size(); i-- > 0;) {
    BreakpointEntry* b = breakpoints_[i].get();
    if (b->id != id) continue;
    for (const auto& [table, key] : tables_)
      if (key == b->MethodKey() && StatementMarker(table, b->Statement()) > 0)
        SetStatementMarker(table, 0, b->Statement());
    breakpoints_.erase(breakpoints_.begin() + std::ptrdiff_t(i));
    NoteChange();
    return;
  }
}

// Drops a breakpoint whose set flag is off; a set one, or an unknown id, is left untouched.
void DebugManager::RemoveIfNotSet(int32_t id) {
  BreakpointEntry* b = FindBreakpoint(id);
  if (b != nullptr && !b->Set()) RemoveBreakpoint(id);
}

void DebugManager::ToggleBreakpoint(int32_t id) {
  if (BreakpointEntry* b = FindBreakpoint(id)) {
    b->ToggleDisabled();
    NoteChange();
  }
}

bool DebugManager::SetBreakpointCondition(int32_t id, uint8_t* text, int16_t* length, int16_t max) {
  BreakpointEntry* b = FindBreakpoint(id);
  if (b == nullptr) return false;
  b->SetConditionFromText(text, length, max);
  NoteChange();
  return true;
}

// Sweeps every loaded table rather than following the entries, so any positive marker is cleared,
// even one whose breakpoint is no longer listed.
void DebugManager::RemoveAllBreakpoints() {
  breakpoints_.clear();
  for (const auto& [table, key] : tables_)
    for (int32_t s = 1; s <= StatementsIn(table); ++s)
      if (StatementMarker(table, int16_t(s)) > 0) SetStatementMarker(table, 0, int16_t(s));
  NoteChange();
}

int16_t DebugManager::MarkerIcon(int16_t marker) const {
  if (marker <= 0) return 0;
  BreakpointEntry* b = FindBreakpoint(marker);
  if (b == nullptr) return 0;
  // Disabled is tested first, so a disabled breakpoint shows 878 whatever its set flag says; an
  // enabled one shows 851 when set and 879 when not.
  return b->Disabled() ? 878 : b->Set() ? 851 : 879;
}

// The context is turned into a method key by way of its frame in the call chain, because
// breakpoints know keys and not contexts. A method without a frame there answers 0.
int32_t DebugManager::BreakpointAtChainPosition(MethodContext* context, int16_t statement) const {
  if (breakpoints_.empty()) return 0;
  CallChainEntry entry;
  if (!CurrentCallChain().FindByMethod(context, &entry) || entry.frame == nullptr) return 0;
  const int16_t key = entry.frame->MethodNumber();
  for (size_t i = breakpoints_.size(); i-- > 0;)
    if (breakpoints_[i]->MethodKey() == key && breakpoints_[i]->Statement() == statement) return breakpoints_[i]->id;
  return 0;
}

// The answer tells whether the id belongs to a breakpoint, not whether the run will stop: a
// disabled breakpoint or a condition that fails still answers true, without a trace request.
bool DebugManager::CheckBreakpoint(MethodContext* running, int32_t id) {
  BreakpointEntry* b = FindBreakpoint(id);
  if (b == nullptr) return false;
  if (!b->Disabled() && b->EntryConditionPasses(running)) CurrentCallChain().RequestTrace(kTraceBreakpoint, b);
  return true;
}

// The list owns the entry from here on. The returned pointer holds until the catch is removed or
// replaced, so the id is the better thing to keep.
CatchEntry* DebugManager::AddCatch(CatchEntry* entry) {
  if (entry == nullptr) return nullptr;
  entry->id = ++lastId_;
  catches_.emplace_back(entry);
  NoteChange();
  return entry;
}

CatchEntry* DebugManager::AddCommandCatch(int16_t command) { return AddCatch(new CommandCatch(command)); }

CatchEntry* DebugManager::FindCatch(int32_t id) const {
  for (size_t i = catches_.size(); i-- > 0;)
    if (catches_[i]->id == id) return catches_[i].get();
  return nullptr;
}

void DebugManager::ReplaceCatch(int32_t id, CatchEntry* entry) {
  // Owned at once, so the new entry is freed when no catch has the id. A null entry leaves the old
  // catch in place.
  std::unique_ptr<CatchEntry> made(entry);
  for (size_t i = catches_.size(); i-- > 0;) {
    if (catches_[i]->id != id) continue;
    if (made == nullptr) return;
    made->id = id;
    catches_[i] = std::move(made);
    NoteChange();
    return;
  }
}

void DebugManager::ToggleCatch(int32_t id) {
  if (CatchEntry* c = FindCatch(id)) {
    c->ToggleDisabled();
    NoteChange();
  }
}

void DebugManager::RemoveCatch(int32_t id) {
  for (size_t i = catches_.size(); i-- > 0;) {
    if (catches_[i]->id != id) continue;
    catches_.erase(catches_.begin() + std::ptrdiff_t(i));
    NoteChange();
    return;
  }
}

bool DebugManager::SetCatchCondition(int32_t id, uint8_t* text, int16_t* length, int16_t max) {
  CatchEntry* c = FindCatch(id);
  if (c == nullptr) return false;
  c->SetConditionFromText(text, length, max);
  NoteChange();
  return true;
}

void DebugManager::RemoveAllCatches() {
  catches_.clear();
  NoteChange();
}

// Walks from the newest catch to the oldest and stops at the first hit, so one call requests at
// most one trace. A method that has run past its last statement is not checked.
void DebugManager::CheckCatches(MethodContext* running) {
  if (catches_.empty() || running == nullptr || running->currentStatement > running->statementCount) return;
  for (size_t i = catches_.size(); i-- > 0;) {
    CatchEntry* c = catches_[i].get();
    // The entry's condition comes last, so it is evaluated only for an enabled catch that matches.
    if (c->Disabled() || !c->Matches(running) || !c->EntryConditionPasses(running)) continue;
    CurrentCallChain().RequestTrace(kTraceCatch, c);
    return;
  }
}

// The panes are not owned, so a pane must be taken out before it is destroyed, or the next refresh
// would call a dead object.
void DebugManager::UnregisterPane(ExplorerPane* pane) {
  for (size_t i = panes_.size(); i-- > 0;) {
    if (panes_[i] != pane) continue;
    panes_.erase(panes_.begin() + std::ptrdiff_t(i));
    return;
  }
}

void DebugManager::RefreshExplorerPanes() {
  // Going backwards lets a pane unregister itself while handling the message without another pane
  // being skipped.
  for (size_t i = panes_.size(); i-- > 0;) panes_[i]->Message(kExplorerRefresh);
}

int32_t DebugManager::CountShortage() {
  ++thisMinute_;
  const uint32_t now = CurrentTicks();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32. The event that finds more than 3600 ticks gone is still counted in the minute it
  // closes, and the next count starts at 0.
  if (now - minuteStart_ > kTicksPerMinute) {
    lastMinute_ = thisMinute_;
    thisMinute_ = 0;
    minuteStart_ = now;
  }
  return 0;
}

DebugManager* TheDebugManager() { return Manager().get(); }

DebugManager* CreateDebugManager() {
  if (Manager() == nullptr) Manager() = std::make_unique<DebugManager>();
  return Manager().get();
}

void DisposeDebugManager() {
  Manager().reset();
  // Runs after the reset, so the hooks are updated with TheDebugManager already answering null.
  UpdateDebugHooks();
}

void DebugDatabaseOpened() {
  if (DebugManager* m = TheDebugManager()) m->DatabaseOpened();
}

void DebugQuit(bool save) {
  if (DebugManager* m = TheDebugManager()) m->Quit(save);
}

void DebugForgetCode(Handle statements) {
  if (DebugManager* m = TheDebugManager()) m->DetachStatementTable(statements);
}

void DebugFormLoaded(int16_t key, Handle objects) {
  if (DebugManager* m = TheDebugManager()) m->FormLoaded(key, objects);
}

void DebugFormReleased(Handle objects) {
  if (DebugManager* m = TheDebugManager()) m->FormReleased(objects);
}

int16_t DebugFormKey(Handle objects) {
  DebugManager* m = TheDebugManager();
  return m != nullptr ? m->FormKey(objects) : int16_t(0);
}

void DebugResourceChanged(ResType type, int16_t id, int16_t kind) {
  // Only the removal of method code matters here. Other changes to it leave the breakpoints alone,
  // and rebuilt statements are handled by RebuildBreakpointMarks.
  if (type != FourCC("CCQZ") || kind != kResourceRemoved) return;
  if (DebugManager* m = TheDebugManager()) m->MethodCodeRemoved(id);
}

void DebugCountEvent() {
  if (DebugManager* m = TheDebugManager()) m->CountShortage();
}

int32_t ExplorerLowMemoryCount(int32_t) {
  DebugCountEvent();
  return 0;
}
