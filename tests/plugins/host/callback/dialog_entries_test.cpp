// The call-back's dialog codes: what each reads from the block and hands to
// the dialogs, what it writes back, and the refusal of dialog pointers that
// are not live dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_record.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/entry_dispatch.h"

namespace {

// Stand-ins for records: the host code only compares and hands on the pointers.
alignas(DialogRecord) char gLiveBytes[sizeof(DialogRecord)];  // zeros: a record not cancelled
// An address in real memory that the fake `isLive` does not accept. The refusal test therefore
// exercises the comparison of pointers, not just a check for null.
alignas(8) char gStrangerBytes[8];
DialogRecord* const gLivePointer = reinterpret_cast<DialogRecord*>(gLiveBytes);
// A log of the service calls, one line of text each, in the order they came. It sits at namespace
// scope because the fake services are lambdas that capture nothing.
std::vector<std::string> gCalls;

class DialogEntriesTest : public ::testing::Test {
 protected:
  // The log is emptied first, since it outlives each test and the tests compare it whole.
  void SetUp() override {
    gCalls.clear();
    DialogEntryServices s{};
    s.isLive = [](const DialogRecord* d) { return d == gLivePointer; };
    s.openTitled = [](const char* form, ConstStringPtr title, const Rect* rect, int16_t type, int16_t definition,
                      int16_t closeBox, DialogRecord* record, int16_t hidden) -> DialogRecord* {
      // A line reads form, title, top,right, type, definition, close box, record or new, hidden.
      // Rect{10, 20, 30, 40} gives "10,40", as the fields run top, left, bottom, right. A null
      // title is logged as "-", but the rectangle is read unchecked, so the host has to pass one
      // even when the block names none.
      gCalls.push_back(std::string("open ") + form + " " +
                       (title ? std::string(reinterpret_cast<const char*>(title + 1), title[0]) : "-") + " " +
                       std::to_string(rect->top) + "," + std::to_string(rect->right) + " " + std::to_string(type) +
                       " " + std::to_string(definition) + " " + std::to_string(closeBox) + " " +
                       (record ? "record" : "new") + " " + std::to_string(hidden));
      // One form name stands for a failed opening; every other name yields the live dialog.
      return std::strcmp(form, "Missing") == 0 ? nullptr : gLivePointer;
    };
    s.hitIs = [](ConstStringPtr hit, const char* name) {
      gCalls.push_back("hit " + std::string(reinterpret_cast<const char*>(hit + 1), hit[0]) + " " + name);
      return true;
    };
    s.gotoPage = [](DialogRecord*, int16_t page) { gCalls.push_back("page " + std::to_string(page)); };
    // Differs from the page 3 the test sets, so reading 4 shows that the answer came from this
    // service and not from what was left in the block.
    s.currentPage = [](DialogRecord*) -> int16_t { return 4; };
    s.unregisterModeless = [](DialogRecord*) { gCalls.push_back("unregister"); };
    s.closeWindow = [](DialogRecord*) { gCalls.push_back("close window"); };
    s.handleEvent = [](DialogRecord*, EventRecord* e, StringPtr hit, uint8_t* done, void* filter) -> uint8_t {
      gCalls.push_back("event " + std::to_string(e->kind) + (filter ? " filtered" : ""));
      hit[0] = 0;
      *done = 1;
      return 1;
    };
    s.ended = [](const DialogRecord*) -> uint8_t { return 1; };
    // Only kind 6 is taken here, which keeps the window event code apart from the dialog event
    // code, tested with kind 3.
    s.routeEvent = [](EventRecord* e) -> uint8_t { return e->kind == 6; };
    s.selectObject = [](DialogRecord*, const char* name) { gCalls.push_back(std::string("select ") + name); };
    s.selectText = [](DialogRecord*, int16_t start, int16_t end) {
      gCalls.push_back("text " + std::to_string(start) + "-" + std::to_string(end));
    };
    // Four bytes are the length and three letters. The literal is split because "b" is a
    // hexadecimal digit and would otherwise be read as part of the \x escape.
    s.focusName = [](DialogRecord*, StringPtr name) { std::memcpy(name, "\x03" "bOK", 4); };
    InstallDialogEntryServices(&s);
  }
  void TearDown() override { InstallDialogEntryServices(nullptr); }
  // The fixture's one block goes in and comes back changed, so fields set for one code are still
  // there for the next unless the test resets it.
  EntryParamBlock* Send(int16_t code) {
    HostEntryDispatch(code, &block_);
    return &block_;
  }
  static void Name(uint8_t* at, const char* text) { std::memcpy(at, text, std::strlen(text) + 1); }
  EntryParamBlock block_{};
};

TEST_F(DialogEntriesTest, OpenReadsTheFormTitleRectangleAndKinds) {
  Name(block_.text, "Login");
  std::memcpy(block_.text2, "\x05" "Hello", 6);
  Rect r{10, 20, 30, 40};
  // The rectangle travels by address, so it has to live until the code has been sent.
  block_.long2 = reinterpret_cast<intptr_t>(&r);
  block_.long3 = 5;
  block_.flag = 1;
  block_.shortValue = 1;
  EXPECT_EQ(Send(EX_DIALOG_OPEN)->error, 0);
  EXPECT_EQ(block_.long1, reinterpret_cast<intptr_t>(gLivePointer));
  // A second opening onto a preset record, without title or rectangle; a missing form.
  block_ = EntryParamBlock{};
  // The pointer put in here is overwritten: the failed opening must leave 0, not the preset
  // record.
  block_.long1 = reinterpret_cast<intptr_t>(gLivePointer);
  Name(block_.text, "Missing");
  EXPECT_EQ(Send(EX_DIALOG_OPEN)->error, kHostCodeNotServed);
  EXPECT_EQ(block_.long1, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"open Login Hello 10,40 1 5 1 record 0", "open Missing - 0,0 0 0 0 record 0"}));
}

TEST_F(DialogEntriesTest, DialogPointersThatAreNotLiveDialogsAreRefused) {
  for (int16_t code : {EX_DIALOG_OPEN, EX_DIALOG_UPDATE_BEGIN, EX_DIALOG_ACTIVE_INDEX_SET,
           EX_DIALOG_MODELESS_CLOSE, EX_DIALOG_EVENT, EX_DIALOG_OBJECT_ACTIVATE}) {
    // A fresh block for each code, so nothing an earlier answer wrote can stand in for the
    // stranger's pointer.
    block_ = EntryParamBlock{};
    block_.long1 = reinterpret_cast<intptr_t>(gStrangerBytes);
    Name(block_.text, "Login");
    EXPECT_EQ(Send(code)->error, kHostCodeNotServed) << code;
  }
  // The refusal has to come before any service is called, not after.
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(DialogEntriesTest, OperationsOnALiveDialog) {
  block_.long1 = reinterpret_cast<intptr_t>(gLivePointer);
  // The hit is text with a length byte, while the name it is compared with in text2 ends in a
  // zero.
  std::memcpy(block_.text, "\x03" "bOK", 4);
  Name(block_.text2, "b@");
  EXPECT_EQ(Send(EX_DIALOG_HIT_IS)->flag, 1);
  block_.long2 = 3;
  Send(EX_DIALOG_ACTIVE_INDEX_SET);
  EXPECT_EQ(Send(EX_DIALOG_ACTIVE_INDEX_GET)->long2, 4);
  // This one code makes two log entries, and the list is left before the window closes. The later
  // codes still work because the fake `isLive` compares only the address.
  Send(EX_DIALOG_MODELESS_CLOSE);
  EventRecord event{};
  event.kind = 3;
  block_.long3 = reinterpret_cast<intptr_t>(&event);
  Send(EX_DIALOG_EVENT);
  EXPECT_EQ(block_.flag2, 1);  // done
  EXPECT_EQ(block_.flag, 1);   // ended accepted
  Name(block_.text2, "fName");
  block_.long2 = 2;
  block_.long3 = 5;
  // Selecting text first selects the object by name, then the range 2 to 5, hence two log lines.
  Send(EX_DIALOG_TEXT_SELECT);
  Send(EX_DIALOG_FORM_NAME);
  EXPECT_EQ(block_.text[0], 3);
  event.kind = 6;
  // This code finds its event through the handle field, not long3. The fake logs nothing for it,
  // so the expected list ends with the text selection.
  block_.handle = &event;
  EXPECT_EQ(Send(EX_WINDOW_DIALOG_EVENT)->long2, 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"hit bOK b@", "page 3", "unregister", "close window", "event 3",
                                              "select fName", "text 2-5"}));
  EXPECT_EQ(block_.error, 0);
}

TEST_F(DialogEntriesTest, WithoutTheDialogsEveryDialogCodeIsNotServed) {
  // With no services installed, the answer is the same error a stranger's pointer gets, so a
  // caller cannot tell the two cases apart by the code.
  InstallDialogEntryServices(nullptr);
  for (int16_t code : {EX_DIALOG_OPEN, EX_DIALOG_HIT_IS, EX_DIALOG_OF_WINDOW, EX_WINDOW_DIALOG_EVENT,
           EX_DIALOG_OBJECT_TEXT_COPY}) EXPECT_EQ(Send(code)->error, kHostCodeNotServed) << code;
}

}  // namespace
