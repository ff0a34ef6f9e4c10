/*
 * Runs the object calls of a dialog against a fake host that records each call's code and
 * parameter block. A reply set in host_.answers under a code fills the block in the host's place;
 * sent codes are listed as negative numbers, while replies and LastBlock use the positive ones.
 * Most tests call the dialog while it is closed and compare the codes sent. The others fill the
 * script and run DoModal, because batching, hits and the disposal of lists depend on the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vreal.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/dialog_fixture.h"

namespace {

using Codes = std::vector<int16_t>;

// The object name travels as a zero-terminated string, whereas the text next to it in the block
// starts with a length byte; mixing up the two readers would give garbage.
std::string CName(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }
std::string ObjectsPText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class VDialQZObjectsTest : public DialogTest {
 protected:
  void SetUp() override {
    // The base goes first on the way in and last on the way out, so the dialog is created and
    // deleted while the fixture's host is set up.
    DialogTest::SetUp();
    dialog_ = new TestDialog(nullptr, &log);
  }
  void TearDown() override {
    delete dialog_;
    DialogTest::TearDown();
  }
  // Runs `body` while the dialog is open (inside its loading), and answers
  // the codes it sent.
  Codes WhileOpen(const std::function<void(VDialQZ*)>& body) {
    size_t start = 0;
    Codes sent;
    dialog_->onLoad = [&](TestDialog* d) {
      start = host_.calls.size();
      body(d);
      sent = CodesFrom(start);
    };
    script = {{"", 1, 1}};
    dialog_->DoModal(0);
    dialog_->onLoad = nullptr;
    return sent;
  }
  // Calls the dialog without DoModal and answers the codes sent by that call alone, because calls
  // recorded earlier are skipped by their count.
  Codes Closed(const std::function<void(VDialQZ*)>& body) {
    size_t start = host_.calls.size();
    body(dialog_);
    return CodesFrom(start);
  }

  TestDialog* dialog_ = nullptr;
};

// While the dialog is open, the first setter sends 226 ahead of its own code and the setters after
// it do not. The next loop turn closes the batch with 227, 203 and 234, so three setters cost one
// redraw, and a setter made during a hit starts a new batch.
TEST_F(VDialQZObjectsTest, SettersOnAnOpenDialogAreDrawnOnceAtTheNextLoopTurn) {
  size_t loadEnd = 0;
  dialog_->onLoad = [&](TestDialog* d) {
    (void)d->SetObjectLong("a", 1);
    (void)d->SetObjectReal("b", 2.5);
    (void)d->EnableObject("c", false);
    // Marks where loading ended. It is a count of host calls and is used as an index into the sent
    // codes, so it relies on one code per recorded call.
    loadEnd = host_.calls.size();
  };
  // The first step is a hit on "x", which runs onHit and sets one more value; the second step ends
  // the loop.
  script = {{"x", 0, 0}, {"", 1, 1}};
  dialog_->onHit = [](TestDialog* d, const std::string&) { (void)d->SetObjectLong("a", 2); };
  dialog_->DoModal(0);
  Codes codes = host_.SentCodes();
  // The + 1 steps past -262 itself, so the comparison starts with what the loading sent.
  auto at = std::find(codes.begin(), codes.end(), -262) + 1;
  EXPECT_EQ(Codes(at, codes.begin() + int32_t(loadEnd)), (Codes{-226, -208, -210, -204}));
  EXPECT_EQ(Codes(codes.begin() + int32_t(loadEnd), codes.end()),
            (Codes{-227, -203, -234, -226, -208, -227, -203, -234, -363}));
  // A closed dialog sends no batch.
  EXPECT_EQ(Closed([](VDialQZ* d) { (void)d->SetObjectLong("a", 3); }), (Codes{-208}));
}

TEST_F(VDialQZObjectsTest, SettersSendTheirFields) {
  Text text("Hello");
  VDate date;
  date.SetDate(VDateRecord{17, 12, 2026});
  VReal real(1.5);
  Rect rect{1, 2, 3, 4};
  // Sent by address, not copied into the block: the checks compare the pointer, so the array has
  // to outlive the calls.
  const uint8_t types[] = {2, 4, 0};
  struct Case {
    const char* what;
    int16_t code;
    std::function<void(VDialQZ*)> call;
    std::function<void(const EntryParamBlock*)> check;
  };
  // Each row pairs a call with the code it must send and the block fields it must fill. The typed
  // setter picks its code from the value: 253 for a real, 252 for a date. A real turned into a
  // long loses its fraction, 1.5 becoming 1, and the text flag is sent as 1 when the argument is
  // false.
  const Case cases[] = {
      {"long", 208, [](VDialQZ* d) { (void)d->SetObjectLong("n", -5); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->objectValue, -5); }},
      {"real", 210, [](VDialQZ* d) { (void)d->SetObjectReal("n", 0.25); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->value.real, 0.25); }},
      {"typed real", 253, [&](VDialQZ* d) { (void)d->SetObjectTypedValue("n", 1, 1, &real); },
       [](const EntryParamBlock* b) {
         EXPECT_EQ(b->long2, 1);
         EXPECT_EQ(b->value.real, 1.5);
       }},
      {"typed date", 252, [&](VDialQZ* d) { (void)d->SetObjectTypedValue("n", 0, 4, &date); },
       [](const EntryParamBlock* b) {
         EXPECT_EQ(b->long2, 4);
         int16_t year;
         // The year is a 16-bit number at byte 4 of the date, copied out so that the read does not
         // depend on alignment; the day is the byte at 0.
         std::memcpy(&year, b->date + 4, 2);
         EXPECT_EQ(year, 2026);
       }},
      {"date", 230, [&](VDialQZ* d) { (void)d->SetObjectDate("n", &date); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->date[0], 17); }},
      {"text", 212, [&](VDialQZ* d) { (void)d->SetObjectText("n", &text); },
       [](const EntryParamBlock* b) { EXPECT_EQ(ObjectsPText(b->text), "Hello"); }},
      {"empty text", 212, [](VDialQZ* d) { (void)d->SetObjectEmptyText("n"); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->text[0], 0); }},
      {"item text", 229, [&](VDialQZ* d) { (void)d->SetObjectItemText("n", 3, &text); },
       [](const EntryParamBlock* b) {
         EXPECT_EQ(b->long2, 3);
         EXPECT_EQ(ObjectsPText(b->text), "Hello");
       }},
      {"text of 80", 329, [&](VDialQZ* d) { (void)d->StoreObjectText80("n", &text); },
       [](const EntryParamBlock* b) { EXPECT_EQ(ObjectsPText(b->text), "Hello"); }},
      {"text flag", 340, [&](VDialQZ* d) { (void)d->SetObjectTextFlag("n", false, &text); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->flag, 1); }},
      {"rect", 393, [&](VDialQZ* d) { (void)d->SetObjectRect("n", &rect); },
       [](const EntryParamBlock* b) { EXPECT_NE(b->long2, 0); }},
      {"flag", 251, [](VDialQZ* d) { (void)d->SetObjectFlag("n", 7); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->flag, 7); }},
      {"select", 428, [](VDialQZ* d) { (void)d->SelectObjectText("n", 2, 9); },
       [](const EntryParamBlock* b) {
         EXPECT_EQ(b->long2, 2);
         EXPECT_EQ(b->long3, 9);
       }},
      {"range sign-extended", 243, [](VDialQZ* d) { (void)d->SetArrayRange("n", -1, 4); },
       [](const EntryParamBlock* b) {
         // The start must keep its sign when it is widened; without that, -1 would arrive as a
         // large positive number.
         EXPECT_EQ(b->long2, -1);
         EXPECT_EQ(b->long3, 4);
       }},
      {"resource", 223, [](VDialQZ* d) { (void)d->FillObjectFromResource("n", 0x53545223, 300); },
       [](const EntryParamBlock* b) {
         EXPECT_EQ(b->long2, 0x53545223);
         EXPECT_EQ(b->long3, 300);
       }},
      {"field binding", 263, [](VDialQZ* d) { (void)d->BindObjectToField("n", 2, 3, 0x44, true); },
       [](const EntryParamBlock* b) {
         EXPECT_EQ(b->first, 2);
         EXPECT_EQ(b->second, 3);
         // 0x44 is a marker that is passed through and compared, never followed as a pointer.
         EXPECT_EQ(b->handle, reinterpret_cast<void*>(0x44));
         // long4 is 911 in both cases that pass true as their last argument; the list case passes
         // false and gets 0.
         EXPECT_EQ(b->long4, 911);
       }},
      {"field names by table and types", 225, [&](VDialQZ* d) { (void)d->ObjectOperation225("n", 3, types, true); },
       [&](const EntryParamBlock* b) {
         EXPECT_EQ(b->first, 3);
         EXPECT_EQ(b->long2, intptr_t(types));
         EXPECT_EQ(b->long4, 911);
       }},
      {"long from value", 338, [&](VDialQZ* d) { (void)d->ObjectLongFromValue("n", &real); },
       [](const EntryParamBlock* b) { EXPECT_EQ(b->objectValue, 1); }},
      {"attach list", 235,
       [&](VDialQZ* d) { d->AttachList("n", 0, types, 1, 2, 3, 0, false); },
       [&](const EntryParamBlock* b) {
         EXPECT_EQ(b->long2, intptr_t(types));
         // 1, 2 and 3 are distinct so that two swapped arguments would show up in the wrong
         // fields.
         EXPECT_EQ(b->flag, 1);
         EXPECT_EQ(b->second, 2);
         EXPECT_EQ(b->flag2, 3);
         EXPECT_EQ(b->long4, 0);
       }},
  };
  for (const Case& c : cases) {
    Codes codes = Closed(c.call);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(codes.empty()) << c.what;
    // Compares the last code, so a call may send others before its main one.
    EXPECT_EQ(codes.back(), -c.code) << c.what;
    const EntryParamBlock* b = LastBlock(c.code);
    // Setters address the dialog through long1 and the object through its name, whatever else they
    // send.
    EXPECT_EQ(b->long1, kRecord) << c.what;
    EXPECT_EQ(CName(b), "n") << c.what;
    c.check(b);
  }
}

TEST_F(VDialQZObjectsTest, ItemListsAndArraysAreEmptiedThenFilled) {
  std::vector<std::string> items;
  // The answers imitate a host list: 228 empties it and 229 stores a text at a position counted
  // from 1, growing the list when needed.
  host_.answers[228] = [&](EntryParamBlock*) { items.clear(); };
  host_.answers[229] = [&](EntryParamBlock* b) {
    if (size_t(b->long2) > items.size()) items.resize(size_t(b->long2));
    items[size_t(b->long2) - 1] = ObjectsPText(b->text);
  };
  Text one("one"), two("two"), three("three");
  // Four old items and three new ones: without the emptying, "stale" would remain in fourth place.
  items = {"old", "older", "oldest", "stale"};
  (void)dialog_->ClearObjectText("list");
  (void)dialog_->SetObjectItemText("list", 1, &one);
  (void)dialog_->SetObjectItemText("list", 2, &two);
  (void)dialog_->SetObjectItemText("list", 3, &three);
  EXPECT_EQ(items, (std::vector<std::string>{"one", "two", "three"}));

  // The list holds pointers to the texts above. It is in reverse order and shorter than the three
  // items present, so both the order and the emptying are tested.
  VChainListOf<VString*> list;
  list.Append(&two);
  list.Append(&one);
  (void)dialog_->FillObjectItems("list", &list);
  EXPECT_EQ(items, (std::vector<std::string>{"two", "one"}));

  std::vector<std::string> texts;
  host_.answers[331] = [&](EntryParamBlock*) { texts.clear(); };
  host_.answers[332] = [&](EntryParamBlock* b) {
    // Array elements come through a handle instead of the block's text field. The bytes are copied
    // during the call, with the length taken from the handle's size.
    Handle h = static_cast<Handle>(b->handle);
    texts.emplace_back(*h, size_t(HandleByteSize(h)));
  };
  (void)dialog_->FillObjectTextArray("texts", &list);
  EXPECT_EQ(texts, (std::vector<std::string>{"two", "one"}));

  VLongArray longs;
  longs.SetCount(2, true);
  longs.SetLong(10, 1);
  longs.SetLong(-20, 2);
  // One 239 empties the array, then one 240 goes out per element with the index in long2 and the
  // number in long3.
  EXPECT_EQ(Closed([&](VDialQZ* d) { (void)d->FillObjectArrayLongs("arr", &longs); }), (Codes{-239, -240, -240}));
  EXPECT_EQ(LastBlock(240)->long2, 2);
  EXPECT_EQ(LastBlock(240)->long3, -20);
}

// A setter answers what the host answered; a fill whose emptying or whose
// item the host refuses stops there and answers the refusal, so an object
// it could not empty is not filled on top of its old items.
TEST_F(VDialQZObjectsTest, ARefusedSetterOrFillAnswersTheHostsError) {
  constexpr OSErr kRefused = -108;
  // Shared by reference with the answers below, so one set of answers serves each case and the
  // loop just changes which code fails, and at which item.
  int16_t refused = 0;
  int32_t refusedItem = 0;  // 0: every call of the refused code
  for (int16_t code : {208, 212, 228, 229, 239, 240, 331, 332})
    host_.answers[code] = [&, code](EntryParamBlock* b) {
      // long2 holds the item's position counted from 1, so a refusedItem of 2 lets the first item
      // pass and fails the second.
      if (code == refused && (refusedItem == 0 || b->long2 == refusedItem)) b->error = kRefused;
    };
  Text one("one"), two("two");
  VChainListOf<VString*> list;
  list.Append(&one);
  list.Append(&two);
  VLongArray longs;
  longs.SetCount(2, true);
  const auto items = [&](VDialQZ* d) { return d->FillObjectItems("n", &list); };
  const auto texts = [&](VDialQZ* d) { return d->FillObjectTextArray("n", &list); };
  const auto numbers = [&](VDialQZ* d) { return d->FillObjectArrayLongs("n", &longs); };
  struct Case {
    const char* name;
    int16_t refused;
    int32_t item;
    std::function<OSErr(VDialQZ*)> call;
    OSErr answer;
    Codes sent;
  } cases[] = {
      {"long", 208, 0, [](VDialQZ* d) { return d->SetObjectLong("n", 1); }, kRefused, {-208}},
      {"text", 212, 0, [&](VDialQZ* d) { return d->SetObjectText("n", &one); }, kRefused, {-212}},
      {"long taken", 0, 0, [](VDialQZ* d) { return d->SetObjectLong("n", 1); }, 0, {-208}},
      {"items: emptying", 228, 0, items, kRefused, {-228}},
      {"items: second", 229, 2, items, kRefused, {-228, -229, -229}},
      {"items: taken", 0, 0, items, 0, {-228, -229, -229}},
      {"text array: emptying", 331, 0, texts, kRefused, {-331}},
      {"text array: first", 332, 1, texts, kRefused, {-331, -332}},
      {"numbers: emptying", 239, 0, numbers, kRefused, {-239}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refused = c.refused;
    refusedItem = c.item;
    // 1 is neither success nor the refusal, so a call that never stored its answer would be
    // noticed.
    OSErr answer = 1;
    EXPECT_EQ(Closed([&](VDialQZ* d) { answer = c.call(d); }), c.sent);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(VDialQZObjectsTest, GettersReadTheirFieldsAndFailSafely) {
  host_.answers[207] = [](EntryParamBlock* b) { b->objectValue = 42; };
  host_.answers[242] = [](EntryParamBlock* b) { b->long2 = 5; };
  host_.answers[211] = [](EntryParamBlock* b) { PutP(b->text, "typed"); };
  // The answer depends on the index sent, so reading 30 back proves that index 3 reached the host.
  host_.answers[219] = [](EntryParamBlock* b) { b->long3 = b->long2 * 10; };
  host_.answers[309] = [](EntryParamBlock* b) { b->handle = HandleOf("from handle"); };
  host_.answers[238] = [](EntryParamBlock* b) {
    b->first = 4;
    b->second = 6;
    b->handle = reinterpret_cast<void*>(0x99);
  };
  // Here the caller supplies the handle and the host resizes it to fit. The bytes are written
  // through *h after the resize, which may move the block.
  host_.answers[333] = [](EntryParamBlock* b) {
    Handle h = static_cast<Handle>(b->handle);
    ResizeHandle(h, 4);
    std::memcpy(*h, "elem", 4);
  };
  EXPECT_EQ(dialog_->GetObjectLong("n"), 42);
  Text element;
  dialog_->GetTextArrayElement("n", 2, &element);
  EXPECT_EQ(Ascii(element), "elem");
  EXPECT_EQ(LastBlock(333)->long2, 2);
  EXPECT_EQ(dialog_->GetListObjectValue("n"), 5);
  EXPECT_EQ(dialog_->GetObjectArrayLong("n", 3), 30);
  // Holds old text on purpose: the getter has to replace it, not append to it.
  Text text("previous");
  dialog_->GetObjectText("n", &text);
  EXPECT_EQ(Ascii(text), "typed");
  dialog_->GetObjectTextHandle("n", &text);
  EXPECT_EQ(Ascii(text), "from handle");
  int16_t table = 0, field = 0;
  intptr_t object = 0;
  dialog_->GetObjectField("n", &table, &field, &object, false);
  EXPECT_EQ(table, 4);
  EXPECT_EQ(field, 6);
  EXPECT_EQ(object, 0x99);

  // From here the host leaves these blocks as they were sent, so the getters must answer from
  // their own defaults and not from the earlier results.
  for (int16_t code : {207, 242, 211, 219, 309, 238, 333}) host_.answers.erase(code);
  // Measured after the successful round, so the comparison below covers the handle made for the
  // unanswered 333 call and nothing older.
  int64_t inUse = MemoryInUse();
  dialog_->GetTextArrayElement("n", 2, &element);
  EXPECT_EQ(Ascii(element), "");
  EXPECT_EQ(MemoryInUse(), inUse);
  EXPECT_EQ(dialog_->GetObjectLong("n"), 0);
  // A list without an answer gives -1, while the plain long getters give 0; callers cannot use one
  // test for both.
  EXPECT_EQ(dialog_->GetListObjectValue("n"), -1);
  EXPECT_EQ(dialog_->GetObjectArrayLong("n", 3), 0);
  dialog_->GetObjectText("n", &text);
  EXPECT_EQ(Ascii(text), "");
  Text kept("kept");
  dialog_->GetObjectTextHandle("n", &kept);
  // An unanswered getter empties the caller's text instead of leaving the former content, which
  // could pass for the object's text.
  EXPECT_EQ(Ascii(kept), "");
  dialog_->GetObjectField("n", &table, &field, &object, false);
  EXPECT_EQ(table, 0);
  EXPECT_EQ(object, 0);
  EXPECT_EQ(dialog_->GetObjectValue("n"), nullptr);
}

TEST_F(VDialQZObjectsTest, ValuesAndPicturesTravelInTheHostForms) {
  host_.answers[205] = [](EntryParamBlock* b) {
    // The block carries a pointer to a record owned by the caller. The host fills in tag and
    // number, and the dialog turns the record into a value.
    auto* record = static_cast<TaggedValue*>(b->handle);
    record->tag = kTagLongint;
    SetValueLongint(record, 70000);
  };
  std::unique_ptr<VValue> value(dialog_->GetObjectValue("n"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetValueKind(), kValueKindLong);
  EXPECT_EQ(value->GetLong(), 70000);
  // The host still answers with a long, and a value of the wrong kind gives null rather than a
  // converted picture.
  EXPECT_EQ(dialog_->GetObjectPicture("n"), nullptr);  // a long is no picture

  std::string received;
  host_.answers[213] = [&](EntryParamBlock* b) {
    Handle h = static_cast<Handle>(b->handle);
    // Copied while the call runs, because the handle may be gone once the setter returns.
    received = h ? std::string(*h, size_t(HandleByteSize(h))) : "null";
  };
  Handle mine = HandleOf("PIC");
  (void)dialog_->SetObjectValue("n", mine);
  // The host receives the 3 bytes plus 6 zero bytes, 9 in all. The explicit length is needed
  // because a plain literal would end at the first zero.
  EXPECT_EQ(received, std::string("PIC\0\0\0\0\0\0", 9));
  // The setter leaves the handle with its caller, so the test frees it.
  FreeHandle(mine);

  ClipboardClear();
  received = "untouched";
  (void)dialog_->SetObjectPictureFromClipboard("n");
  // With nothing on the clipboard no picture is sent, so the object keeps what it shows instead of
  // being cleared.
  EXPECT_EQ(received, "untouched");
  ClipboardPutData(0x50494354, "CLIP", 4);
  (void)dialog_->SetObjectPictureFromClipboard("n");
  EXPECT_EQ(received, std::string("CLIP\0\0\0\0\0\0", 10));

  VPICTPicture empty;
  received = "untouched";
  // A picture without data is skipped before the host is called, hence no code at all.
  EXPECT_EQ(Closed([&](VDialQZ* d) { (void)d->SetObjectPicture("n", &empty); }), Codes{});
  VPICTPicture picture(HandleOf("PICTDATA"), true);
  (void)dialog_->SetObjectPicture("n", &picture);
  // 8 bytes of picture and 6 zero bytes make 14, the same form as for the other two ways of
  // setting a picture.
  EXPECT_EQ(received, std::string("PICTDATA\0\0\0\0\0\0", 14));
}

TEST_F(VDialQZObjectsTest, RoutinesListsAndTheDialogsEnd) {
  (void)dialog_->SetObjectRoutine("area", nullptr, 0);
  // Without a routine the dialog's own AreaCallback is installed and long2 stays 0. With a nonzero
  // last argument that number travels in objectValue and long2 becomes 6642.
  EXPECT_EQ(LastBlock(221)->handle, reinterpret_cast<void*>(&VDialQZ::AreaCallback));
  EXPECT_EQ(LastBlock(221)->long2, 0);
  (void)dialog_->SetObjectRoutine("area", nullptr, 0x55);
  EXPECT_EQ(LastBlock(221)->long2, 6642);
  EXPECT_EQ(LastBlock(221)->objectValue, 0x55);

  // The first attach has nothing to undo. The second, on the same object, must detach with 236
  // before it sends 235 again, so the dialog has to remember which objects have a list.
  EXPECT_EQ(Closed([](VDialQZ* d) { d->AttachList("fields", 1, nullptr, 0, 0, 0, 1, true); }), (Codes{-235}));
  EXPECT_EQ(Closed([](VDialQZ* d) { d->AttachList("fields", 1, nullptr, 0, 0, 0, 1, true); }),
            (Codes{-236, -235}));
  // A list the host refuses is not taken for attached: nothing to detach
  // before the next attach, nothing to dispose at the end.
  host_.answers[235] = [](EntryParamBlock* b) { b->error = 1; };
  EXPECT_EQ(Closed([](VDialQZ* d) { d->AttachList("refused", 1, nullptr, 0, 0, 0, 1, true); }), (Codes{-235}));
  EXPECT_EQ(Closed([](VDialQZ* d) { d->AttachList("refused", 1, nullptr, 0, 0, 0, 1, true); }), (Codes{-235}));
  // Lets attaching succeed again; the refused object must still not be remembered by the dialog.
  host_.answers[235] = [](EntryParamBlock*) {};
  // Closing the dialog disposes the attached list once.
  size_t start = host_.calls.size();
  script = {{"", 1, 1}};
  dialog_->DoModal(0);
  Codes codes = CodesFrom(start);
  // "fields" was attached twice but is disposed once, and "refused" never. A second 236 would
  // dispose of a list that is already gone.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), -236), 1);
  EXPECT_EQ(CName(LastBlock(236)), "fields");

  // Accepting from an object hit ends the loop as accepted.
  dialog_->onHit = [](TestDialog* d, const std::string&) { d->AcceptDialog(); };
  script = {{"go", 0, 0}, {"never", 0, 0}};
  EXPECT_TRUE(dialog_->DoModal(0));
  // One step is left over: accepting during the hit on "go" ended the loop before "never" was
  // read.
  EXPECT_EQ(script.size(), 1u);
  // This call carries the record in handle and leaves long1 at 0, unlike the setters, which put it
  // in long1.
  EXPECT_EQ(LastBlock(425)->handle, reinterpret_cast<void*>(kRecord));
  EXPECT_EQ(LastBlock(425)->long1, 0);
}

// All texts share one block, and what exceeds its 20 places is dropped: of 25 texts the first 20
// arrive, in order, and no second call brings the rest.
TEST_F(VDialQZObjectsTest, TextItemsGoInOneListBlockOfAtMostTwenty) {
  std::vector<std::string> texts;
  std::vector<int16_t> marks;
  host_.answers[553] = [&](EntryParamBlock* b) {
    for (int16_t i = 0; i < b->itemCount; ++i) {
      const uint8_t* item = EntryListItem(b, i);
      int16_t words[4];
      // An item is four 16-bit words followed at byte 8 by a text with a length byte. The first
      // three words are the same for each item; the fourth is collected because it differs: 5 for
      // the first item, 0 for the second.
      std::memcpy(words, item, 8);
      EXPECT_EQ(words[0], 0);
      EXPECT_EQ(words[1], 1);
      EXPECT_EQ(words[2], -1);
      marks.push_back(words[3]);
      texts.push_back(ObjectsPText(item + 8));
    }
  };
  Text a("alpha"), b("beta");
  // The entries are pointers, so 24 of them can share one text and the first is then replaced to
  // make the order visible.
  std::vector<const VString*> many(25, &b);
  many[0] = &a;
  dialog_->SendTextItems553(false, many.data(), int32_t(many.size()));
  // Stops the test if texts are missing, because the lines below index up to 19.
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts[0], "alpha");
  EXPECT_EQ(texts[19], "beta");
  EXPECT_EQ(marks[0], 5);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(LastBlock(553)->long1, kRecord);
}

}  // namespace
