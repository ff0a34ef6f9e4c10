// VCommandTable: the commands of a plug-in area or window, by number.
//
// Command n lives at place n - 1 of an array of pointers in one handle of
// the memory manager, locked while the table holds it; empty places are
// null. The table owns its commands and deletes them with itself. Numbers 1
// to 7 are the edit commands undo, redo, cut, copy, paste, clear and select
// all (the bits 1 to 64 of VFrame::GetEditFlags).
//
// 'XCOM' resources, big-endian in the file and read in machine order (the
// framework's byte-order conversion): a signed 16-bit count, then entries
// of 36 bytes: the command number (signed 32-bit; negative: the command
// leads a radio group; 0: the entry is ignored) and the title (a PString of
// at most 31 characters in a 32-byte field). A title ":list,index" is that
// entry of the string list. The members of a group titled T are the entries
// of the 'XCOM' resource named T in the same file. A count beyond the data
// is cut to the entries that are there.
#pragma once

#include <cstdint>

#include "framework/core/values/vlist.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VCommand;
class VResFileBase;
class VString;

constexpr ResType kCommandListType = FourCC("XCOM");

class VCommandTable : public VObject {
 public:
  // Empty; with a file, Load (file, id).
  VCommandTable(VResFileBase* file, int16_t id);
  ~VCommandTable() override;
  VCommandTable(const VCommandTable&) = delete;
  VCommandTable& operator=(const VCommandTable&) = delete;

  // Null below 1, above the capacity or at an empty place.
  VCommand* Get(int32_t number) const;
  VCommand* GetUndo() const { return Get(1); }
  VCommand* GetRedo() const { return Get(2); }
  VCommand* GetCut() const { return Get(3); }
  VCommand* GetCopy() const { return Get(4); }
  VCommand* GetPaste() const { return Get(5); }
  VCommand* GetClear() const { return Get(6); }
  VCommand* GetSelectAll() const { return Get(7); }
  // False without such a command.
  bool IsEnabled(int32_t number) const;
  int32_t GetCapacity() const { return capacity_; }

  // A new command (not a leader) at its place; null when the number is
  // below 1, already taken, or memory runs out.
  VCommand* Add(int32_t number, const VString* title);
  void Remove(int32_t number);
  // Deletes every command and frees the array.
  void Clear();
  // Grows the capacity to at least count, new places empty; false when
  // memory runs out (the table is unchanged).
  bool Reserve(int32_t count);
  // Commands 1 and 2 take the titles (null: unchanged); commands 1 to 7
  // take the enabled bits (bit 0 for command 1). With mode 0 and the bits
  // already as they are, only the titles change and the answer is false.
  bool SetEditState(int32_t bits, const VString* undoTitle, const VString* redoTitle, int16_t mode);
  // Replaces the table by the commands of 'XCOM' id of the file, with their
  // groups. Loading stops at the first place that cannot be reserved,
  // keeping what was made. The capacity ends at the largest number met.
  void Load(VResFileBase* file, int16_t id);

 private:
  // Puts the command at its place, deleting one already there.
  void Place(VCommand* command);
  void ResizeTo(int32_t count);

  int32_t capacity_ = 0;
  VCommand** commands_ = nullptr;  // locked contents of the handle
  Handle handle_ = nullptr;
};

// The commands of 'XCOM' id appended to the list (emptied first), entries
// numbered 0 included; each leader is followed by its members.
void LoadCommandList(VListOf<VCommand*>* list, VResFileBase* file, int16_t id);
