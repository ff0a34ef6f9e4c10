// Fuzz target: 'XCOM' resources of any bytes (see
// FrameworkFuzzOpenCommandFile) loaded as a command table and as a command
// list, then used: every number got, the edit state set twice, the table
// deleted. Each command got is checked against its group: a member's leader
// leads and lists it, a leader's members name it, so a pointer left to a
// deleted command is read (and the sanitizers see it).
#include <cstddef>
#include <cstdint>

#include "framework/core/io/vres_file.h"
#include "framework/core/values/vchain_list.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vcommand_table.h"
#include "framework_fuzz_world.h"

namespace {

void CheckGroup(const VCommand* command) {
  if (const VCommand* leader = command->GetLeader()) {
    FrameworkFuzzMust(leader->IsGroupLeader(), "a member's leader leads no group");
    FrameworkFuzzMust(leader->GetMembers().IndexOf(const_cast<VCommand*>(command)) > 0,
                      "a member is missing from its leader's list");
  }
  const auto& members = command->GetMembers();
  for (int32_t i = 1; i <= members.GetCount(); ++i)
    FrameworkFuzzMust(members.GetAt(i)->GetLeader() == command, "a member names another leader");
}

void UseTable(VResFile* file) {
  auto* table = new VCommandTable(file, 128);
  const int32_t capacity = table->GetCapacity();
  FrameworkFuzzMust(capacity >= 0, "a negative capacity");
  for (int32_t n = 0; n <= capacity + 1; ++n) {
    VCommand* command = table->Get(n);
    if (!command) continue;
    FrameworkFuzzMust(command->GetNumber() == n, "a command at another number's place");
    CheckGroup(command);
  }
  VStr<255> undo, redo;
  undo.SetCString("Undo it", 1);
  redo.SetCString("Redo it", 1);
  table->SetEditState(0x7F, &undo, &redo, 0);
  table->SetEditState(0x15, nullptr, nullptr, 1);
  delete table;
}

void UseList(VResFile* file) {
  VChainListPtrOf<VCommand*> list;  // deletes its commands
  LoadCommandList(&list, file, 128);
  for (int32_t i = 1; i <= list.GetCount(); ++i) CheckGroup(list.GetAt(i));
  list.RemoveAll(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FrameworkFuzzBegin(bytes, size);
  const int16_t number = FrameworkFuzzOpenCommandFile(bytes, size);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    UseTable(&file);
    UseList(&file);
  }
  FrameworkFuzzCloseCommandFile(number);
  FrameworkFuzzEnd();
  return 0;
}
