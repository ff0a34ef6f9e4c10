// The dialog codes of the call-back reach the operations on a dialog's
// variables through the family the program installs; handles a package
// hands in are copied, so freeing its own afterwards leaves the variable
// whole.
#include "plugins/host/callback/dialog_variable_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "framework/core/host/entry_param_block.h"
#include "language/values/array_value.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"

// Each test works on one bare dialog record from DlgNew, with no form or window behind it. A call
// is an entry block holding the record's address and a variable's name, sent through
// HostEntryDispatch, which leaves its answer and error in the same block. The block is built
// afresh before each call, so a value read back cannot be a leftover of the one just set.
class DialogVariableEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the record is made, so whatever the record and its variables allocate must be
    // freed again by the time TearDown compares.
    handles_ = LiveHandleCount();
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    dialog_ = DlgNew();
  }
  void TearDown() override {
    InstallDialogVariableEntryFamily(nullptr);
    DlgFreeRecord(dialog_);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  EntryParamBlock Block(const char* name) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = reinterpret_cast<intptr_t>(dialog_);
    PutBlockCName(b.text2, name);
    return b;
  }
  static void PutText(EntryParamBlock* b, const std::string& text) {
    // A length byte and then the characters, with no terminator. The size is cut to one byte, so
    // text must stay within 255 characters: 256 would be stored as length 0.
    b->text[0] = uint8_t(text.size());
    std::memcpy(b->text + 1, text.data(), text.size());
  }
  static std::string TextOf(const EntryParamBlock& b) {
    return std::string(reinterpret_cast<const char*>(b.text + 1), b.text[0]);
  }

  DialogRecord* dialog_ = nullptr;
  int32_t handles_ = 0;
};

TEST_F(DialogVariableEntries, CodesReachTheDialogsVariables) {
  EntryParamBlock b = Block("vCount");
  b.objectValue = 12;
  HostEntryDispatch(EX_DIALOG_LONG_SET, &b);
  EXPECT_EQ(b.error, 0);
  // Read straight from the record, so the set is proven without relying on the get code tested
  // next.
  EXPECT_EQ(DlgGetLong(dialog_, "vCount"), 12);
  b = Block("vCount");
  HostEntryDispatch(-EX_DIALOG_LONG_GET, &b);  // the sign does not matter
  EXPECT_EQ(b.objectValue, 12);

  b = Block("vTitle");
  PutText(&b, "hello");
  HostEntryDispatch(EX_DIALOG_TEXT_SET, &b);
  b = Block("vTitle");
  HostEntryDispatch(EX_DIALOG_TEXT_GET, &b);
  EXPECT_EQ(TextOf(b), "hello");

  // A list: a new text array, one element past the count appends one.
  b = Block("aList");
  HostEntryDispatch(EX_DIALOG_TEXT_ARRAY_NEW, &b);
  // Element 1 goes into the empty array, 5 lies past the count of 1 and lands as element 2, and
  // the last 1 overwrites the first: the size is 2, not 5.
  for (int32_t element : {1, 5, 1}) {
    b = Block("aList");
    b.long2 = element;
    PutText(&b, "item" + std::to_string(element));
    HostEntryDispatch(EX_DIALOG_ARRAY_TEXT_SET, &b);
  }
  b = Block("aList");
  HostEntryDispatch(EX_DIALOG_ARRAY_SIZE, &b);
  EXPECT_EQ(b.long2, 2);
  b = Block("aList");
  b.long2 = 1;
  HostEntryDispatch(EX_DIALOG_ARRAY_TEXT_GET, &b);
  EXPECT_EQ(TextOf(b), "item1");
}

TEST_F(DialogVariableEntries, HandedHandlesAreCopiedAndUnknownDialogsRefused) {
  Handle mine = AllocHandle(4);
  std::memcpy(*mine, "abcd", 4);
  EntryParamBlock b = Block("vText");
  b.handle = mine;
  HostEntryDispatch(EX_DIALOG_TEXT_SET_FROM_HANDLE, &b);
  FreeHandle(mine);  // the package's own, freed as its framework does
  b = Block("vText");
  HostEntryDispatch(EX_DIALOG_OBJECT_HANDLE_GET, &b);
  Handle back = static_cast<Handle>(b.handle);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(*back, size_t(HandleByteSize(back))), "abcd");
  // The handle that came back is the caller's to free; kept, it would upset the count in TearDown.
  FreeHandle(back);

  DialogRecord notADialog{};
  // The second address points at readable memory, but DlgNew did not make that record, so it is
  // refused just as null is.
  for (intptr_t pointer : {intptr_t(0), reinterpret_cast<intptr_t>(&notADialog)}) {
    b = Block("vText");
    b.long1 = pointer;
    PutText(&b, "never stored");
    HostEntryDispatch(EX_DIALOG_TEXT_SET, &b);
    EXPECT_EQ(b.error, kHostCodeNotServed);
  }
  EXPECT_EQ(notADialog.variables.entries, nullptr);
  InstallDialogVariableEntryFamily(nullptr);
  b = Block("vText");
  HostEntryDispatch(EX_DIALOG_TEXT_GET, &b);
  EXPECT_EQ(b.error, kHostCodeNotServed);  // no family installed
}
