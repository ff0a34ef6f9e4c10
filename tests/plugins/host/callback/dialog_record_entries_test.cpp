// A package's dialog from code 200 on: opened from a form, its variables of
// every value kind and its arrays set and read back by name through the
// call-back, its modal loop run by keys the forms' run time takes, then
// closed. Names handed in without their terminator are refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/base/errors.h"
#include "commands/dispatch/shell_services.h"
#include "shell/wiring/command_wiring.h"
#include "forms/dialogs/dialog_objects.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/window_records.h"
#include "toolkit/ports/port_geometry.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"

namespace {

// Only "vName" and "bOK" are bound to objects here. The tests also use names such as "vLong" and
// "aTexts" that no object carries, so those values are reached by variable name alone.
constexpr const char* kDialogRecordForm = R"(form "Pack Dialog" size 200 100
page 0
page 1
  variable "eName" 10 10 30 150 var "vName" type 0
  variable "bOK" 60 10 80 60 var "bOK" type 2 action 1
)";

// Each test opens its dialog into `dialog_` first, because `Block` puts that field into every
// block it makes. Until then it is 0, which the codes see as no dialog.
class DialogRecordEntries : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A failed ASSERT in the base set-up only returns from that function, so without this check
    // the set-up would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    // Forms are opened by this resource name, without the space that the title in the form's text
    // has.
    AddForm(1000, "PackDialog", kDialogRecordForm);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    // Static, so the table still exists after this function returns, whatever use the host makes
    // of its address. It is filled afresh for every test.
    static DialogEntryServices services{};
    FillDialogEntryServices(&services);
    InstallDialogEntryServices(&services);
  }
  // The host's services are taken out before the base fixture tears down the dialogs they work on.
  void TearDown() override {
    InstallDialogEntryServices(nullptr);
    InstallDialogVariableEntryFamily(nullptr);
    DialogTest::TearDown();
  }
  // Starts from a cleared block, so a field the test does not set holds no stray value. The name
  // is copied with its terminator and without a length check; text2 has 82 bytes, so it may have
  // at most 81 characters.
  EntryParamBlock Block(const char* name = nullptr) const {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = dialog_;
    if (name) std::memcpy(b.text2, name, std::strlen(name) + 1);
    return b;
  }
  // Takes the block by value: the caller's copy keeps its inputs and the answers are only in the
  // block returned. Several tests rely on this to send one block again.
  EntryParamBlock Send(int16_t code, EntryParamBlock b) {
    HostEntryDispatch(code, &b);
    return b;
  }
  // 200 then 201 on the form: the dialog, 0 when it did not open.
  intptr_t OpenPackDialog(const char* form = "PackDialog") {
    // Opening takes two steps. Code 200 makes an empty record and answers it in long1; 201 takes
    // that record in long4, with the form's name in text, and answers the open dialog in long1.
    EntryParamBlock b = Send(EX_DIALOG_NEW, Block());
    EXPECT_EQ(b.error, 0);
    const intptr_t record = b.long1;
    b = Block();
    // `Block` has just put `dialog_` here, which on a second opening is the address of a dialog
    // already closed.
    b.long1 = 0;
    b.long4 = record;
    std::memcpy(b.text, form, std::strlen(form) + 1);
    b = Send(EX_DIALOG_OPEN, b);
    if (b.long1 == 0) {  // the record stays the caller's to free
      EntryParamBlock c = Block();
      c.long1 = record;
      Send(EX_DIALOG_CLOSE, c);
    }
    return b.long1;
  }
  // Reads text that starts with its length byte, so a return character or a zero inside it does
  // not end it.
  static std::string TextOf(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
  // The length is one byte and counts bytes, not characters, so the text must not exceed 255 bytes
  // and must also fit the field.
  static void PutText(uint8_t* field, const std::string& s) {
    field[0] = uint8_t(s.size());
    std::memcpy(field + 1, s.data(), s.size());
  }

  intptr_t dialog_ = 0;
};

TEST_F(DialogRecordEntries, ValuesOfEveryKindRoundTripByVariableName) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  EntryParamBlock b = Block("vLong");
  // Needs nearly all of a signed 32-bit integer, whose lowest value is -2147483648, so a narrower
  // step on the way would change it.
  b.objectValue = -2000000001;
  EXPECT_EQ(Send(EX_DIALOG_LONG_SET, b).error, 0);
  // A new block is sent for reading, so the number cannot simply be the one left from the set.
  EXPECT_EQ(Send(EX_DIALOG_LONG_GET, Block("vLong")).objectValue, -2000000001);

  b = Block("vReal");
  // One third has no exact binary form. The plain equality below holds only if the double comes
  // back bit for bit, which a detour through single precision would prevent.
  b.value.real = 1.0 / 3.0;
  Send(EX_DIALOG_REAL_SET, b);
  EXPECT_EQ(Send(EX_DIALOG_REAL_GET, Block("vReal")).value.real, 1.0 / 3.0);

  b = Block("vName");
  PutText(b.text, "Zoë\rline");
  Send(EX_DIALOG_TEXT_SET, b);
  EXPECT_EQ(TextOf(Send(EX_DIALOG_TEXT_GET, Block("vName")).text), "Zoë\rline");

  b = Block("vDate");
  // Day, month, year: the leap day of 2024, a date that exists only if the year is taken into
  // account.
  const int16_t date[3] = {29, 2, 2024};
  std::memcpy(b.date, date, sizeof date);
  Send(EX_DIALOG_DATE_SET, b);
  int16_t back[3] = {0, 0, 0};
  std::memcpy(back, Send(EX_DIALOG_DATE_GET, Block("vDate")).date, sizeof back);
  EXPECT_EQ(std::memcmp(back, date, sizeof date), 0);

  b = Block("vTime");
  // The last second of a day: 23 * 3600 + 59 * 60 + 59 = 86399.
  b.objectValue = 86399;
  Send(EX_DIALOG_TIME_SET, b);
  EXPECT_EQ(Send(EX_DIALOG_TIME_GET, Block("vTime")).objectValue, 86399);

  // A text of 300 characters through a handle: the package's handle stays its own.
  const std::string longText(300, 'q');
  // A length byte can state at most 255, so 300 characters need a handle.
  Handle mine = AllocHandle(int32_t(longText.size()));
  std::memcpy(*mine, longText.data(), longText.size());
  b = Block("vLongText");
  b.handle = mine;
  Send(EX_DIALOG_TEXT_SET_FROM_HANDLE, b);
  // Freed before the variable is read back, so the text compared below must come from a copy the
  // variable owns. The handle answered by the read is in turn freed by this test.
  FreeHandle(mine);
  Handle copy = static_cast<Handle>(Send(EX_DIALOG_OBJECT_HANDLE_GET, Block("vLongText")).handle);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(*copy), size_t(HandleByteSize(copy))), longText);
  FreeHandle(copy);

  // A value record both ways.
  TaggedValue in;
  MakeLongintValue(&in, 77);
  b = Block("vRecord");
  // For the value codes the handle field carries the address of a TaggedValue, not a memory
  // handle.
  b.handle = &in;
  Send(EX_DIALOG_OBJECT_VALUE_SET, b);
  TaggedValue out;
  // Gives the record a valid, empty state before the host writes to it, so the tag checked below
  // has to come from the read.
  MakeUndefinedValue(&out);
  b = Block("vRecord");
  b.handle = &out;
  Send(EX_DIALOG_OBJECT_VALUE_GET, b);
  EXPECT_EQ(out.tag, kTagLongint);
  EXPECT_EQ(ValueAsNumber(&out), 77);
  ClearValue(&out);

  b = Block("vDate");  // a date read as a real is 0, not its bytes
  EXPECT_EQ(Send(EX_DIALOG_REAL_GET, b).value.real, 0);

  b = Block();
  b.long1 = dialog_;
  EXPECT_EQ(Send(EX_DIALOG_CLOSE, b).error, 0);
  EXPECT_EQ(Send(EX_DIALOG_LONG_GET, Block("vLong")).error, kHostCodeNotServed);  // freed: no longer a dialog
}

TEST_F(DialogRecordEntries, ArraysByVariableNameAppendReadAndFind) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  Send(EX_DIALOG_TEXT_ARRAY_NEW, Block("aTexts"));
  for (const char* t : {"alpha", "beta", "gamma"}) {
    EntryParamBlock b = Block("aTexts");
    b.long2 = -1;  // appends
    PutText(b.text, t);
    Send(EX_DIALOG_ARRAY_TEXT_SET, b);
  }
  EXPECT_EQ(Send(EX_DIALOG_ARRAY_SIZE, Block("aTexts")).long2, 3);
  EntryParamBlock b = Block("aTexts");
  // Elements count from 1, so 2 is "beta".
  b.long2 = 2;
  EXPECT_EQ(TextOf(Send(EX_DIALOG_ARRAY_TEXT_GET, b).text), "beta");
  b = Block("aTexts");
  // For a search, long2 is the element to start at on the way in and the element found on the way
  // out: from 1, "gamma" is found at 3.
  b.long2 = 1;
  PutText(b.text, "gamma");
  EXPECT_EQ(Send(EX_DIALOG_ARRAY_FIND_TEXT, b).long2, 3);

  Send(EX_DIALOG_LONG_ARRAY_NEW, Block("aLongs"));
  for (int32_t n : {5, 7, 5}) {
    b = Block("aLongs");
    b.long2 = -1;
    // An element's number travels in long3, because long2 holds its position. The search further
    // down takes its number in objectValue instead.
    b.long3 = n;
    Send(EX_DIALOG_ARRAY_NUMBER_SET, b);
  }
  b = Block("aLongs");
  b.long2 = 2;
  EXPECT_EQ(Send(EX_DIALOG_ARRAY_NUMBER_GET, b).long3, 7);
  struct Find {
    int32_t number;
    int32_t from;
    int32_t found;
  } finds[] = {{5, 1, 1}, {5, 2, 3}, {7, 1, 2}, {9, 1, -1}};
  for (const Find& f : finds) {
    b = Block("aLongs");
    b.objectValue = f.number;
    b.long2 = f.from;
    EXPECT_EQ(Send(EX_DIALOG_ARRAY_FIND_NUMBER, b).long2, f.found) << f.number << " from " << f.from;
  }

  Send(EX_DIALOG_REAL_ARRAY_NEW, Block("aReals"));
  // The second value is far outside single precision, which ends near 3.4e38, so the elements must
  // be kept as doubles.
  for (double x : {0.25, -1e300}) {
    b = Block("aReals");
    b.long2 = -1;
    b.value.real = x;
    Send(EX_DIALOG_ARRAY_REAL_SET, b);
  }
  b = Block("aReals");
  b.long2 = 2;
  EXPECT_EQ(Send(EX_DIALOG_ARRAY_REAL_GET, b).value.real, -1e300);
  b = Block("aReals");
  b.value.real = -1e300;
  b.long2 = 1;
  EXPECT_EQ(Send(EX_DIALOG_ARRAY_FIND_REAL, b).long2, 2);
  // A name that holds no array answers -1, which keeps it apart from an array with no elements.
  b = Block("vNotArray");
  EXPECT_EQ(Send(EX_DIALOG_ARRAY_SIZE, b).long2, -1);
  b = Block();
  Send(EX_DIALOG_CLOSE, b);
}

TEST_F(DialogRecordEntries, ANameWithoutItsTerminatorIsRefusedAndChangesNothing) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  // A known value is stored first, so the read after the refusals can show that none of them
  // changed it.
  EntryParamBlock b = Block("vLong");
  b.objectValue = 5;
  Send(EX_DIALOG_LONG_SET, b);
  for (int16_t code : {EX_DIALOG_LONG_SET, EX_DIALOG_TEXT_SET, EX_DIALOG_ARRAY_TEXT_SET,
           EX_DIALOG_OBJECT_ACTIVATE}) {
    b = Block();
    std::memset(b.text2, 'v', sizeof b.text2);  // 82 characters, no terminator
    b.objectValue = 9;
    PutText(b.text, "x");
    EXPECT_EQ(Send(code, b).error, qzerr::kParam) << code;
  }
  EXPECT_EQ(Send(EX_DIALOG_LONG_GET, Block("vLong")).objectValue, 5);
  // 81 characters and the terminator are taken.
  b = Block(std::string(81, 'w').c_str());
  b.objectValue = 6;
  EXPECT_EQ(Send(EX_DIALOG_LONG_SET, b).error, 0);
  // A form name without its terminator opens nothing.
  b = Block();
  b.long1 = 0;
  // Ninety letters with no zero among them are enough for the form's name to be refused.
  std::memset(b.text, 'P', 90);
  EXPECT_EQ(Send(EX_DIALOG_OPEN, b).error, qzerr::kParam);
  EXPECT_EQ(b.long1, 0);
  // A title whose length runs past its field opens nothing either.
  b = Block();
  b.long1 = 0;
  std::memcpy(b.text, "PackDialog", 11);
  // The title shares text2 with the names but starts with a length byte. That leaves 81 bytes for
  // characters, so a length of 82 would reach one byte past the field.
  b.text2[0] = 82;
  b = Send(EX_DIALOG_OPEN, b);
  EXPECT_EQ(b.error, qzerr::kParam);
  EXPECT_EQ(b.long1, 0);
  Send(EX_DIALOG_CLOSE, Block());
}

TEST_F(DialogRecordEntries, TheModalLoopReportsHitsThenTheEndAndHowItEnded) {
  struct Case {
    const char* keys;
    uint8_t cancelled;
  } cases[] = {{"a", 0}, {"c", 1}};
  // Each round opens its own dialog, because ending and closing one frees it. "a" ends the loop
  // accepted, "c" cancelled.
  for (const Case& c : cases) {
    dialog_ = OpenPackDialog();
    ASSERT_NE(dialog_, 0);
    // The key is queued before the call, since the loop takes its events inside it. The first call
    // returns on the hit with the dialog still open, and the second carries on from there to the
    // end.
    Keys("h");
    EntryParamBlock b = Send(EX_DIALOG_MODAL, Block());
    EXPECT_EQ(b.error, 0);
    EXPECT_EQ(TextOf(b.text2), "bOther");
    EXPECT_EQ(b.flag2, 0);  // a hit, not the end
    Keys(c.keys);
    b = Send(EX_DIALOG_MODAL, Block());
    EXPECT_EQ(b.flag2, 1) << c.keys;
    EXPECT_EQ(b.flag, c.cancelled) << c.keys;
    EXPECT_EQ(Send(EX_DIALOG_CLOSE, Block()).error, 0);
    EXPECT_EQ(Send(EX_DIALOG_MODAL, Block()).error, kHostCodeNotServed);  // closed and freed
  }
  // A form the resources do not hold opens nothing: 0 at +272.
  EXPECT_EQ(OpenPackDialog("NoSuchForm"), 0);
}

}  // namespace

namespace {

TEST_F(DialogRecordEntries, WindowLimitsResizeFlagsAndTheVariableContext) {
  EntryParamBlock b = Block();
  b.long1 = 0;
  // The nines make sure the zeros are written by the host: left alone, the sum below would be 27.
  b.long2 = b.long3 = b.long4 = 9;
  b = Send(EX_DIALOG_SIZE_LIMITS, b);  // no dialog: no limits
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.long1 + b.long2 + b.long3 + b.long4, 0);
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  auto* d = reinterpret_cast<DialogRecord*>(dialog_);
  // Four different numbers, so a mix-up of width and height or of least and greatest would show in
  // the answers.
  d->minWidth = 100;
  d->maxWidth = 400;
  d->minHeight = 50;
  d->maxHeight = 300;
  b = Send(EX_DIALOG_SIZE_LIMITS, Block());
  EXPECT_EQ(b.long1, 100);
  EXPECT_EQ(b.long2, 400);
  EXPECT_EQ(b.long3, 50);
  EXPECT_EQ(b.long4, 300);
  b = Block();
  b.long2 = 1;
  // Sending leaves `b` unchanged, so only long2 has to be altered for the second code.
  Send(EX_DIALOG_RESIZE_H, b);
  b.long2 = 0;
  Send(EX_DIALOG_RESIZE_V, b);
  EXPECT_EQ(d->resizableWidth, 1);
  EXPECT_EQ(d->resizableHeight, 0);

  // Inside the context the package's variable reads see the dialog's.
  b = Block("vInside");
  b.objectValue = 42;
  Send(EX_DIALOG_LONG_SET, b);
  // Entering answers a context record in long2, and leaving demands that same record back.
  b = Send(EX_DIALOG_CONTEXT_ENTER, Block());
  ASSERT_EQ(b.error, 0);
  const intptr_t context = b.long2;
  ASSERT_NE(context, 0);
  TaggedValue v;
  MakeUndefinedValue(&v);
  // This read names no dialog. It finds 42 only because entering made the dialog's variables the
  // current ones.
  GetProcessVariable(reinterpret_cast<ConstStringPtr>("\x07" "vInside"), &v);
  EXPECT_EQ(ValueAsNumber(&v), 42);
  b = Block();
  // A near miss, eight bytes on, must be refused without leaving the context; the real record is
  // accepted straight after.
  b.long2 = context + 8;  // not a record 215 handed out
  EXPECT_EQ(Send(EX_DIALOG_CONTEXT_LEAVE, b).error, qzerr::kParam);
  b.long2 = context;
  EXPECT_EQ(Send(EX_DIALOG_CONTEXT_LEAVE, b).error, 0);
  EXPECT_EQ(Send(EX_DIALOG_CONTEXT_LEAVE, b).error, qzerr::kParam);  // taken back already

  // Closed while still entered: the process gets its own variables back.
  ASSERT_EQ(Send(EX_DIALOG_CONTEXT_ENTER, Block()).error, 0);
  Send(EX_DIALOG_CLOSE, Block());
  // The value still has the longint tag from the first read. Without this reset, a read that wrote
  // nothing would look as if the dialog's variable were still visible.
  MakeUndefinedValue(&v);
  GetProcessVariable(reinterpret_cast<ConstStringPtr>("\x07" "vInside"), &v);
  EXPECT_NE(v.tag, kTagLongint);
}

TEST_F(DialogRecordEntries, OneEventThroughTheFilteredCodeReportsTheHitAndTheEnd) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  // The same two keys as in the modal loop, but each is handed in as one event, so nothing is
  // queued. "h" gives a hit and leaves the dialog running; "a" ends it and leaves the hit's name
  // empty.
  struct Case {
    char key;
    const char* hit;
    uint8_t ended;
  } cases[] = {{'h', "bOther", 0}, {'a', "", 1}};
  for (const Case& c : cases) {
    EventRecord event{};
    event.kind = kKeyDown;
    event.message = KeyMessage(uint8_t(c.key), 0);
    EntryParamBlock b = Block();
    // The event is passed by address and has to live through the call.
    b.long3 = reinterpret_cast<intptr_t>(&event);
    b = Send(EX_DIALOG_EVENT_FILTERED, b);
    EXPECT_EQ(b.error, 0) << c.key;
    EXPECT_EQ(b.objectValue, 1) << c.key;
    EXPECT_EQ(TextOf(b.text2), c.hit) << c.key;
    EXPECT_EQ(b.flag2, c.ended) << c.key;
    // The flag is 0 for both keys, even though "a" ends the dialog. Whether it has ended is told
    // by flag2 alone.
    EXPECT_EQ(b.flag, 0) << c.key;
  }
  EntryParamBlock b = Block();  // no event record
  EXPECT_EQ(Send(EX_DIALOG_EVENT_FILTERED, b).error, qzerr::kParam);
  Send(EX_DIALOG_CLOSE, Block());
}

TEST_F(DialogRecordEntries, TheStandardBoxesNeedTheirMessageAndARequestWithoutItsFormIsNotAccepted) {
  for (int16_t code : {EX_ALERT, EX_CONFIRM, EX_REQUEST}) {
    EntryParamBlock b = Block();
    // The message is passed by address in long1, and 0 means there is none.
    b.long1 = 0;
    EXPECT_EQ(Send(code, b).error, qzerr::kParam) << code;
  }
  // An answer already filled in, whose length of 2 must survive a request that could not be shown.
  Str255 answer = {2, 'o', 'k'};
  EntryParamBlock b = Block();
  b.long1 = reinterpret_cast<intptr_t>("\x04" "Why?");
  b.long2 = reinterpret_cast<intptr_t>(answer);
  // Neither 0 nor 1, so the 0 read back has to be the host's own answer.
  b.flag = 9;
  b = Send(EX_REQUEST, b);  // "Ask2" is not among the test's forms
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.flag, 0);
  EXPECT_EQ(answer[0], 2);
}

}  // namespace

namespace {

TEST_F(DialogRecordEntries, StringArraysHoldEightyCharactersAndATextElementIsReadAsMuch) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  // Longer than 80 characters yet within the 255 a length byte allows, so a cut seen below is the
  // array codes' doing.
  const std::string longText(120, 'x');
  // Both kinds of array go through the same steps under one name, and both must give back 80 of
  // the 120 characters.
  for (int16_t maker : {EX_DIALOG_STRING_ARRAY_NEW, EX_DIALOG_TEXT_ARRAY_NEW}) {
    EntryParamBlock b = Block("aStrings");
    b.long2 = 0;  // whatever +276 holds, the strings have 80 characters
    Send(maker, b);
    b = Block("aStrings");
    b.long2 = -1;
    PutText(b.text, longText);
    Send(EX_DIALOG_ARRAY_TEXT_SET, b);
    b = Block("aStrings");
    b.long2 = 1;
    EXPECT_EQ(TextOf(Send(EX_DIALOG_ARRAY_TEXT_GET, b).text), std::string(80, 'x')) << maker;
  }
  Send(EX_DIALOG_CLOSE, Block());
}

TEST_F(DialogRecordEntries, RedrawingAnObjectMarksItsRectangleForTheNextUpdate) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  auto* d = reinterpret_cast<DialogRecord*>(dialog_);
  // The next call takes a rectangle but no window, so it works on the port made current here.
  SetCurrentPort(&d->window->port);
  ValidateRectArea(&d->window->port.portRect);
  // A newly opened window may still be waiting to be drawn. Its update region has to be empty
  // first, or the later bounds would not be those of the redrawn object alone.
  ASSERT_TRUE(EmptyRegion(d->window->updateRgn));
  EXPECT_EQ(Send(EX_DIALOG_OBJECT_REDRAW, Block("bOK")).error, 0);
  ASSERT_FALSE(EmptyRegion(d->window->updateRgn));
  Rect object, dirty, content;
  DlgGetObjectRect(d, "bOK", &object);
  // The region is in screen coordinates while the object's rectangle is relative to the window, so
  // the window's corner is subtracted. With the window's left edge at 100, an object at 10 is
  // marked from 110, and 110 - 100 = 10. The width needs no such shift.
  RegionBounds(d->window->updateRgn, &dirty);  // global
  GetPortGlobalRect(&d->window->port, &content);
  EXPECT_EQ(dirty.left - content.left, object.left);
  EXPECT_EQ(dirty.top - content.top, object.top);
  EXPECT_EQ(dirty.right - dirty.left, object.right - object.left);
  Send(EX_DIALOG_CLOSE, Block());
}

}  // namespace

namespace {

TEST_F(DialogRecordEntries, TheWindowOfADialogTakesTheSizeAsked) {
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  auto* d = reinterpret_cast<DialogRecord*>(dialog_);
  EntryParamBlock b = Block();
  // Width in long2, height in long3. Both differ from the form's 200 by 100, so neither check can
  // pass without a change of size.
  b.long2 = 300;
  b.long3 = 160;
  EXPECT_EQ(Send(EX_DIALOG_WINDOW_RESIZE, b).error, 0);
  EXPECT_EQ(d->window->port.portRect.right - d->window->port.portRect.left, 300);
  EXPECT_EQ(d->window->port.portRect.bottom - d->window->port.portRect.top, 160);
  Send(EX_DIALOG_CLOSE, Block());
}

}  // namespace

namespace {

TEST_F(DialogRecordEntries, AModelessDialogsWindowJoinsTheProcessWindowsWithTheKindGiven) {
  // Static because the lambda below captures nothing and can still reach it. It outlives the test,
  // so it is cleared before use.
  static std::vector<std::pair<WindowPtr, int32_t>> registered;
  registered.clear();
  // Starts from a copy of the services in force and replaces one entry, so everything else the
  // opening needs goes on working.
  CommandShellServices shell = CommandShell();
  shell.registerWindow = [](WindowRecord* w, int32_t kind) { registered.emplace_back(w, kind); };
  InstallCommandShellServices(&shell);
  dialog_ = OpenPackDialog();
  ASSERT_NE(dialog_, 0);
  auto* d = reinterpret_cast<DialogRecord*>(dialog_);
  EntryParamBlock b = Block();
  // The plus sign turns the lambda into a plain function pointer, the only form of it that can be
  // cast to an integer for the block.
  b.long2 = reinterpret_cast<intptr_t>(+[](DialogRecord*, EventRecord*) { return false; });
  b.long3 = 722;
  EXPECT_EQ(Send(EX_DIALOG_MODELESS_OPEN, b).error, 0);
  EXPECT_EQ(ModelessDialogs, d);
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].first, d->window);
  EXPECT_EQ(registered[0].second, 722);
  // This takes the dialog off the modeless list, but the record must still be closed with its own
  // code afterwards.
  Send(EX_DIALOG_MODELESS_CLOSE, Block());
  EXPECT_EQ(ModelessDialogs, nullptr);
  Send(EX_DIALOG_CLOSE, Block());
  // Installs the command services anew, so windows registered by later tests do not end up in this
  // test's list.
  InstallCommandServices();
}

}  // namespace
