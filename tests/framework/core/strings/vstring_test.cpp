/*
 * Exercises the string classes through their common VString interface, for text kept in fixed
 * buffers and in resizable handles, each in UTF-16, Mac and ANSI form. Tests mostly fill a string
 * with SetText and read it back with TextOf as UTF-16 or BytesOf in the string's own character
 * set. In-memory strings store a count, the text and a terminator and cut what exceeds their
 * capacity, while handle strings grow and derive their length from the handle size on attaching.
 * Character positions count from 1.
 */
#include "framework/core/strings/vstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/core/object/vmemory_mgr.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/strings/string_test_support.h"

namespace {

using VStringClasses = StringTest;

// What every class answers about itself.
TEST_F(VStringClasses, IdentityFlagsOfEveryStorageKind) {
  const struct {
    int32_t kind;
    bool unicode, ansi, mac, handle;
    int32_t charSet;
    int16_t charSize;
  } cases[] = {
      {kStorageUniInMem, true, false, false, false, kCharSetUnicode, 2},
      {kStorageUniHandle, true, false, false, true, kCharSetUnicode, 2},
      {kStorageMacInMem, false, false, true, false, kCharSetMac, 1},
      {kStorageMacHandle, false, false, true, true, kCharSetMac, 1},
      {kStorageAnsiInMem, false, true, false, false, kCharSetAnsi, 1},
      {kStorageAnsiHandle, false, true, false, true, kCharSetAnsi, 1},
  };
  for (const auto& c : cases) {
    // The factory hands over ownership, so the pointer goes straight into a unique_ptr.
    std::unique_ptr<VString> s(NewStringOfKind(c.kind));
    ASSERT_NE(s, nullptr) << c.kind;
    EXPECT_EQ(s->Flag47(), c.kind);
    EXPECT_EQ(s->IsUnicode(), c.unicode) << c.kind;
    EXPECT_EQ(s->Flag42(), c.ansi) << c.kind;
    EXPECT_EQ(s->Flag43(), c.mac) << c.kind;
    EXPECT_EQ(s->Flag44(), c.handle) << c.kind;
    EXPECT_EQ(s->GetCharSet(), c.charSet) << c.kind;
    EXPECT_EQ(s->GetCharSize(), c.charSize) << c.kind;
    EXPECT_TRUE(s->Flag53());
    EXPECT_EQ(s->GetValueKind(), 8);
    EXPECT_TRUE(s->IsSingle());
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_FALSE(s->IsNull());
  }
  // Unknown kinds give null rather than some default class, so callers have to test the result.
  for (int32_t kind : {0, 7, -1}) EXPECT_EQ(NewStringOfKind(kind), nullptr) << kind;
}

TEST_F(VStringClasses, AppendsKeepWhatFitsTheCapacity) {
  std::u16string text(300, u'x');
  VStr<255> uni;
  uni.AppendUniCString(text.c_str());
  EXPECT_EQ(uni.GetLength(), 255);
  // A full string drops a further character silently; the length stays at 255.
  uni.AppendUniChar(u'y');
  EXPECT_EQ(uni.GetLength(), 255);

  std::string bytes(300, 'x');
  VMacStr<15> mac;
  mac.AppendCString(bytes.c_str(), 0);
  EXPECT_EQ(mac.GetLength(), 15);
  VAnsiString handle;
  handle.AppendCString(bytes.c_str(), 1);
  EXPECT_EQ(handle.GetLength(), 300);
}

TEST_F(VStringClasses, SetLengthWritesTheTerminatorAndRefusesBeyondCapacity) {
  VStr<4> uni;
  SetText(uni, "abcd");
  // A refused length changes nothing: the old text and its length both stay.
  EXPECT_FALSE(uni.SetLength(5));
  EXPECT_EQ(TextOf(uni), u"abcd");
  ASSERT_TRUE(uni.SetLength(2));
  // Position 3 held 'c'; shortening to 2 puts the terminator there, at index 2.
  EXPECT_EQ(static_cast<char16_t*>(uni.LockText())[2], 0);

  VAnsiString ansi;
  SetText(ansi, "abcdef");
  ASSERT_TRUE(ansi.SetLength(3));
  EXPECT_STREQ(static_cast<char*>(ansi.LockText()), "abc");
  // The raw pointer is used only while the text is locked, and the lock is released before the
  // next SetLength on the same handle.
  ansi.UnlockText();
  EXPECT_FALSE(ansi.SetLength(-1));
}

TEST_F(VStringClasses, InMemoryBuffersKeepCountTextAndTerminator) {
  // Capacity 6 needs 8 units: one for the count, six for text and one for the terminator. With
  // "abc" the buffer starts 3, 'a', 'b', 'c', 0.
  char16_t uniBuffer[8] = {};
  VStrInMem uni(uniBuffer, 6);
  SetText(uni, "abc");
  EXPECT_EQ(uniBuffer[0], 3);
  EXPECT_EQ(std::u16string(uniBuffer + 1, 3), u"abc");
  EXPECT_EQ(uniBuffer[4], 0);

  // A count beyond the capacity in a caller's buffer is not trusted.
  char16_t stale[4] = {900, u'a', u'b', 0};
  VStrInMem over(stale, 2);
  // The length is the smaller of 900 and 2; using 900 would read far outside the four units.
  EXPECT_EQ(over.GetLength(), 2);

  uint8_t macBuffer[300];
  // The filler shows any write past the terminator. Text takes bytes 1 to 255 and the terminator
  // byte 256, so byte 257 must still be 0xEE.
  std::memset(macBuffer, 0xEE, sizeof macBuffer);
  VMacStrInMem mac(macBuffer, 400);  // the count byte holds 255 at most
  std::string bytes(300, 'q');
  mac.AppendCString(bytes.c_str(), 0);
  EXPECT_EQ(mac.GetLength(), 255);
  EXPECT_EQ(macBuffer[0], 255);
  EXPECT_EQ(macBuffer[256], 0);
  EXPECT_EQ(macBuffer[257], 0xEE);
}

// A handle string whose handle the test can see.
template <class S>
class Exposed : public S {
 public:
  using S::S;
  using VString::GetTextHandle;
};

TEST_F(VStringClasses, HandleContentsAreTextAndOneTerminator) {
  Exposed<VUniString> uni;
  // A fresh UTF-16 handle has room for two units, one more than an empty text needs. After "abc"
  // the size is exact: (3 + 1) * 2 = 8.
  EXPECT_EQ(HandleByteSize(uni.GetTextHandle()), 4);
  SetText(uni, "abc");
  EXPECT_EQ(HandleByteSize(uni.GetTextHandle()), 8);
  Exposed<VMacString> mac;
  EXPECT_EQ(HandleByteSize(mac.GetTextHandle()), 2);
  SetText(mac, "abc");
  EXPECT_EQ(HandleByteSize(mac.GetTextHandle()), 4);
  Exposed<VAnsiString> ansi;
  EXPECT_EQ(HandleByteSize(ansi.GetTextHandle()), 0);
  // An empty ANSI handle has no terminator, yet its text reads as empty.
  EXPECT_EQ(static_cast<char*>(ansi.LockText())[0], 0);
  ansi.UnlockText();

  // Emptying with release goes back to the size at construction.
  uni.Empty(true);
  mac.Empty(true);
  SetText(ansi, "abc");
  ansi.Empty(true);
  EXPECT_EQ(HandleByteSize(uni.GetTextHandle()), 4);
  EXPECT_EQ(HandleByteSize(mac.GetTextHandle()), 2);
  EXPECT_EQ(HandleByteSize(ansi.GetTextHandle()), 0);
  // Lengths are not negative here, so a sum of 0 means that each string is empty.
  EXPECT_EQ(uni.GetLength() + mac.GetLength() + ansi.GetLength(), 0);
}

TEST_F(VStringClasses, AttachingAHandleDerivesTheLengthAndRespectsTheBorrowedFlag) {
  Handle borrowed = AllocHandle(8);
  std::memcpy(*borrowed, u"abc", 8);
  {
    VUniString uni(borrowed, 1);
    // The length comes from the handle size: 8 / 2 units less one terminator gives 3.
    EXPECT_EQ(TextOf(uni), u"abc");
  }
  // A borrowed handle outlives the string.
  EXPECT_EQ(HandleByteSize(borrowed), 8);

  Handle owned = AllocHandle(3);
  std::memcpy(*owned, "hi", 3);
  VMacString mac;
  mac.AttachHandle(owned, 0);
  EXPECT_EQ(BytesOf(mac), "hi");
  mac.AttachHandle(borrowed, 1);  // disposes the owned handle
  // The same 8 bytes read as Mac text give 8 - 1 = 7. The zero bytes inside do not end the text,
  // because only the size counts.
  EXPECT_EQ(mac.GetLength(), 7);
  // The string does not dispose a borrowed handle, so the caller has to free it.
  FreeHandle(borrowed);
  mac.AttachHandle(AllocHandle(1), 0);
  EXPECT_EQ(mac.GetLength(), 0);
}

TEST_F(VStringClasses, CopiesAndClonesOfHandleStringsAreIndependent) {
  VAnsiString a;
  SetText(a, "one");
  VAnsiString b(a);
  std::unique_ptr<VValue> clone(a.Clone());
  // Changing the source after both copies were made would show through if either shared its
  // handle.
  SetText(a, "changed");
  EXPECT_EQ(BytesOf(b), "one");
  EXPECT_EQ(BytesOf(*static_cast<VString*>(clone.get())), "one");

  VAnsiString c;
  SetText(c, "other");
  c = b;
  SetText(b, "again");
  EXPECT_EQ(BytesOf(c), "one");
}

TEST_F(VStringClasses, InMemoryClonesShareTheBufferAndTemplateClonesCopyIt) {
  char16_t buffer[12] = {};
  VStrInMem shared(buffer, 10);
  SetText(shared, "abc");
  std::unique_ptr<VString> clone(static_cast<VString*>(shared.Clone()));
  // The clone writes into the same buffer, and since the count lives there too, the original's
  // length becomes 4. The buffer has to outlive both strings.
  clone->AppendUniChar(u'd');
  EXPECT_EQ(TextOf(shared), u"abcd");

  VMacStr<15> own;
  SetText(own, "abc");
  std::unique_ptr<VString> copy(static_cast<VString*>(own.Clone()));
  // This clone carries a buffer of its own, so the appended character does not reach the original.
  copy->AppendChar('d', 0);
  EXPECT_EQ(BytesOf(own), "abc");
  EXPECT_EQ(BytesOf(*copy), "abcd");
  EXPECT_EQ(copy->Flag47(), kStorageMacInMem);
}

TEST_F(VStringClasses, CharactersOutsideTheTextReadAsZeroAndAreNotWritten) {
  VAnsiStr<8> s;
  SetText(s, "abc");
  // Valid positions run from 1 to the length, so for "abc" both 0 and 4 lie outside.
  EXPECT_EQ(s.GetUniChar(0), 0);
  EXPECT_EQ(s.GetUniChar(4), 0);
  EXPECT_EQ(s.GetUniChar(3), u'c');
  s.SetUniCharAt(0, u'z');
  s.SetUniCharAt(4, u'z');
  s.SetUniCharAt(2, u'\u00E9');
  EXPECT_EQ(TextOf(s), u"a\u00E9c");
  // The literal is split because 'c' is a hex digit and would otherwise become part of the \x
  // escape.
  EXPECT_EQ(BytesOf(s), "a\xE9" "c");
}

class ChangeCounter : public VStr<31> {
 public:
  // Counts notifications, so the test can tell which setters call the hook.
  void ChangedHook(uint8_t) override { ++changes; }
  int changes = 0;
};

TEST_F(VStringClasses, NullFlagEmptiesAndSettersNotify) {
  ChangeCounter s;
  SetText(s, "text");
  EXPECT_EQ(s.changes, 1);
  // Setting the null flag also empties the text and notifies, which takes the count to 2.
  s.SetNull(1);
  EXPECT_TRUE(s.IsNull());
  EXPECT_EQ(s.GetLength(), 0);
  s.AppendCString("kept", 1);  // appends leave the null flag alone
  EXPECT_TRUE(s.IsNull());
  s.SetMacCString("mac");  // neither clears the flag nor notifies
  EXPECT_TRUE(s.IsNull());
  EXPECT_EQ(s.changes, 2);
  // Unlike the Mac setter, this one clears the null flag and notifies.
  s.SetAnsiCString("ansi");
  EXPECT_FALSE(s.IsNull());
  EXPECT_EQ(s.changes, 3);
  s.Clear();
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.changes, 4);
}

TEST_F(VStringClasses, SetStringTakesTheNullStateAndTheText) {
  VStr<31> source;
  SetText(source, "abc");
  VMacString target;
  target.SetString(&source);
  EXPECT_EQ(BytesOf(target), "abc");
  source.SetNull(1);
  target.SetString(&source);
  EXPECT_TRUE(target.IsNull());
  EXPECT_EQ(target.GetLength(), 0);

  // The other's text ends at its first 0 character.
  VStr<31> withZero;
  const char16_t units[] = {u'a', 0, u'b'};
  // The explicit count of 3 keeps the zero in the middle as part of the text.
  withZero.SetUniAt(units, 0, 3);
  EXPECT_EQ(withZero.GetLength(), 3);
  VAnsiString copy(&withZero);
  EXPECT_EQ(BytesOf(copy), "a");
}

TEST_F(VStringClasses, DataSizeAndRawMemoryForm) {
  VStr<31> uni;
  SetText(uni, "abc");
  // 2 bytes of count, 3 * 2 of text and 2 of terminator make 10. Both calls below return the
  // position just after that, so values can be laid out one behind the other.
  EXPECT_EQ(uni.GetDataSize(), 10);
  uint8_t raw[16] = {};
  EXPECT_EQ(uni.WriteToPtr(raw), raw + 10);
  const uint8_t expected[] = {3, 0, 'a', 0, 'b', 0, 'c', 0};
  EXPECT_EQ(std::memcmp(raw, expected, sizeof expected), 0);
  VUniString back;
  EXPECT_EQ(back.ReadFromPtr(raw), raw + 10);
  EXPECT_EQ(TextOf(back), u"abc");

  VMacStr<15> mac;
  mac.SetMacCString("\x8E");  // e acute in the Mac set
  // One byte each for the count, the character and the terminator.
  EXPECT_EQ(mac.GetDataSize(), 3);
  uint8_t bytes[8] = {};
  mac.WriteToPtr(bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xE9);  // written in ANSI
  VMacString macBack;
  // Reading turns the ANSI byte back into the target's own set, 0xE9 into 0x8E.
  macBack.ReadFromPtr(bytes);
  EXPECT_EQ(BytesOf(macBack), "\x8E");
}

}  // namespace
