#include "framework/views/frames/vcommand_table.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/frames/vcommand.h"
#include "platform/base/endian.h"

namespace {

constexpr int32_t kEntryBytes = 36;
constexpr int32_t kTitleField = 32;
constexpr int32_t kTitleMaximum = 31;
// Places reserved beyond a loaded number, so that later ones rarely grow
// the array again.
constexpr int64_t kLoadHeadroom = 100;
constexpr int32_t kEditCommands = 7;

// Each entry of an 'XCOM' resource that lies inside its data, in order:
// visit (signed number, title text already resolved) answers false to stop.
// The resource is released afterwards.
template <typename Visit>
void WalkCommandList(VResFileBase* file, Handle resource, Visit visit) {
  if (!resource) return;
  const auto* data = static_cast<const uint8_t*>(file->LockResourceData(resource));
  const int32_t size = file->GetResourceSize(resource);
  if (data && size >= 2) {
    int32_t count = int16_t(LoadLE16(data));
    if (count > (size - 2) / kEntryBytes) count = (size - 2) / kEntryBytes;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* entry = data + 2 + i * kEntryBytes;
      uint8_t text[kTitleField];
      std::memcpy(text, entry + 4, kTitleField);
      if (text[0] > kTitleMaximum) text[0] = kTitleMaximum;
      VStr<255> title;
      file->GetStringFromSpec(&title, text);
      if (!visit(int32_t(LoadLE32(entry)), title)) break;
    }
  }
  if (data) file->UnlockResourceData(resource);
  file->ReleaseResourceHandle(resource);
}

// The 'XCOM' resource that holds the members of a group with that title;
// null when that is the list being read (`list`): walking it again would
// release it while it is still walked.
Handle GroupResource(VResFileBase* file, const VString& title, Handle list) {
  uint8_t name[256];
  title.GetPString(name, 255, file->GetCharSet());
  uint8_t flag = 0;
  Handle group = file->GetResourceByPName(kCommandListType, name, &flag);
  return group == list ? nullptr : group;
}

// |number|, widened: the most negative number has no 32-bit magnitude.
int64_t Magnitude(int32_t number) { return std::llabs(int64_t(number)); }

}  // namespace

VCommandTable::VCommandTable(VResFileBase* file, int16_t id) {
  if (file) Load(file, id);
}

VCommandTable::~VCommandTable() { Clear(); }

VCommand* VCommandTable::Get(int32_t number) const {
  if (number < 1 || number > capacity_ || !commands_) return nullptr;
  return commands_[number - 1];
}

bool VCommandTable::IsEnabled(int32_t number) const {
  const VCommand* command = Get(number);
  return command && command->IsEnabled();
}

VCommand* VCommandTable::Add(int32_t number, const VString* title) {
  if (number < 1 || Get(number) || !Reserve(number)) return nullptr;
  auto* command = new VCommand(number, title, false);
  if (command) commands_[number - 1] = command;
  return command;
}

void VCommandTable::Remove(int32_t number) {
  VCommand* command = Get(number);
  if (!command) return;
  commands_[number - 1] = nullptr;
  delete command;
}

void VCommandTable::Clear() {
  // Emptied place by place first: a command's destructor may reach its
  // group, whose other members are still in the table.
  for (int32_t i = 0; i < capacity_ && commands_; ++i) {
    VCommand* command = commands_[i];
    commands_[i] = nullptr;
    delete command;
  }
  if (handle_ && gMemoryMgr) {
    gMemoryMgr->UnlockHandle(handle_);
    gMemoryMgr->DisposeHandle(handle_);
  }
  handle_ = nullptr;
  commands_ = nullptr;
  capacity_ = 0;
}

bool VCommandTable::Reserve(int32_t count) {
  if (count <= capacity_) return true;
  if (!gMemoryMgr || count > INT32_MAX / int32_t(sizeof(VCommand*))) return false;
  const int32_t bytes = count * int32_t(sizeof(VCommand*));
  bool grown = true;
  if (!handle_) {
    handle_ = gMemoryMgr->NewClearedHandle(bytes, 0);
    if (!handle_) return false;
  } else {
    // Unlocked so that it can move while it grows.
    gMemoryMgr->UnlockHandle(handle_);
    grown = gMemoryMgr->SetHandleSizeCleared(handle_, bytes);
  }
  commands_ = static_cast<VCommand**>(gMemoryMgr->LockHandle(handle_));
  if (grown) capacity_ = count;
  return grown;
}

void VCommandTable::ResizeTo(int32_t count) {
  if (count == capacity_) return;
  if (count <= 0) {
    Clear();
    return;
  }
  if (count > capacity_) {
    Reserve(count);
    return;
  }
  for (int32_t i = count; i < capacity_; ++i) {
    VCommand* command = commands_[i];
    commands_[i] = nullptr;
    delete command;
  }
  gMemoryMgr->UnlockHandle(handle_);
  gMemoryMgr->SetHandleSize(handle_, count * int32_t(sizeof(VCommand*)));
  commands_ = static_cast<VCommand**>(gMemoryMgr->LockHandle(handle_));
  capacity_ = count;
}

void VCommandTable::Place(VCommand* command) {
  VCommand*& place = commands_[command->GetNumber() - 1];
  VCommand* previous = place;
  place = command;
  delete previous;
}

bool VCommandTable::SetEditState(int32_t bits, const VString* undoTitle, const VString* redoTitle,
                                 int16_t mode) {
  int32_t current = 0;
  for (int32_t n = 1; n <= kEditCommands; ++n) {
    if (IsEnabled(n)) current |= 1 << (n - 1);
  }
  if (VCommand* undo = GetUndo()) undo->SetTitle(undoTitle);
  if (VCommand* redo = GetRedo()) redo->SetTitle(redoTitle);
  if (mode == 0 && (bits & 0x7F) == current) return false;
  for (int32_t n = 1; n <= kEditCommands; ++n) {
    if (VCommand* command = Get(n)) command->SetEnabled((bits & (1 << (n - 1))) != 0, mode);
  }
  return true;
}

void VCommandTable::Load(VResFileBase* file, int16_t id) {
  Clear();
  if (!file) return;
  uint8_t flag = 0;
  Handle resource = file->GetResource(kCommandListType, id, &flag);
  if (!resource) return;
  int32_t largest = 0;
  bool failed = false;
  // Makes command |number| at its place; false when no place can be had.
  auto make = [&](int32_t number, const VString& title) -> VCommand* {
    const int64_t magnitude = Magnitude(number);
    if (magnitude + kLoadHeadroom > INT32_MAX || !Reserve(int32_t(magnitude + kLoadHeadroom))) {
      failed = true;
      return nullptr;
    }
    auto* command = new VCommand(int32_t(magnitude), &title, number < 0);
    if (!command) {
      failed = true;
      return nullptr;
    }
    Place(command);
    if (magnitude > largest) largest = int32_t(magnitude);
    return command;
  };
  WalkCommandList(file, resource, [&](int32_t number, const VString& title) {
    if (number == 0) return true;
    VCommand* leader = make(number, title);
    if (!leader) return false;
    if (!leader->IsGroupLeader()) return true;
    WalkCommandList(file, GroupResource(file, title, resource), [&](int32_t memberNumber, const VString& memberTitle) {
      // A member numbered like its leader would take the leader's place
      // while it is being filled: such an entry is skipped.
      if (memberNumber == 0 || Magnitude(memberNumber) == leader->GetNumber()) return true;
      VCommand* member = make(memberNumber, memberTitle);
      if (!member) return false;
      member->SetLeader(leader);
      leader->AddMember(member);
      return true;
    });
    return !failed;
  });
  ResizeTo(largest);
}

void LoadCommandList(VListOf<VCommand*>* list, VResFileBase* file, int16_t id) {
  if (!list) return;
  list->RemoveAll(false);
  if (!file) return;
  uint8_t flag = 0;
  auto append = [&](int32_t number, const VString& title, bool leader) -> VCommand* {
    const int64_t magnitude = Magnitude(number);
    auto* command = new VCommand(magnitude > INT32_MAX ? INT32_MAX : int32_t(magnitude), &title, leader);
    if (command && list->Append(command) == 0) {
      delete command;
      return nullptr;
    }
    return command;
  };
  Handle resource = file->GetResource(kCommandListType, id, &flag);
  WalkCommandList(file, resource, [&](int32_t number, const VString& title) {
    VCommand* leader = append(number, title, number < 0);
    if (!leader || !leader->IsGroupLeader()) return true;
    WalkCommandList(file, GroupResource(file, title, resource), [&](int32_t memberNumber, const VString& memberTitle) {
      VCommand* member = append(memberNumber, memberTitle, false);
      if (member) {
        member->SetLeader(leader);
        leader->AddMember(member);
      }
      return true;
    });
    return true;
  });
}
