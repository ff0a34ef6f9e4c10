// Clipboard commands over the in-process scrap: texts, pictures and typed
// data, the 32000-byte text limit and types shorter than four characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/mem/handles.h"
#include "platform/ui/clipboard_store.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class ClipboardCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    // The scrap outlives a single test, so it is emptied on both sides: a leftover type would give
    // sizes and OK values that the test did not cause.
    ClearClipboard();
  }
  void TearDown() override {
    ClearClipboard();
    LibraryMethodTest::TearDown();
  }
  // Builds the value by hand from a tag, a byte count and a handle holding the bytes, which lets a
  // test choose contents no method line could write. The tag alone makes it a blob or a picture.
  static void SetBlob(const char* name, const std::string& bytes, uint8_t tag = kTagBlob) {
    SetVariableTo(name, [&](TaggedValue* v) {
      Handle h = AllocHandle(int32_t(bytes.size()));
      std::memcpy(*h, bytes.data(), bytes.size());
      v->tag = tag;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
    });
  }
  // A variable without a handle and one with an empty handle both give "", so an expected "" does
  // not tell them apart.
  static std::string Data(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    Handle h = ValueDataHandle(&v);
    return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
  }
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0);
  }
};

TEST_F(ClipboardCommandsTest, TextAndTypedDataGoAndComeBack) {
  // OK is copied into a variable straight after the command under test, before later commands can
  // change it. "copied" has 6 characters, hence the size 6, while the three-letter type finds
  // nothing and gives 0.
  TaggedValue t = Run(Lines({"SET CLIPBOARD TEXT(\"copied\")", "$0:=GET CLIPBOARD TEXT", "vOk:=OK",
                             "vSize:=CLIPBOARD DATA SIZE(\"TEXT\")", "vShort:=CLIPBOARD DATA SIZE(\"TEX\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Text(t), "copied");
  ClearValue(&t);
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_EQ(Variable("vSize"), 6);
  EXPECT_EQ(Variable("vShort"), 0);
  // A type already there: only the new data stays; a new type adds to it.
  SetBlob("vB", "abc");
  // Appending 3 bytes to the 6 already under TEXT gives 3, not 9. Adding XYZW afterwards leaves
  // those 3 in place.
  RunOk({"APPEND CLIPBOARD DATA(\"TEXT\";vB)", "vText:=CLIPBOARD DATA SIZE(\"TEXT\")",
         "APPEND CLIPBOARD DATA(\"XYZW\";vB)", "vKept:=CLIPBOARD DATA SIZE(\"TEXT\")",
         "GET CLIPBOARD DATA(\"XYZW\";vC)", "vOk:=OK", "GET CLIPBOARD DATA(\"NONE\";vD)", "vNone:=OK"});
  EXPECT_EQ(Variable("vText"), 3);
  EXPECT_EQ(Variable("vKept"), 3);
  EXPECT_EQ(Data("vC"), "abc");
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_EQ(Variable("vNone"), 0);
}

TEST_F(ClipboardCommandsTest, LongTextsAndMissingPicturesGiveNothing) {
  // One byte over the limit. It is written straight to the store, so only the reading side is
  // tested: the text comes back empty with OK at 0, not cut to 32000.
  const std::string longText(32001, 'x');
  ASSERT_EQ(WriteClipboard(int32_t(longText.size()), FourCC("TEXT"), longText.data()), 0);
  TaggedValue t = Run(Lines({"$0:=GET CLIPBOARD TEXT", "vOk:=OK", "GET CLIPBOARD PICTURE(vP)", "vPic:=OK"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Text(t), "");
  ClearValue(&t);
  EXPECT_EQ(Variable("vOk"), 0);
  EXPECT_EQ(Variable("vPic"), 0);
  EXPECT_EQ(Data("vP"), "");
}

TEST_F(ClipboardCommandsTest, PicturesLeaveTheirTrailingBytesBehind) {
  // The value is 14 bytes: 8 of picture and 6 trailing. Only the 8 reach the scrap, and reading
  // adds 6 zero bytes. The trailing bytes start as 1 to 6 so that the zeros are seen to be new
  // ones.
  SetBlob("vP", std::string("PICTDATA") + std::string("\1\2\3\4\5\6", 6), kTagPicture);
  RunOk({"SET CLIPBOARD PICTURE(vP)", "vOk1:=OK", "vSize:=CLIPBOARD DATA SIZE(\"PICT\")", "GET CLIPBOARD PICTURE(vQ)",
         "vOk2:=OK"});
  EXPECT_EQ(Variable("vOk1"), 1);
  EXPECT_EQ(Variable("vSize"), 8);
  EXPECT_EQ(Data("vQ"), std::string("PICTDATA") + std::string(6, '\0'));
  EXPECT_EQ(Variable("vOk2"), 1);
}

}  // namespace
