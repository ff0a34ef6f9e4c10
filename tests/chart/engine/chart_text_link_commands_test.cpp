// The text, hot-link, storage-option and utility commands through the
// package's entry: colour conversions and their range errors, the palette's
// nearest entry (the first of a tie), the clipboard's picture, font names,
// the selection of the edited text and references put into it with their
// display formats, publishing, subscribing and removing links by name, and
// the two storage options of an area and of the area-wide defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_globals.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_link_edits.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_object_commands.h"
#include "chart/engine/chart_text_link_commands.h"
#include "framework/core/host/entry_codes.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

// Scales the drawing area's coordinates: in the fixture 792 becomes 811008 and 612 becomes 626688.
constexpr int32_t kPoint = 1024;
// Codes that command 102 is expected to report when the table number, or the field number, is 0.
constexpr int16_t kChartNoTable = 6;
constexpr int16_t kChartNoField = 7;

// A text parameter as the commands take it: a 16-bit byte count followed by a handle to the bytes,
// with no terminator. Its address goes into the parameter list, so the order of the two members is
// part of the contract. The string must fit an int16_t length, and the object must outlive the
// call because its destructor frees the handle.
struct CommandTextArg {
  explicit CommandTextArg(const std::string& s) : length(int16_t(s.size())), text(AllocHandle(int32_t(s.size()))) {
    if (!s.empty()) std::memcpy(*text, s.data(), s.size());
  }
  ~CommandTextArg() { FreeHandle(text); }
  // A copy would share the handle and free it a second time.
  CommandTextArg(const CommandTextArg&) = delete;
  CommandTextArg& operator=(const CommandTextArg&) = delete;
  int16_t length;
  Handle text;
};

// Field 1 of every table is a real, 3 a picture, 4 a BLOB; field 9 is none.
void TextLinkFieldInfo(EntryParamBlock* b) {
  // Indexed directly by field number. Entry 0 is a placeholder that the range check below never
  // lets through.
  static constexpr int16_t kTypes[] = {0, 1, 0, 3, 30};
  // Field 9 ends here. The field reference test expects this same -1 back as the command's error,
  // so a host error must pass through unchanged.
  if (b->second < 1 || b->second > 4) {
    b->error = -1;
    return;
  }
  b->error = 0;
  b->long1 = kTypes[b->second];
  b->long4 = 0;
}

// Holds a fake host, the package that runs on it and the default document's record. Tests act
// through command numbers and then look at both the results and the record itself.
class TextLinkCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be in place before a command asks about a field, as command 102 does in the reference
    // test.
    host_.answers[EX_FIELD_PROPERTIES] = TextLinkFieldInfo;
    int32_t every = -1;
    (void)Area(88, {&every});
    // Read after a first command has gone through the package. A null record fails SetUp, and the
    // test body is then skipped.
    d_ = DocumentRecord(package_.globals()->defaultDocument);
    ASSERT_NE(d_, nullptr);
    SetDrawingArea(d_, ChartArea{792 * kPoint, 0, 0, 612 * kPoint});
  }
  // Runs a command whose first parameter is the area, which is put in front of the caller's list.
  // Parameters are addresses and some are written to, so the variables behind them must live until
  // the call returns.
  intptr_t Area(int16_t command, std::vector<void*> parameters, intptr_t preset = 12345) {
    parameters.insert(parameters.begin(), &area_);
    return package_.Command(command, parameters, preset);
  }
  // Runs a command without adding an area. The preset is the starting content of the result:
  // command 84 takes it as the address of the string to fill, and the calls of 83 start from 0.
  intptr_t Free(int16_t command, std::vector<void*> parameters, intptr_t preset = 12345) {
    return package_.Command(command, parameters, preset);
  }
  // Reflects the latest command, successful or not, so read it before issuing another one.
  int32_t Error() { return package_.LastError(); }
  // Makes a text object 100 wide, from y 100 to 150, and returns its id. Different x values keep
  // several texts apart: 50 and 300 give 50..150 and 300..400.
  int32_t NewText(const std::string& s, double x = 100) {
    double y = 100, x2 = x + 100, y2 = 150;
    CommandTextArg text(s);
    return int32_t(Area(58, {&x, &y, &x2, &y2, &text}));
  }
  // Searches the document afresh on each call, so it gives null once a command has removed the
  // object.
  Handle Object(int32_t id) { return FindObjectById(true, id, d_->objects); }

  // Declared before the package, which receives its address: the host is built first and destroyed
  // last.
  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
  int32_t area_ = -1;
};

TEST_F(TextLinkCommandTest, ColoursAndTheirComponents) {
  struct {
    // Components run from 0 to 65535 and keep their high byte, with red lowest in the colour. In
    // the last row 255 gives 0, 511 gives 1 and 65535 gives 255, so the colour is 0 + 1 * 256 +
    // 255 * 65536 = 16711936. A component outside the range makes the result -32000.
    int32_t r, g, b, colour;
    int16_t error;
  } made[] = {{65535, 0, 0, 255, 0},     {0, 65535, 256, 65280 + 65536, 0}, {65536, 0, 0, -32000, kChartBadComponent},
              {0, -1, 0, -32000, kChartBadComponent}, {255, 511, 65535, 1 * 256 + 255 * 65536, 0}};
  for (auto& m : made) {
    EXPECT_EQ(Free(78, {&m.r, &m.g, &m.b}), m.colour) << m.r << " " << m.g;
    EXPECT_EQ(Error(), m.error);
  }
  struct {
    // Splitting multiplies each byte by 257, so 255 becomes the full 65535. 0x010203 has 3 in its
    // low byte and gives red 771; 771 / 256 is 3 again, so joining the parts restores the colour.
    int32_t colour, r, g, b;
    int16_t error;
  } split[] = {{255, 65535, 0, 0, 0}, {256 * 255, 0, 65535, 0, 0}, {0x010203, 3 * 257, 2 * 257, 257, 0},
               {-1, -32000, -32000, -32000, kChartNegativeColour}};
  for (auto& s : split) {
    // Starting at 7 shows that the command writes the three outputs even when it fails, since the
    // negative colour expects -32000 in each.
    int32_t r = 7, g = 7, b = 7;
    (void)Free(79, {&s.colour, &r, &g, &b});
    EXPECT_EQ(Error(), s.error) << s.colour;
    EXPECT_EQ(r, s.r);
    EXPECT_EQ(g, s.g);
    EXPECT_EQ(b, s.b);
  }
}

TEST_F(TextLinkCommandTest, PaletteEntriesAndTheNearestOne) {
  // A palette of five colours in the area's colour table.
  const uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {100, 0, 0}, {0, 0, 255}, {120, 0, 0}};
  // An 8-byte header and 8 bytes per colour, 48 bytes in all.
  Handle table = AllocZeroedHandle(8 + 8 * 5);
  // The header holds the last index, not the count: 4 for five colours.
  StoreLE16(*table + 6, 4);
  // An entry's components start 2 bytes in. The red of entry 2 lies at 8 + 16 + 2 = 26 and is
  // stored as 100 * 257 = 25700.
  for (int i = 0; i < 5; ++i)
    for (int c = 0; c < 3; ++c) StoreLE16(*table + 8 + 8 * i + 2 + 2 * c, uint16_t(colours[i][c] * 257));
  // The package's own palette is set aside and put back before the test's table is freed, so the
  // globals never keep a freed handle.
  Handle own = package_.globals()->paletteColours;
  package_.globals()->paletteColours = table;
  struct {
    // Commands count palette entries from 1: index 3 is table entry 2, the red of 100. With five
    // colours, 0 and 6 fall just outside.
    int16_t index;
    int32_t colour;
    int16_t error;
  } entries[] = {{3, 100, 0}, {4, 255 * 65536, 0}, {0, -32000, kChartBadPaletteIndex}, {6, -32000, kChartBadPaletteIndex}};
  for (auto& e : entries) {
    EXPECT_EQ(Free(80, {&e.index}), e.colour) << e.index;
    EXPECT_EQ(Error(), e.error);
  }
  struct {
    // 110 is a pure red, 10 away from both 100 and 120. 0xFE0000 is a blue of 254, one step from
    // the blue of 255 at index 4.
    int32_t colour;
    int32_t index;
    int16_t error;
  } nearest[] = {{110, 3, 0},                // as near to 3 as to 5: the first
                 {0xFFFFFF, 2, 0},           // exact
                 {0xFE0000, 4, 0},
                 {-5, -32000, kChartNegativeColour}};
  for (auto& n : nearest) {
    EXPECT_EQ(Free(81, {&n.colour}), n.index) << n.colour;
    EXPECT_EQ(Error(), n.error);
  }
  // Without any palette.
  package_.globals()->paletteColours = nullptr;
  // Index 1 was in range a moment ago, so the error can come only from the missing palette.
  int16_t one = 1;
  EXPECT_EQ(Free(80, {&one}), -32000);
  EXPECT_EQ(Error(), kChartNoPalette);
  package_.globals()->paletteColours = own;
  FreeHandle(table);
}

TEST_F(TextLinkCommandTest, TheClipboardsPicture) {
  // A picture value: 30 bytes of picture and the 6 bytes of its trailer.
  Handle value = AllocZeroedHandle(36);
  // Non-zero picture bytes stand out from the trailer, which stays zero.
  for (int i = 0; i < 30; ++i) (*value)[i] = char(i + 1);
  (void)Free(82, {&value});
  ASSERT_EQ(Error(), 0);
  int32_t offset = 0;
  // The picture's 30 bytes reach the clipboard without the 6 of the trailer.
  EXPECT_EQ(ReadClipboard(nullptr, 0x50494354, &offset), 30);
  // After its own write the package holds the clipboard's current change count.
  EXPECT_EQ(package_.globals()->scrapCount, ClipboardChangeCount());
  // The result is a new value handle that the caller must free. Its trailer is added again as six
  // zero bytes, which brings 30 bytes back to 36.
  auto* back = reinterpret_cast<Handle>(Free(83, {}, 0));
  ASSERT_EQ(Error(), 0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(HandleByteSize(back), 36);
  EXPECT_EQ(std::memcmp(*back, *value, 30), 0);
  for (int i = 30; i < 36; ++i) EXPECT_EQ((*back)[i], 0);
  FreeHandle(back);
  // A value of 15 bytes empties the clipboard and puts nothing on it.
  Handle tiny = AllocZeroedHandle(15);
  (void)Free(82, {&tiny});
  EXPECT_EQ(Free(83, {}, 0), 0);
  EXPECT_EQ(Error(), kChartNoClipboardPicture);
  FreeHandle(tiny);
  FreeHandle(value);
}

TEST_F(TextLinkCommandTest, FontNamesAndNumbers) {
  Str255 name = {0};
  int16_t negative = -1;
  (void)Free(84, {&negative}, reinterpret_cast<intptr_t>(name));
  EXPECT_EQ(Error(), kChartNoFont);
  // Byte 0 of a Str255 is its length, so the failed call leaves an empty name.
  EXPECT_EQ(name[0], 0);
  const std::vector<std::string> fonts = FontNameList();
  ASSERT_FALSE(fonts.empty());
  Str255 known;
  PString(fonts.back(), known);
  // A round trip: the name gives a number, and command 84 must turn that number back into the same
  // name.
  const int32_t number = int32_t(Free(85, {known}));
  ASSERT_EQ(Error(), 0);
  int16_t asked = int16_t(number);
  (void)Free(84, {&asked}, reinterpret_cast<intptr_t>(name));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(ToText(name), fonts.back());
  // A name the layer does not know gives no font, and makes none.
  Str255 unknown;
  PString("No Such Font At All", unknown);
  EXPECT_EQ(Free(85, {unknown}), -32000);
  EXPECT_EQ(Error(), kChartNoFont);
  // An unchanged count shows that the failed lookup did not register the name.
  EXPECT_EQ(FontNameList().size(), fonts.size());
}

TEST_F(TextLinkCommandTest, TheEditedTextsSelection) {
  const int32_t id = NewText("0123456789");
  ASSERT_GT(id, 0);
  int16_t start = 0, end = 0;
  (void)Area(100, {&start, &end});
  EXPECT_EQ(Error(), kChartNoTextObject);
  EXPECT_EQ(start, -32000);
  int32_t object = id;
  // Order matters: the two refused ranges come first, while no text is being edited, so command
  // 100 still answers -32000. An end past the text is cut to its length, 30000 to 10, and the last
  // row then narrows the selection to 2..4.
  struct {
    int16_t start, end;
    int16_t error;
    int16_t selStart, selEnd;
  } ranges[] = {{5, 2, kChartBadTextRange, -32000, -32000}, {-1, 3, kChartBadTextRange, -32000, -32000},
                {0, 30000, 0, 0, 10}, {2, 4, 0, 2, 4}};
  for (auto& r : ranges) {
    (void)Area(101, {&object, &r.start, &r.end});
    EXPECT_EQ(Error(), r.error) << r.start << ".." << r.end;
    // Cleared so that the values checked below must come from command 100, not from the previous
    // row.
    start = end = 0;
    (void)Area(100, {&start, &end});
    EXPECT_EQ(start, r.selStart);
    EXPECT_EQ(end, r.selEnd);
  }
  // The text is now the edited one, selected alone.
  EXPECT_EQ(d_->editingText, Object(id));
  EXPECT_EQ(ListCount(SelectionMembers(d_)), 1);
  // Not a text: the single-object error.
  double x = 10, y = 10, x2 = 50, y2 = 50, radius = 0;
  int32_t rectangle = int32_t(Area(60, {&x, &y, &x2, &y2, &radius}));
  int16_t a = 0, b = 1;
  (void)Area(101, {&rectangle, &a, &b});
  EXPECT_EQ(Error(), kObjectWrongKind);
}

TEST_F(TextLinkCommandTest, FieldReferencesAndTheirFormats) {
  const int32_t id = NewText("abcdefghij");
  int32_t object = id;
  struct {
    int16_t table, field;
    // The format is a number written as text. 20 sets the date format to 2 and 26 sets the time
    // format to 2, while 0 and 30 set neither. Further down, 19 sets the date format to 1.
    const char* format;
    int16_t error;
    uint8_t date, time;
  } cases[] = {{1, 1, "20", 0, 2, 0},     {1, 1, "0", 0, 0, 0},  {1, 1, "30", 0, 0, 0}, {1, 1, "26", 0, 0, 2},
               {0, 1, "", kChartNoTable, 0, 0}, {1, 0, "", kChartNoField, 0, 0},
               {1, 3, "", kChartPictureField, 0, 0}, {1, 4, "", kChartPictureField, 0, 0}, {1, 9, "", -1, 0, 0}};
  for (auto& c : cases) {
    // Fetched again after the command, because adding a reference may replace the list's handle.
    Handle references = SlotHandle(SlotIn(Object(id), kTextReferences));
    const int16_t before = ListCount(references);
    int16_t start = 0, end = 1;
    Str255 format;
    PString(c.format, format);
    (void)Area(102, {&object, &start, &end, &c.table, &c.field, format});
    EXPECT_EQ(Error(), c.error) << c.table << " " << c.field << " " << c.format;
    references = SlotHandle(SlotIn(Object(id), kTextReferences));
    if (c.error != 0) {
      // A refused table or field must leave the list as it was.
      EXPECT_EQ(ListCount(references), before);
      continue;
    }
    ASSERT_GE(ListCount(references), 1);
    // Every reference goes in at the start of the text, so the newest is expected as entry 1. Byte
    // 12 holds its date format and byte 13 its time format.
    Handle reference = ListEntry(references, 1);
    EXPECT_EQ(Bytes(reference)[12], c.date) << c.format;
    EXPECT_EQ(Bytes(reference)[13], c.time) << c.format;
  }
  // -3 needs a text being edited.
  int32_t edited = -3;
  int16_t start = 0, end = 0, table = 1, field = 1;
  Str255 none = {0};
  (void)Area(102, {&edited, &start, &end, &table, &field, none});
  EXPECT_EQ(Error(), kChartNoTextObject);
  // An expression: a host of before 1104 keeps it as a variable's name.
  package_.globals()->hostVersion = 1000;
  // Start and end are both 0 here, an insertion that covers no characters, so exactly one more
  // reference is expected.
  const int16_t before = ListCount(SlotHandle(SlotIn(Object(id), kTextReferences)));
  CommandTextArg expression("vTotal");
  Str255 format;
  PString("19", format);
  (void)Area(103, {&object, &start, &end, &expression, format});
  EXPECT_EQ(Error(), 0);
  Handle references = SlotHandle(SlotIn(Object(id), kTextReferences));
  ASSERT_EQ(ListCount(references), before + 1);
  EXPECT_EQ(Bytes(ListEntry(references, 1))[12], 1);
  // A start after its end is refused, and the count stays where the good call left it.
  int16_t bad = 3, worse = 1;
  (void)Area(103, {&object, &bad, &worse, &expression, none});
  EXPECT_EQ(Error(), kChartBadTextRange);
  EXPECT_EQ(ListCount(SlotHandle(SlotIn(Object(id), kTextReferences))), before + 1);
}

TEST_F(TextLinkCommandTest, PublishingSubscribingAndRemovingByName) {
  const int32_t first = NewText("first", 50), second = NewText("second", 300);
  Str255 name;
  PString("Sales", name);
  int32_t all = -1;
  (void)Area(51, {&all, name});
  ASSERT_EQ(Error(), 0);
  // The name now belongs to a link, which is why publishing under it again fails.
  ASSERT_NE(FindNamedLink(d_, kLinkSourcePicture, name), nullptr);
  (void)Area(51, {&all, name});
  EXPECT_EQ(Error(), kLinkNameTaken);
  // With no name the forms are asked; with nothing queued they cancel.
  Str255 empty = {0};
  (void)Area(51, {&all, empty});
  EXPECT_EQ(Error(), kChartCancelled);
  (void)Area(52, {empty});
  EXPECT_EQ(Error(), kChartCancelled);

  // A subscriber: a picture object carrying the link's name.
  const int32_t subscriber = int32_t(Area(53, {name}));
  ASSERT_EQ(Error(), 0);
  ASSERT_GT(subscriber, 0);
  EXPECT_EQ(ObjectKind(Object(subscriber)), kPictureKind);
  Str255 missing;
  PString("Nothing", missing);
  EXPECT_EQ(Area(53, {missing}), -32000);
  EXPECT_EQ(Error(), kLinkNoSuchLink);
  // Adding the subscriber to its own link is refused.
  int32_t subscriberId = subscriber;
  (void)Area(55, {&subscriberId, name});
  EXPECT_EQ(Error(), kLinkSubscribedAlready);
  (void)Area(55, {&subscriberId, missing});
  EXPECT_EQ(Error(), kLinkNoSuchLink);

  // Removing the subscribers leaves the published objects.
  (void)Area(54, {name});
  // Only the subscriber's object goes. The link itself survives, so command 52 can still remove it
  // by name below.
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Object(subscriber), nullptr);
  EXPECT_NE(Object(first), nullptr);
  EXPECT_NE(Object(second), nullptr);
  (void)Area(52, {name});
  EXPECT_EQ(Error(), 0);
  // Removing the last link leaves a null list rather than an empty one, so code that walks the
  // links must allow for null.
  EXPECT_EQ(d_->links, nullptr);
  (void)Area(52, {name});
  EXPECT_EQ(Error(), kLinkNoSuchLink);
}

TEST_F(TextLinkCommandTest, StorageOptionsOfAnAreaAndTheDefaults) {
  // A second area, made off screen and closed by command 11 at the end. It shows whether a change
  // to the defaults or to one area leaks into another; its record must not be used after the
  // closing.
  int32_t offscreen = int32_t(Free(10, {}));
  ASSERT_GT(offscreen, 0);
  Handle h = ChartDocumentOfReference(offscreen);
  ASSERT_NE(h, nullptr);
  ChartDocument* other = DocumentRecord(h);
  // Copied before any option is set, since the test compares against these starting values instead
  // of assuming them.
  const uint8_t hidden[2] = {d_->sourceFlags[0], d_->sourceFlags[1]};
  const uint8_t elsewhere[2] = {other->sourceFlags[0], other->sourceFlags[1]};
  // Area -1: only the defaults change.
  for (int32_t option : {0, 7}) {
    // The value read starts at 9, so a 0 must have been written by command 121.
    int32_t value = 0;
    (void)Area(120, {&option, &value});
    int32_t read = 9;
    (void)Area(121, {&option, &read});
    EXPECT_EQ(read, 0) << option;
  }
  EXPECT_EQ(package_.globals()->sourceFlags[0], 0);
  EXPECT_EQ(package_.globals()->sourceFlags[1], 0);
  EXPECT_EQ(d_->sourceFlags[0], hidden[0]);
  EXPECT_EQ(d_->sourceFlags[1], hidden[1]);
  EXPECT_EQ(other->sourceFlags[0], elsewhere[0]);
  // An area's own: any non-zero value reads 1.
  int32_t option = 1, value = 42, read = 9;
  (void)package_.Command(120, {&offscreen, &option, &value});
  (void)package_.Command(121, {&offscreen, &option, &read});
  // 42 is stored as 1, not kept as given. These calls bypass Area, which would put -1 in front and
  // address the defaults.
  EXPECT_EQ(read, 1);
  EXPECT_EQ(other->sourceFlags[1], 1);
  // Setting one area's option leaves the default at the 0 stored earlier.
  EXPECT_EQ(package_.globals()->sourceFlags[1], 0);
  (void)package_.Command(11, {&offscreen});
}

}  // namespace
