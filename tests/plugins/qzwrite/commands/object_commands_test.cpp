// The word processor's inline object, picture and hyperlink commands run
// through QZWrite.so on a live area; each row reads the area's error with
// command 28 and the caret with command 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "tests/plugins/qzwrite/commands/qzwrite_command_fixture.h"

namespace qzwrite_object_commands_test {

// Drives the object, picture and link commands of a live area and checks each through a matching
// read command, the area's error and the caret. A command takes a block of pointers, so values are
// first put in locals; outputs are preset to odd values to show that the command wrote them.
// Inserted objects count as characters, so caret positions tell what went in and where it can be
// selected. Many steps build on the text, selection or sizes the step before left, so rows can't
// be reordered freely. The fixture owns one picture that it hands to the commands; pictures the
// commands answer belong to the test, and the helpers free them.
class QZWriteObjectCommandsTest : public QZWriteCommandRoadTest {
 protected:
  // The cached picture goes first, while the base fixture is still up; the base then sends the
  // area its closing event and takes down the database.
  void TearDown() override {
    if (picture_ != nullptr) FreeHandle(picture_);
    QZWriteCommandRoadTest::TearDown();
  }
  // For use where no range is selected: with a range the expectation fails, though the start is
  // still returned. The -1 presets show up in the result if the command writes nothing.
  int32_t Caret() {
    int32_t start = -1, end = -1;
    Command(2, {&area_, &start, &end});
    EXPECT_EQ(start, end);
    return start;
  }
  // Unlike Caret, accepts a range as well as a caret.
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = -1, end = -1;
    Command(2, {&area_, &start, &end});
    return {start, end};
  }
  // A 40 x 20 picture as the host hands it over: its bytes and 6 more.
  Handle HostPicture() {
    // Made once per test and kept, so callers must not free it. The inline picture test compares a
    // returned picture with this same handle.
    if (picture_ != nullptr) return picture_;
    // The current port is remembered because recording needs a port of its own; it is put back
    // before any command runs.
    GrafPtr saved = CurrentPort();
    GrafPort port{};
    OpenColorPortRecord(&port);
    // A Rect lists top, left, bottom, right, so this is 20 high and 40 wide.
    const Rect frame{0, 0, 20, 40};
    PicHandle pic = OpenPictureRecording(&frame);
    PaintRectArea(&frame);
    ClosePictureRecording();
    ClosePortRecord(&port);
    SetCurrentPort(saved);
    const auto recorded = reinterpret_cast<Handle>(pic);
    const int32_t size = HandleByteSize(recorded);
    // The recording is copied into a larger handle and then freed; picture_ is the only one kept.
    // The six zero bytes are the tail HostPictureBytes expects on an answered picture too.
    picture_ = AllocHandle(size + 6);
    std::memcpy(*picture_, *recorded, size_t(size));
    std::memset(*picture_ + size, 0, 6);
    FreeHandle(recorded);
    return picture_;
  }
  // A picture the package answered, in the host's memory: PICT bytes, then
  // 6 zero bytes; the PICT bytes, the handle freed.
  static std::string HostPictureBytes(intptr_t result) {
    // Takes over the handle: it is freed here once its bytes are copied, so a result may be passed
    // in only once.
    auto value = reinterpret_cast<Handle>(result);
    EXPECT_NE(value, nullptr);
    if (value == nullptr) return std::string();
    const int32_t size = HandleByteSize(value);
    // The size word (2), the frame (8) and the tail (6) make 16, so a picture holding any drawing
    // must be longer.
    EXPECT_GT(size, 16);
    // The clamp keeps a short handle from being read before its start: with 4 bytes, size - 6
    // would be -2. The same clamp below keeps the length from wrapping round when it turns into a
    // size_t.
    for (int32_t i = std::max(size - 6, 0); i < size; ++i) EXPECT_EQ((*value)[i], 0) << i;
    std::string bytes(*value, size_t(std::max(size - 6, 0)));
    FreeHandle(value);
    return bytes;
  }
  // The width and height of an answered picture's frame.
  static std::pair<int32_t, int32_t> HostPictureSize(intptr_t result) {
    // Frees the picture as well, through HostPictureBytes.
    const std::string bytes = HostPictureBytes(result);
    // The frame after the size word, in machine order: top, left, bottom,
    // right.
    int16_t frame[4] = {0, 0, 0, 0};
    // Ten bytes are needed, 2 skipped and 8 copied; anything shorter leaves the zeros and gives 0
    // by 0. A frame of 0, 0, 20, 40 gives 40 - 0 wide and 20 - 0 high.
    if (bytes.size() >= 10) std::memcpy(frame, bytes.data() + 2, sizeof frame);
    return {frame[3] - frame[1], frame[2] - frame[0]};
  }
  // Serves as the outputs of command 121 and as the expected values of a row. The rows fill it by
  // position, so the order of the members must stay. The 99s stand out when a value was not
  // written.
  struct PagePicture {
    int32_t page = 99;
    int16_t behind = 99, notFirst = 99;
    double left = 99, top = 99, width = 99, height = 99, ownWidth = 99, ownHeight = 99;
  };
  // Numbers count from 1. The error is read straight after the command, before another command can
  // change it, and is the return value.
  int32_t ReadPagePicture(int32_t number, PagePicture* p) {
    Command(121, {&area_, &number, &p->page, &p->behind, &p->notFirst, &p->left, &p->top, &p->width, &p->height,
                  &p->ownWidth, &p->ownHeight});
    return AreaError();
  }
  // The document's unit is the centimetre.
  static constexpr double kInch = 2.54;

  // Filled by HostPicture on first use and freed in TearDown.
  Handle picture_ = nullptr;
};

TEST_F(QZWriteObjectCommandsTest, FieldsReferencesAndTheirFormats) {
  auto format = CountedString("");
  // 22: the table and field are checked against the host's structure.
  struct FieldRow {
    int16_t table, field;
    int32_t error;
  };
  // Tables 0 and 4 and fields 0 and 2 fail the structure check, as table 3 has one field here.
  // Field 1 exists but is a BLOB, so it gets past that check and is refused with another error.
  for (const FieldRow& row : {FieldRow{0, 1, 1047}, FieldRow{kTable + 1, 1, 1047}, FieldRow{kTable, 2, 1047},
                              FieldRow{kTable, 0, 1047}, FieldRow{kTable, 1, 1069}}) {
    // The row is const and the command wants writable addresses, hence the copies here and in the
    // other loops.
    int16_t table = row.table, field = row.field, date = 0, time = 0;
    Command(22, {&area_, &table, &field, format.data(), &date, &time});
    EXPECT_EQ(AreaError(), row.error) << row.table << "/" << row.field;
    EXPECT_EQ(Caret(), 0) << "nothing inserted";
  }

  // 120: the formats' ranges, the field inserted only when both fit; 166
  // reads them back from a field at the selection's start.
  struct DateRow {
    int16_t date, time;
    int32_t error;
  };
  // Counts the fields accepted so far; each takes one character, so it is also where the next one
  // goes.
  int32_t caret = 0;
  // Dates 0 to 7 and times 0 to 5 are the range. The refused rows break one value each, which
  // tells 1054 (date) from 1055 (time), and come first, while the caret must stay at 0.
  for (const DateRow& row : {DateRow{8, 0, 1054}, DateRow{0, 6, 1055}, DateRow{-1, 0, 1054}, DateRow{0, 0, 0},
                             DateRow{3, 2, 0}, DateRow{7, 5, 0}}) {
    int16_t date = row.date, time = row.time;
    Command(120, {&area_, &date, &time});
    EXPECT_EQ(AreaError(), row.error) << row.date << "/" << row.time;
    if (row.error == 0) {
      // The new field lies between caret and caret + 1, and 166 looks at the selection's start, so
      // the caret goes back in front of it.
      SelectRange(caret, caret);
      int16_t readDate = 0, readTime = 0;
      Command(166, {&area_, &readDate, &readTime});
      EXPECT_EQ(AreaError(), 0);
      EXPECT_EQ(std::make_pair(readDate, readTime), std::make_pair(row.date, row.time));
      // Back behind the field, or the next one would be inserted before it and read from the wrong
      // place.
      SelectRange(caret + 1, caret + 1);
      ++caret;
    }
    EXPECT_EQ(Caret(), caret);
  }
  // 166 and 167 elsewhere: -1 and -1, error 0.
  Type("ab");
  // Three fields fill positions 0 to 2, so position 3 is in front of the "a", where neither kind
  // of field is found.
  SelectRange(caret, caret);
  for (int32_t command : {166, 167}) {
    int16_t first = 5, second = 5;
    Command(command, {&area_, &first, &second});
    EXPECT_EQ(AreaError(), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
  }

  // 135: only the low four bits of the format count; 167 reads the format
  // and the number-of-pages bit.
  struct PageRow {
    int16_t format, pages;
    int32_t error;
    int16_t storedFormat;
  };
  // The page numbers go in front of the date fields left from above.
  SelectRange(0, 0);
  // 5 and 15 keep their value in four bits and are too large; 16 has those bits clear, so it is
  // accepted and stored as 0. A pages value of 7 reads back as 1.
  for (const PageRow& row : {PageRow{5, 0, 1085, 0}, PageRow{15, 0, 1085, 0}, PageRow{16, 0, 0, 0},
                             PageRow{2, 1, 0, 2}, PageRow{4, 7, 0, 4}}) {
    int16_t numberFormat = row.format, pages = row.pages;
    Command(135, {&area_, &numberFormat, &pages});
    EXPECT_EQ(AreaError(), row.error) << row.format;
    if (row.error != 0) continue;
    const int32_t after = Caret();
    // The field just inserted is the character before the caret; the caret returns behind it for
    // the next row.
    SelectRange(after - 1, after - 1);
    int16_t readFormat = -5, readPages = -5;
    Command(167, {&area_, &readFormat, &readPages});
    EXPECT_EQ(readFormat, row.storedFormat) << row.format;
    EXPECT_EQ(readPages, row.pages != 0 ? 1 : 0) << row.format;
    SelectRange(after, after);
  }
}

// Table 3 also holds a text field (2) and a subtable (3).
class QZWriteFieldReferenceTest : public QZWriteObjectCommandsTest {
 protected:
  void PrepareDatabase() override {
    Handle table = nullptr;
    ASSERT_EQ(CreateTable(&table, Rect{0, 0, 40, 80}), 0);
    AppendFieldDescriptor(table, "Body_", kFieldBlob, 0);
    AppendFieldDescriptor(table, "Title", kFieldAlpha, 40);
    // The subtable has to exist before the field "Lines", which stores its number.
    Handle sub = nullptr;
    int16_t subId = 0;
    ASSERT_EQ(CreateSubtableDescriptor(&sub, &subId), 0);
    AppendFieldDescriptor(sub, "Line", kFieldAlpha, 20);
    FieldSet16(table, AppendFieldDescriptor(table, "Lines", kFieldSubtable, 0), kFieldSubtableId, subId);
    // Offsets are computed after the last field is appended and before the definitions are saved.
    ComputeFieldOffsets(table);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }
};

TEST_F(QZWriteFieldReferenceTest, FieldReferencesByTypeAndReadBack) {
  auto format = CountedString("");
  struct Row {
    int16_t field;
    int32_t error;
  };
  // In order: a BLOB, a subtable, a number past the last field, and the text field, the only one
  // accepted. A caret of 1 afterwards shows that the three refused rows inserted nothing.
  for (const Row& row : {Row{1, 1069}, Row{3, 1060}, Row{4, 1047}, Row{2, 0}}) {
    int16_t table = kTable, field = row.field, date = 0, time = 0;
    Command(22, {&area_, &table, &field, format.data(), &date, &time});
    EXPECT_EQ(AreaError(), row.error) << row.field;
  }
  ASSERT_EQ(Caret(), 1);
  // 60 answers for a selected reference, not for a caret beside one, so the whole character is
  // selected.
  SelectRange(0, 1);
  int16_t table = 9, field = 9, kind = 9, date = 9, time = 9;
  auto text = CountedString("old");
  auto readFormat = CountedString("old");
  Command(60, {&area_, &table, &field, text.data(), &kind, readFormat.data(), &date, &time});
  EXPECT_EQ(AreaError(), 0);
  // Kind 1 is a reference to a field; an expression reads back as kind 2 with table 0, as the next
  // test shows.
  EXPECT_EQ(std::vector<int16_t>({table, field, kind, date, time}), std::vector<int16_t>({kTable, 2, 1, 0, 0}));
  EXPECT_NE(StringOf(text.data()).find("Title"), std::string::npos) << StringOf(text.data());
}

TEST_F(QZWriteObjectCommandsTest, ReferencesReadBackAtTheSelection) {
  // Format, date and time all differ from their defaults, so reading them back proves that each
  // was stored.
  auto format = CountedString("###");
  auto expression = CountedString("1+2");
  int16_t date = 2, time = 3;
  Command(24, {&area_, expression.data(), format.data(), &date, &time});
  ASSERT_EQ(AreaError(), 0);
  ASSERT_EQ(Caret(), 1);

  int16_t table = 9, field = 9, kind = 9, readDate = 9, readTime = 9;
  auto text = CountedString("old");
  auto readFormat = CountedString("old");
  // A caret is no reference: everything preset, error 0.
  Command(60, {&area_, &table, &field, text.data(), &kind, readFormat.data(), &readDate, &readTime});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(std::vector<int16_t>({table, field, kind, readDate, readTime}), std::vector<int16_t>(5, 0));
  EXPECT_EQ(StringOf(text.data()), "");

  // The same outputs are used again, now emptied by the call above, so what is read next comes
  // from the expression.
  SelectRange(0, 1);
  Command(60, {&area_, &table, &field, text.data(), &kind, readFormat.data(), &readDate, &readTime});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(table, 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(StringOf(readFormat.data()), "###");
  EXPECT_EQ(readDate, 2);
  EXPECT_EQ(readTime, 3);
}

TEST_F(QZWriteObjectCommandsTest, SoftHyphensNextToTheCaret) {
  Type("ab");
  SelectRange(1, 1);
  // The result word starts at 7, so 0 is an answer and not a leftover.
  intptr_t found = Command(90, {&area_}, 7);
  EXPECT_EQ(found, 0);
  // 89 without a soft hyphen: 1072, the selection put back.
  SelectRange(0, 2);
  Command(89, {&area_});
  EXPECT_EQ(AreaError(), 1072);
  EXPECT_EQ(Selection(), std::make_pair(0, 2));

  // From position 1 the two insertions give "a", two soft hyphens and "b", with the caret at 3 in
  // front of the "b".
  SelectRange(1, 1);
  Command(88, {&area_});
  Command(88, {&area_});
  ASSERT_EQ(AreaError(), 0);
  ASSERT_EQ(Caret(), 3);
  // Between the two: 90 sees one; 89 takes the one before the caret.
  SelectRange(2, 2);
  EXPECT_EQ(Command(90, {&area_}), 1);
  Command(89, {&area_});
  EXPECT_EQ(AreaError(), 0);
  // Removing the character at 1 moves the caret from 2 to 1, which leaves the second soft hyphen
  // right behind it.
  EXPECT_EQ(Caret(), 1);
  // The other one now follows the caret: 89 takes it, then none is left.
  Command(89, {&area_});
  EXPECT_EQ(AreaError(), 0);
  Command(89, {&area_});
  EXPECT_EQ(AreaError(), 1072);
  SelectRange(0, 2);
  // 21 fills a record whose address travels in the result word. The handle it puts there is the
  // test's to free.
  QZWriteTextRecord all{0, nullptr};
  Command(21, {&area_}, reinterpret_cast<intptr_t>(&all));
  ASSERT_NE(all.text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(*all.text), size_t(all.length)), "ab");
  FreeHandle(all.text);
}

TEST_F(QZWriteObjectCommandsTest, HtmlAndTextObjectsAndHyperlinks) {
  // Allocates a handle that the caller must free. The length is an int16_t, so texts must stay
  // below 32768 characters.
  auto text = [](const std::string& characters) {
    QZWriteTextRecord record{int16_t(characters.size()), AllocHandle(int32_t(characters.size()))};
    std::memcpy(*record.text, characters.data(), characters.size());
    return record;
  };
  // A missing handle reads as "(none)", which keeps it apart from an empty text in the
  // comparisons.
  auto characters = [](const QZWriteTextRecord& record) {
    return record.text != nullptr ? std::string(reinterpret_cast<const char*>(*record.text), size_t(record.length))
                                  : std::string("(none)");
  };
  QZWriteTextRecord html = text("<b>bold</b>"), object = text("{\\b x}");
  Command(156, {&area_, &html});
  Command(168, {&area_, &object});
  ASSERT_EQ(AreaError(), 0);
  ASSERT_EQ(Caret(), 2);
  // Each reads only its own kind at the selection's start.
  struct ReadRow {
    int32_t at, command;
    std::string expected;
  };
  // The HTML object is at 0 and the text object at 1; asking either for the other kind gives an
  // empty text and no error, as does position 2 behind both.
  for (const ReadRow& row : {ReadRow{0, 118, "<b>bold</b>"}, ReadRow{0, 117, ""}, ReadRow{1, 117, "{\\b x}"},
                             ReadRow{1, 118, ""}, ReadRow{2, 118, ""}}) {
    SelectRange(row.at, row.at);
    QZWriteTextRecord result = text("stale");
    Command(row.command, {&area_}, reinterpret_cast<intptr_t>(&result));
    EXPECT_EQ(AreaError(), 0);
    // No handle and a handle of length 0 both count as empty.
    EXPECT_EQ(result.text != nullptr ? characters(result) : "", row.expected) << row.command << " at " << row.at;
    if (result.text != nullptr) FreeHandle(result.text);
  }
  FreeHandle(html.text);
  FreeHandle(object.text);

  // 147 then 169; a kind outside 0 to 2 leaves a new link's (none).
  struct LinkRow {
    int16_t kind, style;
    int32_t reference;
    int16_t readKind;
  };
  // Each link is inserted at 0, in front of the earlier ones, so reading at 0 finds the newest.
  // Kind 9 is no error: the link is made, and its kind reads -1.
  for (const LinkRow& row : {LinkRow{1, 1, 0, 1}, LinkRow{0, 0, 77, 0}, LinkRow{2, 1, 5, 2}, LinkRow{9, 1, 0, -1}}) {
    SelectRange(0, 0);
    QZWriteTextRecord title = text("Title"), target = text("http://example.org/");
    int16_t kind = row.kind, style = row.style;
    int32_t reference = row.reference;
    Command(147, {&area_, &kind, &style, &title, &target, &reference});
    EXPECT_EQ(AreaError(), 0);
    SelectRange(0, 0);
    int16_t readKind = 50, readStyle = 50;
    int32_t readReference = 50;
    Command(169, {&area_, &readKind, &readStyle, &title, &target, &readReference});
    EXPECT_EQ(AreaError(), 0);
    EXPECT_EQ(readKind, row.readKind);
    EXPECT_EQ(readStyle, row.style);
    EXPECT_EQ(characters(title), "Title");
    EXPECT_EQ(characters(target), "http://example.org/");
    EXPECT_EQ(readReference, row.reference);
    FreeHandle(title.text);
    FreeHandle(target.text);
  }
  // No link at the selection: 1041, the outputs preset and emptied.
  SelectRange(4, 5);
  QZWriteTextRecord title = text("x"), target = text("y");
  int16_t kind = 50, style = 50;
  int32_t reference = 50;
  Command(169, {&area_, &kind, &style, &title, &target, &reference});
  EXPECT_EQ(AreaError(), 1041);
  EXPECT_EQ(std::vector<int32_t>({kind, style, reference}), std::vector<int32_t>({-1, 0, 0}));
  EXPECT_EQ(title.length, 0);
  EXPECT_EQ(target.length, 0);
  if (title.text != nullptr) FreeHandle(title.text);
  if (target.text != nullptr) FreeHandle(target.text);
}

TEST_F(QZWriteObjectCommandsTest, InlinePicturesTheirParagraphAndTheirSizes) {
  // A null picture is refused before the text is touched.
  Handle none = nullptr;
  Command(71, {&area_, &none});
  EXPECT_EQ(AreaError(), 1065);
  // 71 in a paragraph's middle puts a return before and after; at a
  // paragraph's start only after.
  Type("ab");
  // Between "a" and "b" the insertion gives "a", return, picture, return, "b": the picture is at 2
  // and the caret at 4. That is a paragraph's start, so the second adds only picture and return,
  // and the caret is at 6.
  SelectRange(1, 1);
  Handle picture = HostPicture();
  Command(71, {&area_, &picture});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(Caret(), 4);
  Command(71, {&area_, &picture});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(Caret(), 6);
  // 119 with page 0 inserts at the caret and ignores the rest.
  int32_t page = 0;
  // Positions that would be refused for a picture on a page, which shows that page 0 doesn't check
  // them.
  double left = -500, top = -500;
  int16_t behind = 1, notFirst = 1;
  Command(119, {&area_, &picture, &page, &left, &top, &behind, &notFirst});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(Caret(), 7);

  // The picture at 2 selected: shown and own sizes alike at first.
  double sizes[4] = {0, 0, 0, 0};
  // With only a caret there is no picture to measure, hence 1034.
  Command(126, {&area_, &sizes[0], &sizes[1], &sizes[2], &sizes[3]});
  EXPECT_EQ(AreaError(), 1034);
  SelectRange(2, 3);
  Command(126, {&area_, &sizes[0], &sizes[1], &sizes[2], &sizes[3]});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_GT(sizes[2], 0);
  EXPECT_GT(sizes[2], sizes[3]) << "40 by 20";
  EXPECT_NEAR(sizes[0], sizes[2], 0.06);
  EXPECT_NEAR(sizes[1], sizes[3], 0.06);
  int16_t points[3] = {0, 0, 0};
  Command(70, {&area_, &points[0], &points[1], &points[2]});
  EXPECT_EQ(AreaError(), 0);
  // 70 answers in whole points, so centimetres are converted at 72 to the inch and the tolerance
  // leaves room for rounding.
  EXPECT_NEAR(points[0], sizes[0] / kInch * 72, 1.5);
  // 125 (centimetres) and 69 (points) keep to the text width and the
  // page's text height less 20 pixels; a refused size changes nothing.
  struct SizeRow {
    int32_t command;
    double width, height;
    int32_t error;
    double shownWidth, shownHeight;  // centimetres
  };
  // The selected picture keeps its size from row to row, so a refused row expects the size of the
  // last accepted one. 72 by 36 points is 2.54 by 1.27 cm. The two commands report a bad size
  // differently, 125 with 1035 and 69 with 1036; a size of 0 by 0 is allowed.
  for (const SizeRow& row : {SizeRow{125, 3, 1, 0, 3, 1}, SizeRow{125, -1, 1, 1035, 3, 1},
                             SizeRow{125, 100, 1, 1035, 3, 1}, SizeRow{125, 1, 100, 1035, 3, 1},
                             SizeRow{69, 72, 36, 0, 2.54, 1.27}, SizeRow{69, 72, 5000, 1036, 2.54, 1.27},
                             SizeRow{69, 0, 0, 0, 0, 0}}) {
    // 125 reads doubles and 69 reads 16-bit integers, so each needs locals of its own type.
    if (row.command == 125) {
      double width = row.width, height = row.height;
      Command(125, {&area_, &width, &height});
    } else {
      int16_t width = int16_t(row.width), height = int16_t(row.height);
      Command(69, {&area_, &width, &height});
    }
    EXPECT_EQ(AreaError(), row.error) << row.command << " " << row.width << " " << row.height;
    // Both read commands follow each change, so a size set in one unit is also checked in the
    // other.
    Command(126, {&area_, &sizes[0], &sizes[1], &sizes[2], &sizes[3]});
    EXPECT_NEAR(sizes[0], row.shownWidth, 0.06) << row.command << " " << row.width;
    EXPECT_NEAR(sizes[1], row.shownHeight, 0.06) << row.command << " " << row.width;
    Command(70, {&area_, &points[0], &points[1], &points[2]});
    EXPECT_NEAR(points[0], row.shownWidth / kInch * 72, 1.5) << row.command << " " << row.width;
  }
  // 68 places the picture's paragraph: from 0 to below the text width
  // less the picture's width.
  struct PlaceRow {
    int16_t position;
    int32_t error;
    int16_t first;
  };
  int16_t width = 40, height = 20;
  // The last row above left the picture 0 wide; it needs a real width again because the limit of
  // 68 depends on it.
  Command(69, {&area_, &width, &height});
  // The refused positions expect the 36 set before them, and the final 0 shows that the lower end
  // is included.
  for (const PlaceRow& row : {PlaceRow{36, 0, 36}, PlaceRow{-1, 1036, 36}, PlaceRow{30000, 1036, 36},
                              PlaceRow{0, 0, 0}}) {
    int16_t position = row.position;
    Command(68, {&area_, &position});
    EXPECT_EQ(AreaError(), row.error) << row.position;
    int16_t shownWidth = 0, shownHeight = 0, first = 9;
    Command(70, {&area_, &shownWidth, &shownHeight, &first});
    EXPECT_EQ(first, row.first) << row.position;
  }
  // 165: the inline picture, P2 0, handed back with the bytes it was
  // given.
  int32_t number = 9;
  intptr_t result = Command(165, {&area_, &number});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(number, 0);
  // The bytes match although the picture was resized, so resizing leaves the picture's own data
  // alone. The tail is cut from both sides.
  EXPECT_EQ(HostPictureBytes(result), std::string(*picture, size_t(HandleByteSize(picture) - 6)));
  // Selects the "a", which is no picture: the preset result 1234 must become 0 and the number -1.
  SelectRange(0, 1);
  EXPECT_EQ(Command(165, {&area_, &number}, 1234), 0);
  EXPECT_EQ(AreaError(), 1034);
  EXPECT_EQ(number, -1);
}

TEST_F(QZWriteObjectCommandsTest, PagePicturesAndAPageDrawn) {
  Type("page text");
  Handle picture = HostPicture();
  struct AddRow {
    int32_t page;
    double left, top;
    int32_t error;
    int32_t storedPage;
  };
  int32_t count = 0;
  double w = 0, h = 0;
  // The text has one page, so page 2 is refused. Page 1 and -4 are both stored as 0, while -2
  // stays as it is; -5 is out of range. The last two rows fail on the position, 1036 instead of
  // 1082.
  for (const AddRow& row : {AddRow{1, 1, 2, 0, 0}, AddRow{-2, 0, 0, 0, -2}, AddRow{-4, 0, 0, 0, 0},
                            AddRow{2, 0, 0, 1082, 0}, AddRow{-5, 0, 0, 1082, 0}, AddRow{1, -1, 0, 1036, 0},
                            AddRow{1, 0, 500, 1036, 0}}) {
    int32_t page = row.page;
    double left = row.left, top = row.top;
    int16_t behind = 1, notFirst = 0;
    Command(119, {&area_, &picture, &page, &left, &top, &behind, &notFirst});
    EXPECT_EQ(AreaError(), row.error) << row.page << " " << row.left << " " << row.top;
    if (row.error != 0) continue;
    ++count;
    PagePicture p;
    // An accepted picture gets the next number, so count is the number of the newest, and the
    // refused rows must not raise it.
    ASSERT_EQ(ReadPagePicture(count, &p), 0);
    EXPECT_EQ(p.page, row.storedPage);
    EXPECT_EQ(p.behind, 1);
    EXPECT_NEAR(p.left, row.left, 0.05);
    EXPECT_NEAR(p.top, row.top, 0.05);
    EXPECT_GT(p.ownWidth, p.ownHeight) << "40 by 20";
    EXPECT_EQ(std::make_pair(p.width, p.height), std::make_pair(p.ownWidth, p.ownHeight));
    // Kept for the rows of 122 below, where the own size must stay the same whatever size is
    // shown.
    w = p.ownWidth;
    h = p.ownHeight;
  }
  // 9 is the length of "page text": pictures on a page take no character.
  EXPECT_EQ(Caret(), 9) << "no inline picture";
  PagePicture p;
  // Just outside the valid numbers at both ends. The outputs are cleared to 0 even though the
  // command fails.
  for (int32_t bad : {0, count + 1}) {
    EXPECT_EQ(ReadPagePicture(bad, &p), 1083);
    EXPECT_EQ(p.page, 0);
    EXPECT_EQ(p.left, 0);
  }

  // 122: negative values keep theirs; a failed check keeps its value and
  // the others still change; the last failure is the one reported.
  struct ChangeRow {
    int32_t page;
    int16_t behind, notFirst;
    double left, top, width, height;
    int32_t error;
    PagePicture expected;
  };
  // The rows add up on picture 1. For the page, -1 and -3 are values of their own, so 99 is what
  // leaves it alone. The third row refuses left 500, keeping 3, but still takes height 3; the
  // fourth takes position 20, 25 and refuses the size 5 by 5, keeping 2 by 3.
  for (const ChangeRow& row : {
           ChangeRow{-1, 0, 1, 3, 4, -1, -1, 0, {-1, 0, 1, 3, 4, w, h, w, h}},
           ChangeRow{99, -1, -1, -1, 5, 2, -1, 0, {-1, 0, 1, 3, 5, 2, h, w, h}},
           ChangeRow{1, 1, 0, 500, -1, -1, 3, 1036, {0, 1, 0, 3, 5, 2, 3, w, h}},
           ChangeRow{-3, -1, -1, 20, 25, 5, 5, 1035, {-3, 1, 0, 20, 25, 2, 3, w, h}},
       }) {
    int32_t number = 1, page = row.page;
    int16_t behind = row.behind, notFirst = row.notFirst;
    double left = row.left, top = row.top, width = row.width, height = row.height;
    Command(122, {&area_, &number, &page, &behind, &notFirst, &left, &top, &width, &height});
    EXPECT_EQ(AreaError(), row.error) << row.left;
    ASSERT_EQ(ReadPagePicture(1, &p), 0);
    const PagePicture& e = row.expected;
    // The page and the two flags must match exactly; the centimetre values get a tolerance.
    EXPECT_EQ(std::make_tuple(p.page, p.behind, p.notFirst), std::make_tuple(e.page, e.behind, e.notFirst))
        << row.left;
    for (auto [got, want] : {std::pair{p.left, e.left}, {p.top, e.top}, {p.width, e.width}, {p.height, e.height}})
      EXPECT_NEAR(got, want, 0.05) << row.left;
  }

  // 124 selects, 165 hands it over with its number; 123 deletes.
  int32_t number = 2;
  Command(124, {&area_, &number});
  EXPECT_EQ(AreaError(), 0);
  // Cleared so that the 2 expected below must come from 165 and not from the selection call.
  number = 0;
  EXPECT_EQ(HostPictureSize(Command(165, {&area_, &number})), std::make_pair(40, 20));
  EXPECT_EQ(number, 2);
  number = 1;
  Command(123, {&area_, &number});
  EXPECT_EQ(AreaError(), 0);
  // Deleting picture 1 moves the later ones down: of three, number 3 is gone and number 2 still
  // reads.
  EXPECT_EQ(ReadPagePicture(count, &p), 1083);
  EXPECT_EQ(ReadPagePicture(count - 1, &p), 0);
  // The block ends after the number, so only an invalid number can be used here; with a valid one,
  // 122 would go on to seven more pointers.
  for (int32_t command : {122, 123, 124}) {
    int32_t bad = 0;
    Command(command, {&area_, &bad});
    EXPECT_EQ(AreaError(), 1083) << command;
  }

  // 136: page 0 is the first page, drawn at the page's size; a page that
  // is not there gives 1086.
  std::pair<int32_t, int32_t> first{0, 0};
  for (int32_t page : {0, 1}) {
    const intptr_t drawn = Command(136, {&area_, &page});
    EXPECT_EQ(AreaError(), 0) << page;
    const auto size = HostPictureSize(drawn);
    EXPECT_GT(size.second, size.first) << "an upright page";
    EXPECT_GT(size.first, 400);
    // Page 0 sets the size that page 1 must match, so the comparison tells something only on the
    // second pass.
    if (page == 0) first = size;
    EXPECT_EQ(size, first);
  }
  // One past the only page; the preset 1234 shows that the result is set to 0 on failure.
  int32_t missing = 2;
  EXPECT_EQ(Command(136, {&area_, &missing}, 1234), 0);
  EXPECT_EQ(AreaError(), 1086);
}

}  // namespace qzwrite_object_commands_test
