// What the debugger learns from the rest of the server: the ids of loaded
// forms, named in the frames of their objects' methods, and removed method
// code, which takes its breakpoints.
#include <cstring>

#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "forms/elements/form_element.h"
#include "forms/loading/form_loading.h"
#include "foundation/resources/res_access.h"
#include "framework/root/vmem_pool.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_neighbours.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// Appends a form entry to the table's list of forms.
void AddForm(int16_t table, const char* name, int16_t id, int16_t method = 0) {
  // The list is a head that starts with a two-byte count, followed by entries of kFormEntrySize
  // bytes each. The new entry goes after the last one, and the table must already have a list.
  Handle list = TableFormList(TableDescriptorOf(table));
  ASSERT_NE(list, nullptr);
  const int16_t count = FormListCount(list);
  // Resizing may move the block, so the entry's address is taken from the handle after this call.
  // The size is then checked, because a refused resize would let the writes below run past the
  // end.
  ResizeHandle(list, kFormListHeadSize + kFormEntrySize * (count + 1));
  ASSERT_EQ(HandleByteSize(list), kFormListHeadSize + kFormEntrySize * (count + 1));
  uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + kFormEntrySize * count;
  std::memset(entry, 0, kFormEntrySize);
  // The name is a length byte at 4 with its characters from 5 on. The id starts at 36, so a name
  // longer than 31 characters would be overwritten by it.
  entry[4] = uint8_t(std::strlen(name));
  std::memcpy(entry + 5, name, entry[4]);
  std::memcpy(entry + 36, &id, 2);
  std::memcpy(entry + 44, &method, 2);
  // The count is raised once the entry is filled in, so the list never counts an entry that is not
  // there yet.
  const int16_t grown = int16_t(count + 1);
  std::memcpy(*list, &grown, 2);
}

// A stored form whose one field object (of field `field`) has a method.
void StoreForm(int16_t id, int16_t field, int16_t method) {
  FormElementPages form;
  // Page 0 stays empty and the object goes on page 1, which is why two pages are needed for one
  // object.
  form.pages.assign(2, nullptr);
  auto* element = new FieldElement(nullptr);
  element->fieldNumber = field;
  element->methodId = method;
  element->rect = Rect{0, 0, 10, 50};
  AppendElement(&form.pages[1], element, nullptr);
  Handle h = nullptr;
  ASSERT_EQ(WriteFormElements(form, &h), 0);
  // The resource is added to the current resource file, so the structure file is made current for
  // the call and the caller's file is put back afterwards.
  const int16_t previous = RFUseFile(StructureFileRefNum);
  ASSERT_EQ(RFAddResource(h, kFormResourceType, id), 0);
  RFUseFile(previous);
}

// The label is a Pascal string: byte 0 holds the length and the text starts at byte 1. A null
// location gives "(none)", which lets a failed search be compared like any other label.
std::string Label(MethodLocation* location) {
  if (location == nullptr) return "(none)";
  Str255 label;
  location->GetLabel(label, 255, true);
  return std::string(reinterpret_cast<const char*>(label + 1), label[0]);
}

// Reads the frame pushed last, at index Count() - 1, so it has to be called between a push and its
// pop.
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
  // The test puts nothing into these two blocks. They differ in their handle alone, and objects is
  // the one reported as form 7 before the cases run.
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
  // The cases build on each other: the third reports the handle of the first again, now as form 8,
  // and the newer name has to replace "Entry".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loadedAs != 0) DebugFormLoaded(c.loadedAs, c.list);
    CallChainPushObjectOfList(1, c.list, P("bOK"), 0);
    EXPECT_EQ(TopLabel(), c.label);
    // Each frame is popped before the next case, so TopLabel reads the frame that the next case
    // pushes.
    CallChainPop();
  }
  // After a release the handle has no form, which reads as key 0.
  DebugFormReleased(objects);
  EXPECT_EQ(DebugFormKey(objects), 0);
  // A clear forgets them as it forgets the loaded code.
  DebugFormLoaded(7, objects);
  manager_->Clear();
  EXPECT_EQ(DebugFormKey(objects), 0);
  FreeHandle(objects);
  FreeHandle(unknown);
}

TEST_F(DebuggerTest, ATablesMethodsAreFoundInItsFormsAndTheirObjects) {
  VMemPool pool;
  // The pool is a local of this test, so the global pointer is cleared again at the end.
  gMemPool = &pool;  // form elements are framework objects
  AddForm(1, "Entry", 7);
  AddForm(1, "Listing", 8, 600);
  // Form 7 gets an object on field 1 with method 500, form 8 one on field 2 with method 501.
  // Method 600 belongs to form 8 itself through its list entry, and 502 is used nowhere.
  StoreForm(7, 1, 500);
  StoreForm(8, 2, 501);
  Handle callers = AllocHandle(4);
  LastLoadedForm = callers;
  struct Case {
    int16_t method;
    int16_t kind;
    const char* label;
  } cases[] = {
      {600, kLocationForm, "People: Listing"},
      {500, kLocationObject, "People: Entry: [People]Name"},
      {501, kLocationObject, "People: Listing: [People]Salary"},
      {502, 0, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The search hands back a location the caller must delete, or null when no form or object uses
    // the method.
    std::unique_ptr<MethodLocation> found(FindMethodLocation(c.method, 1));
    EXPECT_EQ(Label(found.get()), c.label);
    if (found != nullptr) {
      EXPECT_EQ(found->Kind(), c.kind);
      EXPECT_EQ(found->MethodNumber(), c.method);
    }
  }
  // The search's own loads are not the caller's last form.
  EXPECT_EQ(LastLoadedForm, callers);
  // The global lets go of the handle before it is freed, so it does not keep pointing at freed
  // memory.
  LastLoadedForm = nullptr;
  FreeHandle(callers);
  gMemPool = nullptr;
}

TEST_F(DebuggerTest, RemovedMethodCodeTakesItsBreakpoints) {
  CallingMethods();
  InstallResourceWatchers(DebugResourceChanged);
  Breakpoint("Outer", 2);
  Breakpoint("Outer", 3);
  Breakpoint("Callee", 1);
  const ResType code = FourCC("CCQZ");
  // The rows run in order on the same three breakpoints: the first two must leave all of them, and
  // the third takes both of Outer's, so 3 - 2 = 1 is left.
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
