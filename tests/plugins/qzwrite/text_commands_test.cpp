// The word processor's text, selection and search commands run through
// QZWrite.so as the host runs them: a live area made by the area event of
// a form over a temporary database, each command given its number and a
// block of parameters, the area's last error read back with command 28.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"

namespace qzwrite_text_commands_test {

constexpr int16_t kQZWrite = 12100;
constexpr int16_t kLetters = 3;

class QZWriteTextCommandsTest : public PluginOverDatabaseTest {
 protected:
  std::vector<std::string> Plugins() const override { return {BuiltPlugin("QZWrite")}; }
  int16_t PackageId() const override { return kQZWrite; }
  // Table 3 with the area's BLOB field "Body_".
  void PrepareDatabase() override {
    Handle letters = nullptr;
    ASSERT_EQ(CreateTable(&letters, Rect{0, 0, 40, 80}), 0);
    AppendFieldDescriptor(letters, "Body_", kFieldBlob, 0);
    ComputeFieldOffsets(letters);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }
  void SetUp() override {
    PluginOverDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AreaEvent(16, 0, kLetters, 1));
    ASSERT_NE(area_, 0);
  }
  void TearDown() override {
    if (area_ != 0) AreaEvent(17, 130, 0, 0);
    PluginOverDatabaseTest::TearDown();
  }

  // The package's entry as the host calls it, its resource file current.
  void Enter(int32_t selector, void* block, intptr_t* result) {
    auto* p = const_cast<PackageRecord*>(LoadedPackage(kQZWrite));
    ASSERT_NE(p, nullptr);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    ASSERT_NE(entry, nullptr);
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    entry(int16_t(selector), block, &p->data, result);
    SelectResourceFile(kept);
  }
  // An area event of the form's area "Body".
  void AreaEvent(int16_t kind, intptr_t message, uint32_t ticks, uint16_t modifiers) {
    EventRecord event{};
    event.kind = kind;
    event.message = message;
    event.ticks = ticks;
    event.modifiers = modifiers;
    Rect rect{10, 20, 410, 520};
    uint8_t name[32] = {4, 'B', 'o', 'd', 'y'};
    void* block[5] = {&event, &rect, name, &area_, nullptr};
    intptr_t result = -1;
    Enter(1, block, &result);
  }
  // A command with its parameters; the result word starts as given.
  intptr_t Run(int32_t command, std::vector<void*> params, intptr_t result = 0) {
    Enter(command, params.data(), &result);
    return result;
  }
  int32_t LastError() { return int32_t(Run(28, {&area_})); }

  // A text parameter in the host's character set; FreeText after.
  static QZWriteTextRecord Text(const std::string& characters) {
    QZWriteTextRecord text{int16_t(characters.size()), AllocHandle(int32_t(characters.size()))};
    if (!characters.empty()) std::memcpy(*text.text, characters.data(), characters.size());
    return text;
  }
  static std::string Characters(const QZWriteTextRecord& text) {
    if (text.text == nullptr || text.length <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(*text.text), size_t(text.length));
  }
  static void FreeText(QZWriteTextRecord* text) {
    if (text->text != nullptr) FreeHandle(text->text);
    *text = QZWriteTextRecord{0, nullptr};
  }
  static std::vector<uint8_t> PString(const std::string& characters) {
    std::vector<uint8_t> field(256, 0);
    field[0] = uint8_t(characters.size());
    std::memcpy(field.data() + 1, characters.data(), characters.size());
    return field;
  }

  void Insert(const std::string& characters) {
    QZWriteTextRecord text = Text(characters);
    Run(19, {&area_, &text});
    FreeText(&text);
    ASSERT_EQ(LastError(), 0);
  }
  void Select(int32_t start, int32_t end) { Run(3, {&area_, &start, &end}); }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = -1, end = -1;
    Run(2, {&area_, &start, &end});
    return {start, end};
  }
  // Command 20 (or 21 with no range): the text and the error.
  std::string Range(int32_t start, int32_t end, int32_t* error = nullptr) {
    QZWriteTextRecord out{0, nullptr};
    Run(20, {&area_, &start, &end}, reinterpret_cast<intptr_t>(&out));
    const std::string text = Characters(out);
    FreeText(&out);
    if (error) *error = LastError();
    return text;
  }
  std::string Selected(int32_t* error = nullptr) {
    QZWriteTextRecord out{0, nullptr};
    Run(21, {&area_}, reinterpret_cast<intptr_t>(&out));
    const std::string text = Characters(out);
    FreeText(&out);
    if (error) *error = LastError();
    return text;
  }
  std::string Whole() { return Range(0, 1000000); }

  int32_t area_ = 0;
};

using Span = std::pair<int32_t, int32_t>;

TEST_F(QZWriteTextCommandsTest, SelectionWordsParagraphsAndSelectionsByKind) {
  ASSERT_NO_FATAL_FAILURE(Insert("Hello world\rSecond line"));
  const int32_t length = 23;
  EXPECT_EQ(Selection(), Span(length, length));

  // Command 3: a range cut to the text, else nothing happens.
  const struct {
    int32_t start, end;
    Span selected;
  } ranges[] = {{0, 1000000, {0, length}}, {5, 2, {0, length}}, {-1, 3, {0, length}}, {2, 4, {2, 4}},
                {30, 40, {length, length}}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(testing::Message() << "select " << r.start << ", " << r.end);
    Select(r.start, r.end);
    EXPECT_EQ(Selection(), r.selected);
    EXPECT_EQ(LastError(), 0);
  }

  // Command 100: the word with its following space; 101: the paragraph.
  Select(2, 2);
  int32_t start = -1, end = -1;
  int16_t space = -1;
  Run(100, {&area_, &start, &end, &space});
  EXPECT_EQ(Span(start, end), Span(0, 6));
  EXPECT_EQ(space, 1);
  Run(101, {&area_, &start, &end});
  EXPECT_EQ(Span(start, end), Span(0, 12));
  Select(14, 14);
  Run(101, {&area_, &start, &end});
  EXPECT_EQ(Span(start, end), Span(12, length));

  // Command 59; a failure keeps the selection.
  const struct {
    int16_t kind;
    int32_t n, m;
    int32_t error;
    Span selected;
  } kinds[] = {
      {6, 0, 0, 0, {12, 18}},             // the word at the caret, no space
      {0, 1, 3, 0, {1, 3}},               // a range as command 3
      {0, 3, 1, 1028, {1, 3}},            // end before start
      {2, 2, 9, 0, {12, length}},         // to a paragraph beyond the last
      {2, 1, 1, 0, {0, 12}},              //
      {2, 0, 1, 1028, {0, 12}},           //
      {2, 3, 4, 1028, {0, 12}},           // no third paragraph
      {4, 1, 0, 1028, {0, 12}},           // no picture
      {1, 1, 0, 1028, {0, 12}},           // no reference
      {5, 1, 0, 0, {0, length}},          // one run of character attributes
      {5, 2, 0, 1028, {0, length}},
      {3, 1, 0, 0, {0, length}},          // and of paragraph attributes
      {15, 1, 0, 1055, {0, length}},      // no such kind
      {-1, 1, 0, 1055, {0, length}},
  };
  Select(14, 14);
  for (const auto& k : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " " << k.n << ", " << k.m);
    Run(59, {&area_, const_cast<int16_t*>(&k.kind), const_cast<int32_t*>(&k.n), const_cast<int32_t*>(&k.m)});
    EXPECT_EQ(LastError(), k.error);
    EXPECT_EQ(Selection(), k.selected);
  }
}

TEST_F(QZWriteTextCommandsTest, DeletingKeepsToTheSelectionAndTheCaret) {
  ASSERT_NO_FATAL_FAILURE(Insert("abcdef"));
  const struct {
    int32_t command, start, end;
    const char* text;
    Span selected;
  } rows[] = {
      {40, 0, 0, "abcdef", {0, 0}},  // nothing before the caret
      {40, 3, 3, "abdef", {2, 2}},   // the character before it
      {162, 2, 2, "abdef", {2, 2}},  // an empty selection stays
      {162, 1, 3, "aef", {1, 1}},
      {40, 0, 2, "f", {0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.command << " at " << r.start << ", " << r.end);
    Select(r.start, r.end);
    Run(r.command, {&area_});
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(Whole(), r.text);
    EXPECT_EQ(Selection(), r.selected);
  }
}

TEST_F(QZWriteTextCommandsTest, TextInAndOutWithObjectsRangesAndLimits) {
  // A tab becomes an object and comes back as 9; other controls are
  // dropped; a carriage return stays one 13.
  ASSERT_NO_FATAL_FAILURE(Insert("ab\tcd\x01\re"));
  EXPECT_EQ(Whole(), "ab\tcd\re");
  Select(1, 3);
  int32_t error = -1;
  const struct {
    int32_t start, end;
    const char* text;
    int32_t error;
  } ranges[] = {
      {3, 1000000, "ab\tcd\re", 0},  // beyond the end: the whole text
      {2, 4, "\tc", 0},
      {4, 4, "", 0},
      {-1, 2, "", 1013},
      {5, 2, "", 1013},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(testing::Message() << r.start << ", " << r.end);
    EXPECT_EQ(Range(r.start, r.end, &error), r.text);
    EXPECT_EQ(error, r.error);
    EXPECT_EQ(Selection(), Span(1, 3)) << "the selection is put back";
  }
  EXPECT_EQ(Selected(&error), "b\t");
  EXPECT_EQ(error, 0);
  // A failing read leaves its result empty, not as it was.
  QZWriteTextRecord kept = Text("zz");
  int32_t from = 4, to = 1;
  Run(20, {&area_, &from, &to}, reinterpret_cast<intptr_t>(&kept));
  EXPECT_EQ(LastError(), 1013);
  EXPECT_EQ(Characters(kept), "");
  FreeText(&kept);

  // The styled fragment of the selection pasted at the end (127, 128).
  intptr_t blob = Run(127, {&area_}, -1);
  ASSERT_NE(blob, 0);
  EXPECT_EQ(LastError(), 0);
  Select(100, 100);
  Handle fragment = reinterpret_cast<Handle>(blob);
  Run(128, {&area_, &fragment});
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Whole(), "ab\tcd\reb\t");
  FreeHandle(fragment);
  Handle none = nullptr;
  Run(128, {&area_, &none});
  EXPECT_EQ(LastError(), 1074);
  // Data of another kind is refused and changes nothing.
  Handle junk = AllocHandle(16);
  std::memset(*junk, 0x5A, 16);
  Run(128, {&area_, &junk});
  EXPECT_NE(LastError(), 0);
  FreeHandle(junk);
  EXPECT_EQ(Whole(), "ab\tcd\reb\t");
  Select(2, 2);
  EXPECT_EQ(Run(127, {&area_}, -1), 0) << "nothing selected, nothing copied";
  EXPECT_EQ(LastError(), 0);

  // At most 32000 characters come out.
  Select(0, 100);
  Run(40, {&area_});
  ASSERT_NO_FATAL_FAILURE(Insert(std::string(32010, 'x')));
  EXPECT_EQ(Range(0, 32001, &error), "");
  EXPECT_EQ(error, 1024);
  EXPECT_EQ(Range(0, 32000, &error).size(), 32000u);
  EXPECT_EQ(error, 0);
  Select(0, 32010);
  EXPECT_EQ(Selected(&error), "");
  EXPECT_EQ(error, 1024);
}

TEST_F(QZWriteTextCommandsTest, FindAndReplaceWithAndWithoutWrapping) {
  ASSERT_NO_FATAL_FAILURE(Insert("one two One two"));
  auto find = [this](const std::string& what, bool wholeWord, bool caseSensitive) {
    std::vector<uint8_t> text = PString(what);
    uint8_t whole = wholeWord, exact = caseSensitive;
    return Run(34, {&area_, text.data(), &whole, &exact}, -1);
  };
  auto findWrapping = [this](int32_t* area, const std::string& what, int16_t wrap) {
    QZWriteTextRecord text = Text(what);
    int16_t whole = 0, exact = 0;
    const intptr_t found = Run(111, {area, &text, &whole, &exact, &wrap}, 7);
    FreeText(&text);
    return found;
  };
  Select(0, 0);
  EXPECT_EQ(find("two", false, false), 1);
  EXPECT_EQ(Selection(), Span(4, 7));
  EXPECT_EQ(find("one", false, true), 0) << "no wrap around: the first is behind";
  EXPECT_EQ(Selection(), Span(4, 7));
  EXPECT_EQ(find("one", false, false), 1);
  EXPECT_EQ(Selection(), Span(8, 11));
  EXPECT_EQ(find("tw", true, false), 0);
  EXPECT_EQ(Selection(), Span(8, 11));
  EXPECT_EQ(findWrapping(&area_, "one", 1), 1);
  EXPECT_EQ(Selection(), Span(0, 3));
  EXPECT_EQ(LastError(), 0);

  // A bad area: 111 leaves its -1, 34 answers false.
  int32_t stranger = area_ + 1000;
  EXPECT_EQ(findWrapping(&stranger, "one", 1), -1);
  std::vector<uint8_t> one = PString("one");
  uint8_t no = 0;
  EXPECT_EQ(Run(34, {&stranger, one.data(), &no, &no}, 7), 0);
  EXPECT_EQ(LastError(), 0) << "the area's own error stays";
  std::vector<uint8_t> two = PString("two");
  int16_t once = 0;
  EXPECT_EQ(Run(35, {&stranger, one.data(), two.data(), &no, &no, &once}, 7), 0);
  QZWriteTextRecord a = Text("one"), b = Text("two");
  EXPECT_EQ(Run(112, {&stranger, &a, &b, &once, &once, &once, &once}, 7), -1);
  FreeText(&a);
  FreeText(&b);

  auto replace = [this](const std::string& what, const std::string& by, int16_t all) {
    std::vector<uint8_t> a = PString(what), b = PString(by);
    uint8_t whole = 0, exact = 0;
    return Run(35, {&area_, a.data(), b.data(), &whole, &exact, &all}, -1);
  };
  auto replaceWrapping = [this](const std::string& what, const std::string& by, int16_t all, int16_t wrap) {
    QZWriteTextRecord a = Text(what), b = Text(by);
    int16_t whole = 0, exact = 0;
    const intptr_t count = Run(112, {&area_, &a, &b, &whole, &exact, &all, &wrap}, 7);
    FreeText(&a);
    FreeText(&b);
    return count;
  };
  // The selection is an occurrence: it is the one replaced.
  Select(0, 3);
  EXPECT_EQ(replace("one", "1", 0), 1);
  EXPECT_EQ(Whole(), "1 two One two");
  // Else the next one.
  Select(0, 0);
  EXPECT_EQ(replace("two", "2", 0), 1);
  EXPECT_EQ(Whole(), "1 2 One two");
  // All from the selection's start to the end, without wrapping.
  Select(6, 6);
  EXPECT_EQ(replace("o", "0", 1), 1);
  EXPECT_EQ(Whole(), "1 2 One tw0");
  // Nothing found anywhere: 0 and the selection as it was.
  Select(2, 3);
  EXPECT_EQ(replaceWrapping("zzz", "y", 1, 1), 0);
  EXPECT_EQ(Selection(), Span(2, 3));
  EXPECT_EQ(Whole(), "1 2 One tw0");
  // All with wrapping: from the text's start.
  Select(11, 11);
  EXPECT_EQ(replaceWrapping("O", "(o)", 1, 1), 1);
  EXPECT_EQ(Whole(), "1 2 (o)ne tw0");
  Select(9, 9);
  EXPECT_EQ(replace("e", "E", 1), 0) << "behind the selection";
  EXPECT_EQ(LastError(), 0);
}

TEST_F(QZWriteTextCommandsTest, TextsPagesAndTheCaretsPlace) {
  ASSERT_NO_FATAL_FAILURE(Insert("First line\rSecond line"));
  auto textKind = [this] { return Run(164, {&area_}, -1); };
  auto choose = [this](int16_t kind) {
    Run(163, {&area_, &kind});
    return LastError();
  };
  // In the view without pages no page holds a position.
  int32_t none = 0, position = 5;
  EXPECT_EQ(Run(62, {&area_, &position}, 7), -1);
  // Only the texts the page set-up has.
  EXPECT_EQ(choose(3), 1091) << "no different left and right pages";
  EXPECT_EQ(textKind(), 0);
  EXPECT_EQ(choose(5), 1091) << "no different first page";
  EXPECT_EQ(choose(7), 1091);
  EXPECT_EQ(choose(1), 0);
  EXPECT_EQ(textKind(), 1);
  EXPECT_EQ(choose(2), 0);
  EXPECT_EQ(textKind(), 2);
  EXPECT_EQ(choose(0), 0);
  EXPECT_EQ(textKind(), 0);

  // The page of a position: 0 without an area; the header left page view.
  EXPECT_EQ(Run(62, {&none, &position}, 7), 0);
  EXPECT_EQ(Run(62, {&area_, &position}, 7), 1);

  // Command 106 places the caret; 134 reads its place.
  const struct {
    int32_t page, column, line, character;
    int32_t error;
    Span selected;
  } places[] = {
      {1, 1, 1, 3, 0, {2, 2}},    {1, 0, 0, 0, 0, {0, 0}},       {1, 1, 2, 1, 0, {11, 11}},
      {1, 1, 2, 4, 0, {14, 14}},  {2, 1, 1, 1, 1086, {14, 14}},  {0, 1, 1, 1, 1086, {14, 14}},
      {1, 2, 1, 1, 1087, {14, 14}}, {1, 1, 9, 5, 1088, {4, 4}},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << p.page << " " << p.column << " " << p.line << " " << p.character);
    int32_t page = p.page, column = p.column, line = p.line, character = p.character;
    Run(106, {&area_, &page, &column, &line, &character});
    EXPECT_EQ(LastError(), p.error);
    EXPECT_EQ(Selection(), p.selected);
  }
  Select(14, 14);
  int32_t place[4] = {-1, -1, -1, -1};
  Run(134, {&area_, &place[0], &place[1], &place[2], &place[3]});
  EXPECT_EQ(std::vector<int32_t>(place, place + 4), (std::vector<int32_t>{1, 1, 2, 4}));
  double at[3] = {-1, -1, -1};
  Run(129, {&area_, &at[0], &at[1], &at[2]});
  EXPECT_GT(at[0], 0);
  EXPECT_GT(at[1], 0);
  EXPECT_GT(at[2], 0);

  // No view of the document under a point far outside the area.
  int16_t h = -500, v = -500;
  int32_t before = -1, after = -1;
  EXPECT_EQ(Run(84, {&area_, &h, &v, &before, &after}, 7), 0);
  EXPECT_EQ(Span(before, after), Span(0, 0));
  EXPECT_EQ(LastError(), 0);
}

}  // namespace qzwrite_text_commands_test
