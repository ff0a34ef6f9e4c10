/*
 * Puts short texts through the reference and placeholder calls and compares what is left in the
 * buffer. The first fixture assigns variables and fields, then expands "<...>" marks in place in a
 * handle, so a result depends on the assignments made earlier in the same test. The second fixture
 * works on open records, because "#N" needs a sequence counter that lasts from one call to the
 * next.
 */
#include "language/interpreter/text_references.h"

#include "engine/engine.h"
#include "eval_fixture.h"
#include "platform/mem/handles.h"
#include "tests/engine/records/records_fixture.h"

class TextReferencesTest : public EvalTest {
 protected:
  // The expansion rewrites the handle itself, so the result is measured by the handle's size
  // afterwards: "Total: <vSum>" goes in as 13 bytes and comes out as the 9 of "Total: 48".
  static std::string Expand(const std::string& text, Handle table = nullptr) {
    Handle h = AllocHandle(int32_t(text.size()));
    std::memcpy(*h, text.data(), text.size());
    ExpandTextReferences(h, table);
    std::string out(*h, *h + HandleByteSize(h));
    FreeHandle(h);
    return out;
  }
};

TEST_F(TextReferencesTest, FindsAMarkFollowedByItsClose) {
  auto has = [](const std::string& s) {
    return HasTextReferences(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()));
  };
  EXPECT_TRUE(has("Total: <vSum>"));
  EXPECT_TRUE(has("<>"));
  EXPECT_FALSE(has("> then <"));
  EXPECT_FALSE(has("no marks"));
}

TEST_F(TextReferencesTest, ReferencesExpandByTypeAndNest) {
  ASSERT_EQ(Assign("vSum:=48"), 0);
  // vName holds the text "vSum", so "<<vName>>" first becomes "<vSum>" and then 48.
  ASSERT_EQ(Assign("vName:=\"vSum\""), 0);
  ASSERT_EQ(Assign("vHolder:=\"<vSum>\""), 0);
  ASSERT_EQ(Assign("vSelf:=\"<vSelf>\""), 0);
  ASSERT_EQ(Assign("[People]Name:=\"Smith\""), 0);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Total: <vSum>", "Total: 48"},
      {"<vSum+2> and <vSum*2>", "50 and 96"},
      {"<[People]Name>!", "Smith!"},
      {"<<vName>>", "48"},                   // the inner reference names the outer one's expression
      {"Held: <vHolder>", "Held: 48"},       // a value holding a reference is expanded too
      {"<1/0> <no such(>", "<1/0> <no such(>"},  // what fails stays as written
      {"<vSelf>", "<vSelf>"},                 // a value expanding to itself ends
      {"a < b", "a < b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << c.text;
  // At most 255 characters between the marks.
  EXPECT_EQ(Expand("<" + std::string(254, ' ') + "1>"), "1");
  // 255 blanks and the digit make 256 characters between the marks, one over the limit, so the
  // text must come back untouched.
  std::string tooLong = "<" + std::string(255, ' ') + "1>";
  EXPECT_EQ(Expand(tooLong), tooLong);
  // The failing "<1/0>" above must not leave its error behind for the caller.
  EXPECT_EQ(LastRuntimeError, 0);
  // Locals of the running method.
  MethodContext frame;
  InitMethodContext(&frame);
  MethodContext* previous = EnterContext(&frame);
  ASSERT_EQ(Assign("$sum:=48"), 0);
  EXPECT_EQ(Expand("Total: <$sum>"), "Total: 48");
  // The previous context goes back before the frame is released, so the running context is never a
  // released one.
  RestoreContext(previous);
  ReleaseMethodContext(&frame);
  // Bare field names belong to the table given, outside methods too.
  EXPECT_EQ(Expand("Dear <Name>", People()), "Dear Smith");
  EXPECT_EQ(ExecutionContext, nullptr);
}

TEST_F(TextReferencesTest, DefaultPlaceholders) {
  // The first byte is the length, 6 characters. The date depends on the day of the run, so the
  // test checks the kind and that the mark is gone.
  Str255 text = "\6#D now";
  uint8_t kind = 0;
  ExpandDefaultPlaceholders(0, text, &kind);
  EXPECT_EQ(kind, kTagDate);
  EXPECT_NE(std::string(reinterpret_cast<char*>(text + 1), text[0]).substr(0, 2), "#D");

  Str255 time = "\2#h";
  ExpandDefaultPlaceholders(0, time, &kind);
  EXPECT_EQ(kind, kTagTime);
  EXPECT_EQ(time[0], 8);  // HH:MM:SS

  Str255 plain = "\4#x 1";
  ExpandDefaultPlaceholders(0, plain, &kind);
  EXPECT_EQ(kind, kTagText);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain + 1), plain[0]), "#x 1");
}

// "#N" takes the table's sequence number from an open data file.
class SequencePlaceholderTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    records_.Install(kNotes);
  }
  void TearDown() override {
    records_.Remove();
    RecordsTest::TearDown();
  }
  static std::string Expanded(int16_t table) {
    Str255 text = "\5No #N";
    uint8_t kind = 0;
    ExpandDefaultPlaceholders(table, text, &kind);
    EXPECT_EQ(kind, kTagText);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }
  CurrentRecords records_;
};

TEST_F(SequencePlaceholderTest, TheNumberIsTakenOncePerRecord) {
  EXPECT_EQ(Expanded(kPeople), "No 1");
  EXPECT_EQ(Expanded(kPeople), "No 1");  // the same record repeats it
  EXPECT_EQ(SequenceCounter(kPeople), 1);
  // Until the reservation is cleared, a repeated call gives the same number and the counter stays
  // at 1; after it, People moves on to 2 while Notes starts its own count at 1.
  ClearSequenceReservation(kPeople);      // a next record
  EXPECT_EQ(Expanded(kPeople), "No 2");
  EXPECT_EQ(Expanded(kNotes), "No 1");
}
