/*
 * Exercises the clipboard functions with typed data and text, and the VClipboard object that
 * tracks which registered types are present. The functions work on one clipboard shared by the
 * whole program, so the fixture clears it around each test. Handles and strings handed out belong
 * to the caller.
 */
#include "framework/core/io/vclipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/ui/clipboard_store.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

constexpr OSType kText = FourCC("TEXT");
constexpr OSType kPict = FourCC("PICT");

// Characters are numbered from 1. The cast keeps one byte of each, so this suits ASCII text.
std::string ClipboardAscii(const VString& s) {
  std::string out;
  for (int32_t i = 1; i <= s.GetLength(); ++i) out += char(s.GetUniChar(i));
  return out;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Text passes through the converter on its way to and from the Mac character set, so it must
    // be ready first.
    ASSERT_EQ(converter_.Status(), 0);
    ClipboardClear();
  }
  void TearDown() override { ClipboardClear(); }

  ConverterFixture converter_;
};

TEST_F(ClipboardTest, TypedDataRoundTrips) {
  EXPECT_TRUE(ClipboardPutData(FourCC("priv"), "\1\2\3", 3));
  EXPECT_TRUE(ClipboardPutData(kPict, "picture", 7));
  EXPECT_EQ(ClipboardGetSize(FourCC("priv")), 3);
  Handle data = ClipboardGetData(kPict);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(gMemoryMgr->GetHandleSize(data), 7);
  EXPECT_EQ(std::string(static_cast<char*>(*data), 7), "picture");
  // ClipboardGetData hands over a handle that the caller has to dispose of.
  gMemoryMgr->DisposeHandle(data);
  // Putting a type again replaces its data and keeps the others.
  EXPECT_TRUE(ClipboardPutData(kPict, "p2", 2));
  EXPECT_EQ(ClipboardGetSize(kPict), 2);
  EXPECT_EQ(ClipboardGetSize(FourCC("priv")), 3);
  EXPECT_FALSE(ClipboardPutData(kPict, nullptr, 4));
  // The layer reports where each block lies after its 8-byte head.
  int32_t offset = 0;
  EXPECT_EQ(ReadClipboard(nullptr, kPict, &offset), 2);
  // The first block, "priv", takes 8 bytes of head and its 3 bytes rounded up to 4. The head of
  // the PICT block adds 8 more, so its data begins at 20.
  EXPECT_EQ(offset, 8 + 4 + 8);
}

TEST_F(ClipboardTest, ClearedOrEmptyTextReadsAsAbsent) {
  VStr<8> text;
  text.SetAnsiCString("x");
  ASSERT_TRUE(ClipboardPutText(&text));
  ClipboardClear();
  EXPECT_EQ(ClipboardGetData(kText), nullptr);
  EXPECT_EQ(ClipboardGetText(), nullptr);

  VStr<8> empty;
  // Putting empty text succeeds and leaves a size of 0, yet reading it answers null, just as if
  // there were no text.
  ASSERT_TRUE(ClipboardPutText(&empty));
  EXPECT_EQ(ClipboardGetSize(kText), 0);
  EXPECT_EQ(ClipboardGetText(), nullptr);
  VStr<8> unchanged;
  unchanged.SetAnsiCString("same");
  // A failed read must leave the target string as it was.
  EXPECT_FALSE(ClipboardGetTextInto(&unchanged));
  EXPECT_EQ(ClipboardAscii(unchanged), "same");
}

TEST_F(ClipboardTest, TextTravelsInTheMacSet) {
  VStr<32> text;
  text.SetUniCString(u"caf\u00e9");
  ASSERT_TRUE(ClipboardPutText(&text));
  Handle data = ClipboardGetData(kText);
  ASSERT_NE(data, nullptr);
  // One byte for each of the four characters, so the text was converted and not stored as UTF-16.
  ASSERT_EQ(gMemoryMgr->GetHandleSize(data), 4);
  EXPECT_EQ(uint8_t((*data)[3]), 0x8E);  // e acute in the Mac set
  gMemoryMgr->DisposeHandle(data);
  std::unique_ptr<VMacString> back(ClipboardGetText());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetUniChar(4), u'\u00e9');
  VStr<32> into;
  EXPECT_TRUE(ClipboardGetTextInto(&into));
  EXPECT_EQ(into.GetLength(), 4);
}

TEST_F(ClipboardTest, RegisteredTypesCountUsesAndPresence) {
  VClipboard clipboard;
  clipboard.RegisterType(kText);
  clipboard.RegisterType(kPict);
  // A second registration adds a use, not an entry. One unregistering therefore leaves both types
  // in the list, and the next one further down removes TEXT.
  clipboard.RegisterType(kText);
  EXPECT_EQ(clipboard.CountTypes(), 2);
  clipboard.UnregisterType(kText);
  EXPECT_EQ(clipboard.CountTypes(), 2);
  // A type that was not registered is ignored.
  clipboard.UnregisterType(FourCC("none"));
  EXPECT_EQ(clipboard.CountTypes(), 2);

  ClipboardPutData(kPict, "p", 1);
  // The available types are a snapshot taken by this call, so it has to be repeated after each
  // change to the clipboard or the registrations.
  EXPECT_EQ(clipboard.RefreshAvailable(), 1);
  EXPECT_EQ(clipboard.GetAvailableType(1), kPict);
  // An index past the end answers 0 and is no error.
  EXPECT_EQ(clipboard.GetAvailableType(2), 0u);
  EXPECT_TRUE(clipboard.HasType(kPict));
  EXPECT_FALSE(clipboard.HasType(kText));

  ClipboardPutData(kText, "t", 1);
  EXPECT_EQ(clipboard.RefreshAvailable(), 2);
  // PICT was put on the clipboard first, but TEXT was registered first.
  EXPECT_EQ(clipboard.GetAvailableType(1), kText);  // registration order
  EXPECT_EQ(clipboard.GetAvailableType(2), kPict);

  clipboard.UnregisterType(kText);
  EXPECT_EQ(clipboard.CountTypes(), 1);
  // The TEXT data is still on the clipboard; it no longer counts because its type is not
  // registered.
  EXPECT_EQ(clipboard.RefreshAvailable(), 1);
  EXPECT_EQ(clipboard.GetAvailableType(1), kPict);
}

}  // namespace
