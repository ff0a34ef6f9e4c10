// DebugManager: the one owner of the breakpoints and catches of the open
// structure. It knows which methods have statement tables loaded, so that
// a breakpoint can be marked on its statement (the statement's first word
// holds the breakpoint's id), tells the explorer panes of every change
// (message 4242) and counts memory-shortage events per minute.
//
// Breakpoints and catches survive a restart as the structure's resources
// 'brkp' and 'atbl' with the id of the user (1 for user 0): a version
// (-2, -3), a count and the entries, catches each after its kind code. Only
// breakpoints whose set flag is on are written. A damaged resource reads
// as an empty list. Entry ids restart at 1 after every clear.
//
// A method's key is the id of its code ('CCQZ'), which is also the method
// number of its location.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "debugger/debug_entries.h"
#include "foundation/memory/item_stream.h"
#include "platform/base/types.h"

struct MethodContext;
class MethodLocation;

constexpr ResType kBreakpointsType = FourCC("brkp");
constexpr ResType kCatchesType = FourCC("atbl");
constexpr int32_t kBreakpointsVersion = -2;
constexpr int32_t kCatchesVersion = -3;
constexpr int32_t kExplorerRefresh = 4242;

// An open explorer pane, told of every change.
class ExplorerPane {
 public:
  virtual ~ExplorerPane() = default;
  virtual void Message(int32_t message) = 0;
};

class DebugManager {
 public:
  DebugManager();

  // Clear, then the structure's breakpoints and catches.
  void DatabaseOpened();
  // At quit: save both lists, or clear them.
  void Quit(bool save);
  void Clear();
  OSErr LoadDebugEntries(ResType type);
  OSErr SaveDebugEntries(ResType type);
  // The list forms, as the resources hold them.
  OSErr ReadBreakpoints(ItemStream* stream);
  OSErr WriteBreakpoints(ItemStream* stream) const;
  OSErr ReadCatches(ItemStream* stream);
  OSErr WriteCatches(ItemStream* stream) const;

  // Loaded code.
  void AttachStatementTable(int16_t key, Handle statements);
  void DetachStatementTable(Handle statements);
  bool IsStatementTable(Handle statements) const { return tables_.count(statements) != 0; }
  // Loaded forms' object lists and their form ids: the form runs hand the
  // list, frames and breakpoints keep the id. A handle seen again under
  // another id takes the new one (no form's release is reported, so a freed
  // list's handle may come back for another form).
  void FormLoaded(int16_t key, Handle objects);
  void FormReleased(Handle objects) { forms_.erase(objects); }
  // 0 for a list never loaded.
  int16_t FormKey(Handle objects) const;
  // A method's code was removed from the structure: its breakpoints go.
  void MethodCodeRemoved(int16_t key);
  // After a method's statements were rebuilt: breakpoints follow their
  // statements, and every -4 marker becomes a breakpoint.
  void RebuildBreakpointMarks(Handle statements, int16_t count, int16_t key);

  // Breakpoints. AddBreakpoint clones the location; 0 when it does not
  // resolve, when one is there already or memory is short.
  int32_t AddBreakpoint(MethodLocation* location, int16_t statement, bool mark);
  void RemoveBreakpointAt(MethodLocation* location, int16_t statement);
  void RemoveBreakpoint(int32_t id);
  void RemoveIfNotSet(int32_t id);
  void ToggleBreakpoint(int32_t id);
  bool SetBreakpointCondition(int32_t id, uint8_t* text, int16_t* length, int16_t max);
  void RemoveAllBreakpoints();
  // The margin icon of a statement marker, 0 for none.
  int16_t MarkerIcon(int16_t marker) const;
  // The id of the breakpoint of the running method at `statement`, else 0.
  int32_t BreakpointAtChainPosition(MethodContext* context, int16_t statement) const;
  bool CheckBreakpoint(MethodContext* running, int32_t id);
  BreakpointEntry* FindBreakpoint(int32_t id) const;

  // Catches (taken over).
  CatchEntry* AddCatch(CatchEntry* entry);
  CatchEntry* AddCommandCatch(int16_t command);
  void ReplaceCatch(int32_t id, CatchEntry* entry);
  void ToggleCatch(int32_t id);
  void RemoveCatch(int32_t id);
  bool SetCatchCondition(int32_t id, uint8_t* text, int16_t* length, int16_t max);
  void RemoveAllCatches();
  void CheckCatches(MethodContext* running);
  CatchEntry* FindCatch(int32_t id) const;

  void RegisterPane(ExplorerPane* pane) { panes_.push_back(pane); }
  void UnregisterPane(ExplorerPane* pane);
  void RefreshExplorerPanes();
  // One memory shortage; answers 0 (it frees nothing).
  int32_t CountShortage();
  int32_t ShortagesLastMinute() const { return lastMinute_; }

  int32_t BreakpointCount() const { return int32_t(breakpoints_.size()); }
  int32_t CatchCount() const { return int32_t(catches_.size()); }
  BreakpointEntry* BreakpointAt(int32_t index) const { return breakpoints_[size_t(index)].get(); }
  CatchEntry* CatchAt(int32_t index) const { return catches_[size_t(index)].get(); }

 private:
  void MarkStatement(int16_t key, int16_t statement, int16_t marker);
  void NoteChange();
  std::vector<std::unique_ptr<BreakpointEntry>> breakpoints_;
  std::vector<std::unique_ptr<CatchEntry>> catches_;
  std::map<Handle, int16_t> tables_;  // loaded statement tables and their keys
  std::map<Handle, int16_t> forms_;   // loaded forms' object lists and their ids
  std::vector<ExplorerPane*> panes_;
  int32_t lastId_ = 0;
  // A stored list that could not be read at the open: not written over at
  // the quit, so a read failure never turns into lost breakpoints.
  bool breakpointsUnread_ = false;
  bool catchesUnread_ = false;
  int32_t lastMinute_ = 0;
  int32_t thisMinute_ = 0;
  uint32_t minuteStart_ = 0;
};

// The structure file's per-user resources: the written handle is taken
// over (a failed write keeps the resource that was there); a read answers a
// copy the caller owns, none when missing (error 0) or unreadable. Nothing
// without an open structure.
OSErr WriteStructureResource(ResType type, int16_t id, Handle written);
Handle ReadStructureResource(ResType type, int16_t id, OSErr* error);

// The one manager; none until CreateDebugManager.
DebugManager* TheDebugManager();
DebugManager* CreateDebugManager();
void DisposeDebugManager();

// The entry points other subsystems call.
void DebugDatabaseOpened();
void DebugQuit(bool save);
void DebugForgetCode(Handle statements);
void DebugFormLoaded(int16_t key, Handle objects);
void DebugFormReleased(Handle objects);
// The form id of a loaded object list, 0 when the manager has none.
int16_t DebugFormKey(Handle objects);
// The structure's resource watcher: a removed method code ('CCQZ') takes
// its breakpoints with it.
void DebugResourceChanged(ResType type, int16_t id, int16_t kind);
void DebugCountEvent();
// The low-memory call-back's explorer step: one shortage counted; frees
// nothing (answers 0).
int32_t ExplorerLowMemoryCount(int32_t bytesWanted);
