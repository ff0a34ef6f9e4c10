/*
 * Exercises the host's general services: text comparison, user names, paths, messages, tips and
 * ordered lists. The pattern is the same throughout: an answer is installed for a code, the
 * wrapper is called, and the result or the last recorded block is checked. Where no answer is
 * installed, the test fixes the value a wrapper gives on refusal. Several answers write through
 * addresses or handles carried in the block, so the fake must respect the sizes sent with them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/core/files/vfolder.h"
#include "framework/core/host/host_services.h"
#include "framework/core/host/vhost_bridge.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

using HostServicesTest = HostCallTest;

TEST_F(HostServicesTest, WildcardTextGoesSecondAndTheAnswerIsTurnedBack) {
  // The host answers 0 for a match, 1 when the first text is greater.
  host_.answers[60] = [](EntryParamBlock* b) {
    // Addresses travel in long1 and long2, lengths in long3 and long4. long1 also takes the
    // answer, so both texts are copied before it is written.
    std::string first(reinterpret_cast<const char*>(b->long1), size_t(b->long3));
    std::string second(reinterpret_cast<const char*>(b->long2), size_t(b->long4));
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test: "ab@" matches "abc".
    if (second.find('@') != std::string::npos) b->long1 = first.rfind(second.substr(0, second.find('@')), 0) == 0 ? 0 : 1;
    else b->long1 = first == second ? 0 : first > second ? 1 : 2;
  };
  const uint8_t pattern[] = "ab@";
  const uint8_t text[] = "abc";
  const uint8_t other[] = "zzz";
  EXPECT_EQ(CompareTexts(pattern, 3, text, 3), 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(host_.calls.back().block.long1), text);  // swapped
  EXPECT_EQ(CompareTexts(text, 3, pattern, 3), 0);
  // After the swap the host compares "zzz" with "ab@" and says 1. For the caller's order, pattern
  // first, that becomes -1.
  EXPECT_EQ(CompareTexts(pattern, 3, other, 3), -1);  // the host's 1, turned back
  // Nothing is swapped here; the host's 2, second text greater, is given as -1.
  EXPECT_EQ(CompareTexts(text, 3, other, 3), -1);
  EXPECT_EQ(CompareTexts(other, 3, text, 3), 1);
}

// Without the host's comparison the texts still compare: a refused call
// must not read the address it was sent as the answer.
TEST_F(HostServicesTest, RefusedComparisonFallsBackToTheBytes) {
  const uint8_t text[] = "abc";
  // A separate array with the same bytes, so that equality cannot come from comparing addresses.
  const uint8_t same[] = "abc";
  const uint8_t other[] = "abd";
  EXPECT_EQ(CompareTexts(text, 3, same, 3), 0);
  EXPECT_EQ(CompareTexts(text, 3, other, 3), -1);
  EXPECT_EQ(CompareTexts(other, 3, text, 3), 1);
  // When one text is the start of the other, the shorter one comes first.
  EXPECT_EQ(CompareTexts(text, 2, same, 3), -1);
}

TEST_F(HostServicesTest, UserNamesFromTheFirstList) {
  host_.answers[112] = [](EntryParamBlock* b) {
    // Three names in slots of 32 bytes, each with its length byte first. long1 counts the first
    // list, long2 the second, which follows it in the same handle.
    Handle names = AllocZeroedHandle(3 * 32);
    PutP(reinterpret_cast<uint8_t*>(*names), "Designer");
    PutP(reinterpret_cast<uint8_t*>(*names) + 32, "Ann");
    PutP(reinterpret_cast<uint8_t*>(*names) + 64, "Group");
    b->long1 = 2;
    b->long2 = 1;
    b->handle = names;
  };
  Text name;
  // Numbers start at 1, so 2 reads the slot at offset 32. Numbers outside 1 to 2 give the fallback
  // text.
  UserName(&name, 2);
  EXPECT_EQ(Ascii(name), "Ann");
  UserName(&name, 3);  // the second list's entry is not a user name here
  EXPECT_EQ(Ascii(name), "Unknow");
  UserName(&name, 0);
  EXPECT_EQ(Ascii(name), "Unknow");
  // Without the entry the code is refused, and even a valid number gives the fallback.
  host_.answers.erase(112);
  UserName(&name, 1);
  EXPECT_EQ(Ascii(name), "Unknow");
}

TEST_F(HostServicesTest, UnansweredQueriesGiveTheirFailureValues) {
  EXPECT_FALSE(IsServerNormal());
  // The query goes out with -1 in long1, so a refusal leaves no value there that could pass for
  // normal.
  EXPECT_EQ(host_.calls.back().block.long1, -1);
  EXPECT_FALSE(IsSuspended());
  EXPECT_EQ(HostQuery80(), 0);
  EXPECT_EQ(StructureFolder(), nullptr);
  EXPECT_EQ(LogFile(), nullptr);
  // 2 is the state that counts as normal.
  host_.answers[535] = [](EntryParamBlock* b) { b->long1 = 2; };
  EXPECT_TRUE(IsServerNormal());
}

TEST_F(HostServicesTest, PathsFromTheHost) {
  host_.answers[411] = [](EntryParamBlock* b) { PutP(b->text, "C:\\Data\\Base\\base.QZB"); };
  host_.answers[335] = [](EntryParamBlock* b) { PutP(b->text, "C:\\Program\\qz.exe"); };
  // The caller supplies the buffer: its address is in long3 and its size in long4. The ASSERTs
  // return before the copy if the request is not the expected one.
  host_.answers[115] = [](EntryParamBlock* b) {
    ASSERT_EQ(b->long2, int32_t(FourCC("PATH")));
    ASSERT_EQ(b->long4, 260);
    std::strcpy(reinterpret_cast<char*>(b->long3), "C:\\Data\\Base\\");
  };
  Text path;
  HostFileFolder(&path);
  EXPECT_EQ(Ascii(path), "C:\\Data\\Base\\");
  EXPECT_TRUE(HasBackslash(&path));
  Text plain("no slash");
  EXPECT_FALSE(HasBackslash(&plain));
  // The folder is a new object that the caller must delete.
  std::unique_ptr<VFolder> folder(StructureFolder());
  ASSERT_NE(folder, nullptr);
  folder->GetPath(&path);
  EXPECT_EQ(Ascii(path), "C:\\Data\\Base\\");
}

TEST_F(HostServicesTest, MessagesFromAnEmptyResourceItemShowNothing) {
  VResFile* file = OpenFile("texts.rsr");
  host_.answers[250] = [](EntryParamBlock* b) {
    // The message arrives as an address in long1 with the length in its first byte; the fake
    // confirms any text that is not empty.
    auto* text = reinterpret_cast<const uint8_t*>(b->long1);
    b->long2 = text[0] > 0 ? 1 : 0;
  };
  EXPECT_FALSE(ConfirmFromResource(file, 900, 1));
  // An empty item is turned down before the host is asked, so no box without a text appears.
  EXPECT_TRUE(host_.calls.empty());
  Text question("Delete?");
  EXPECT_TRUE(HostConfirm(&question));
  delete file;
}

TEST_F(HostServicesTest, RecordImagesAndTipsAsTheHostExpects) {
  host_.answers[150] = [](EntryParamBlock* b) {
    Handle image = static_cast<Handle>(b->handle);
    ASSERT_EQ(HandleByteSize(image), 4);
    EXPECT_EQ(std::memcmp(*image, "abcd", 4), 0);
    // long3 is used both ways: 5 goes in, and the field's type comes back in the same place.
    EXPECT_EQ(b->long3, 5);
    b->long3 = 2;  // the field's type
  };
  EXPECT_EQ(LogRecordFieldType(3, 4, "abcd", 4), 2);  // the sanitizer sees the copy freed
  Text tip("A tip");
  Rect frame = {10, 20, 50, 120};
  Point where = {5, 7};
  // The point is relative to the frame's corner: 10 + 5 gives 15 and 20 + 7 gives 27.
  ShowTip(&tip, frame, &where);
  const EntryParamBlock& b = host_.calls.back().block;
  EXPECT_EQ(b.long2, int32_t(FourCC("WHER")));
  EXPECT_EQ(b.long3, 15);
  EXPECT_EQ(b.long4, 27);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.text2 + 1), b.text2[0]), "A tip");
}

TEST_F(HostServicesTest, OrderListGrowsByAPair) {
  // Declared before the list, so it is destroyed after it and the list still has its memory
  // manager when it goes.
  FrameworkMemory memory;
  VOrderList order(7);
  ASSERT_NE(order.GetHandle(), nullptr);
  EXPECT_TRUE(order.AddPair(1, 2));
  EXPECT_TRUE(order.AddPair(3, 4));
  EXPECT_EQ(order.PairCount(), 2);
  // A head of 12 bytes plus two pairs of 8 bytes each, 28 in all.
  EXPECT_EQ(gMemoryMgr->GetHandleSize(order.GetHandle()), 12 + 16);
  EXPECT_EQ(ApplyOrder(order.GetHandle(), 11, 12), nullptr);  // not served
  int32_t head[2];
  std::memcpy(head, *order.GetHandle(), 8);
  // The two numbers are written into the head of the handle before the call, so they are there
  // even though the host refused.
  EXPECT_EQ(head[0], 11);
  EXPECT_EQ(head[1], 12);
}

}  // namespace
