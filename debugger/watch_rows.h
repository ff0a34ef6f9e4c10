// WatchRows: the rows of a watch tree over its list control, each row
// showing one explorer item (explorer_items.h) whose key the row keeps in
// its value3 (value1 is the row's icon). The tree asks the item for its
// texts whenever a row is drawn, so a redraw shows current values. The
// widget (watch_tree.h) gives it its list control and its events; the rows
// and their items live here.
//
// Row stream (the debugger's 'dbws' watch set and the clipboard's 'QZwt'):
// the item stream's header, then per row a byte 1, the item (kind, for a
// category its code, its fields) and the row's 32-bit flags; a byte 0 ends
// the rows. Reading checks every length against the data and stops at the
// first damage: what was read before stays, nothing crashes.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/explorer_items.h"
#include "platform/base/types.h"
#include "toolkit/toolkit.h"

struct MethodContext;
struct VariableTable;

constexpr ResType kWatchClipboardType = FourCC("QZwt");
constexpr FourCharCode kWatchDragFlavour = FourCC("dWtc");

// Commands of the tree.
enum : int32_t {
  kWatchRemoveAll = 12,
  kWatchAddDefaults = 13,
  kWatchNewExpression = 14,
  kWatchCollapseAll = 15,
  kWatchExpandAll = 16,
  kWatchToggleTypes = 17,
  kWatchToggleNumbers = 18,
  kWatchToggleIcons = 19,
  kWatchToggleSorted = 20,
  kWatchRefresh = 24,
  kWatchToggleHex = 25,
  kWatchCut = -2,
  kWatchCopy = -3,
  kWatchPaste = -4,
  kWatchClear = -6,
};

class WatchRows {
 public:
  explicit WatchRows(bool watchMode);
  virtual ~WatchRows();
  WatchRows(const WatchRows&) = delete;
  WatchRows& operator=(const WatchRows&) = delete;

  // The list whose rows these are (not owned); its owner procedure is
  // OwnerProc with this as its owner object, or a widget's that calls
  // OwnerCall.
  void Attach(ListControlBase* control);
  ListControlBase* List() const { return list_; }
  static bool OwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
  bool OwnerCall(ListOwnerBlock* block, int16_t code);

  // The frame the items read: the watch context, else the followed
  // process's running method.
  MethodContext* Frame() const;
  void SetWatchContext(MethodContext* context) { watchContext = context; }
  void FollowProcess(int16_t process);

  // -1 when the row could not be made.
  int32_t InsertItemRow(int32_t parent, int32_t after, ExplorerItem* item);
  // The first row in table order whose item is the same item, else -1.
  int32_t FindRow(const ExplorerItem& item);
  // Finds or inserts (first top-level row) the item and selects its row;
  // the caller keeps its item.
  int32_t AddItem(ExplorerItem* item);
  // The text parsed in the frame's table; -1 when it does not parse.
  int32_t AddExpression(const uint8_t* text, int32_t length);
  void RefreshRows(uint8_t force);
  // mode 0 locals (kind 4), 1 process variables (kind 3), 2 interprocess
  // variables (kind 2), one row per entry of the table.
  void InsertVariableRows(int32_t parent, const VariableTable* table, int16_t mode);
  void InsertParameterRows(int32_t parent);
  void InsertStatementRows(int32_t parent);
  void DefaultRows();
  // A new handle of the stream (top-level rows, or the selected ones).
  Handle SaveRows(bool selectedOnly);
  // Each row not yet present is inserted first and selected, a row stored
  // open is opened; rows present are selected.
  void RestoreRows(Handle rows);
  // Answers whether the command was the tree's.
  bool Command(int32_t code);
  void DeleteSelectedRows();
  // The timer's redraw and the followed process's end; answers whether the
  // rows are to be redrawn.
  bool Idle(uint32_t now);
  // The item of a row into the holder (empty for none).
  void ItemOfRow(int32_t row, ExplorerItemRef* holder);
  int32_t SelectedRow() const;
  // The selected row's label, empty without one.
  void SelectedLabel(StringPtr out, int16_t size);

  uint8_t displayFlags = kShowIcons;
  MethodContext* watchContext = nullptr;
  int32_t refreshInterval = 0;  // ticks; 0 no timer
  uint32_t timerStart = 0;
  int16_t followedProcess = 0;
  int32_t followedSerial = 0;
  // Set by the tree's owner to learn about in-place edits that failed.
  bool refreshRequested = false;

 private:
  void ReleaseRowKey(int32_t row);
  void RefreshRow(int32_t row, uint8_t force);
  ListControlBase* list_ = nullptr;
};

// 'dWtc' drag data: a block that holds a holder of the dragged item (a
// pointer in the program's own memory, never stored); the drag's source
// frees it after the drag, which releases the item.
void* NewHeldItemData(ExplorerItem* item, int32_t* length);
// The item the data holds; null for data of another size.
ExplorerItem* HeldItemOfData(const void* data, int32_t length);
void FreeHeldItemData(void* data);

// What the clipboard and drags use: the rows' label and stream, read back.
bool PutRowsOnClipboard(WatchRows* rows);
bool PasteRowsFromClipboard(WatchRows* rows);
