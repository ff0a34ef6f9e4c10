// What the debugger learns from the rest of the server: the ids of loaded
// forms, named in the frames of their objects' methods, and removed method
// code, which takes its breakpoints.
#include <cstring>

#include "engine/structure/structure_file.h"
#include "engine/structure/table_form_list.h"
#include "foundation/resources/res_neighbours.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// Appends a form entry to the table's list of forms.
void AddForm(int16_t table, const char* name, int16_t id) {
  Handle list = TableFormList(TableDescriptorOf(table));
  ASSERT_NE(list, nullptr);
  const int16_t count = FormListCount(list);
  ResizeHandle(list, kFormListHeadSize + kFormEntrySize * (count + 1));
  ASSERT_EQ(HandleByteSize(list), kFormListHeadSize + kFormEntrySize * (count + 1));
  uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + kFormEntrySize * count;
  std::memset(entry, 0, kFormEntrySize);
  entry[4] = uint8_t(std::strlen(name));
  std::memcpy(entry + 5, name, entry[4]);
  std::memcpy(entry + 36, &id, 2);
  const int16_t grown = int16_t(count + 1);
  std::memcpy(*list, &grown, 2);
}

std::string TopLabel() {
  CallChainEntry entry;
  if (!CurrentCallChain().GetEntry(CurrentCallChain().Count() - 1, &entry)) return "(none)";
  Str255 label;
  entry.frame->GetLabel(label, 255, true);
  return std::string(reinterpret_cast<const char*>(label + 1), label[0]);
}

TEST_F(DebuggerTest, AnObjectsFrameNamesTheFormItsListWasLoadedAs) {
  AddForm(1, "Entry", 7);
  AddForm(1, "Listing", 8);
  Handle objects = AllocHandle(4);
  Handle unknown = AllocHandle(4);
  DebugFormLoaded(7, objects);
  struct Case {
    const char* name;
    Handle list;
    int16_t loadedAs;  // 0: as it was
    const char* label;
  } cases[] = {
      {"a loaded form", objects, 0, "People: Entry: bOK"},
      {"a list never loaded", unknown, 0, "People: : bOK"},
      // No release is heard of, so a handle met again is another form's.
      {"a list loaded again for another form", objects, 8, "People: Listing: bOK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loadedAs != 0) DebugFormLoaded(c.loadedAs, c.list);
    CallChainPushObjectOfList(1, c.list, P("bOK"), 0);
    EXPECT_EQ(TopLabel(), c.label);
    CallChainPop();
  }
  DebugFormReleased(objects);
  EXPECT_EQ(DebugFormKey(objects), 0);
  // A clear forgets them as it forgets the loaded code.
  DebugFormLoaded(7, objects);
  manager_->Clear();
  EXPECT_EQ(DebugFormKey(objects), 0);
  FreeHandle(objects);
  FreeHandle(unknown);
}

TEST_F(DebuggerTest, RemovedMethodCodeTakesItsBreakpoints) {
  CallingMethods();
  InstallResourceWatchers(DebugResourceChanged);
  Breakpoint("Outer", 2);
  Breakpoint("Outer", 3);
  Breakpoint("Callee", 1);
  const ResType code = FourCC("CCQZ");
  struct Case {
    const char* name;
    ResType type;
    int16_t kind;
    int32_t left;
  } cases[] = {
      {"changed code keeps them", code, kResourceChanged, 3},
      {"another type removed", FourCC("TFQZ"), kResourceRemoved, 3},
      {"the code removed", code, kResourceRemoved, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotifyResourceWatchers(c.type, MethodId("Outer"), c.kind);
    EXPECT_EQ(manager_->BreakpointCount(), c.left);
  }
  EXPECT_EQ(manager_->BreakpointAt(0)->MethodKey(), MethodId("Callee"));
  InstallResourceWatchers(nullptr);
}

}  // namespace
