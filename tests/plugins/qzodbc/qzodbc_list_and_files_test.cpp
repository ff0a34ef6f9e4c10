// QZODBC's replacing of files (in a sandbox, with the plug-in's own
// questions) and the rows of its two-column lists drawn off screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/catalog.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/string_lists.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/message_box.h"
#include "plugins/qzodbc/byte_stream.h"
#include "plugins/qzodbc/odbc_list.h"

namespace qzodbc {
namespace {

// Checks CreateFileReplacing on files in the sandbox and TwoColumnListDef on rows drawn into an
// offscreen world. The fixture keeps the plug-in's resource file open during a test and remembers
// the world that was current. A drawing test packs its rows with Cells, wraps the bytes in a
// ListRecord and sends the initialise message, which allocates the settings in userHandle; draw
// messages then pass a row's offset and length. The pixels are read back directly or held against
// a golden image. At its end the test frees both handles and restores the kept world before
// disposing of its own.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The plug-in's resource file in the chain, as the plug-in finds it.
class QZODBCListAndFilesTest : public SandboxTest {
 protected:
  // A failed assertion here skips the test body but not TearDown, so the members start with values
  // that TearDown can tell from real ones.
  void SetUp() override {
    resources_ = ReadAll(std::string(QZ_BUILT_PLUGINS) + "/QZODBC.RSR");
    ASSERT_FALSE(resources_.empty());
    file_ = OpenResourceImage(resources_.data(), uint32_t(resources_.size()), "QZODBC");
    ASSERT_GT(file_, 0);
    win::ResetMessageBoxes();
    GetCurrentWorld(&keptPort_, &keptDevice_);
  }
  // The world goes back first, because a test that stops at a failed assertion leaves its
  // offscreen world current.
  void TearDown() override {
    SetCurrentWorld(keptPort_, keptDevice_);
    if (file_ > 0) CloseResourceFile(file_);
    win::ResetMessageBoxes();
  }
  std::vector<uint8_t> resources_;
  int16_t file_ = 0;
  GrafPtr keptPort_ = nullptr;
  DeviceHandle keptDevice_ = nullptr;
};

// Answers 0 when the catalogue lookup fails, and then leaves creator as it was.
OSType TypeOf(const FileSpec& spec, OSType* creator = nullptr) {
  Str63 name;
  std::memcpy(name, spec.name, sizeof name);
  CatInfoBlock info{};
  info.name = name;
  info.volume = spec.volume;
  info.folderId = spec.folderId;
  if (PBGetCatInfo(&info) != 0) return 0;
  if (creator) *creator = info.creator;
  return info.fileType;
}

// The outcome is the same in all three cases, an empty file of type TEXT and creator ttxt; only
// the number of questions differs.
TEST_F(QZODBCListAndFilesTest, ReplacingAFileAsksOnlyWhenItsTypeDiffers) {
  Str255 question{};
  GetListString(question, 11763, 2);
  // Byte 0 is the length, so this makes sure the string was found before its text is compared with
  // the alert's.
  ASSERT_GT(question[0], 0);
  const OSType text = FourCC("TEXT"), creator = FourCC("ttxt");
  struct Case {
    const char* what;
    OSType existingType;  // 0: no file there
    bool asks;
  } cases[] = {
      {"a new file", 0, false},
      {"a text file", FourCC("TEXT"), false},
      {"a file of another type", FourCC("Cont"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(sandbox_.Path("C/logs"));
    // Without this a case would find the file that the one before it made, and the spec below
    // would not answer -43.
    std::filesystem::remove(sandbox_.Path("C/logs/odbc.log"));
    FileSpec spec{};
    // The length byte \x10 counts the 16 characters of the path. It stands in a literal of its own
    // because the C after it is a hex digit and would be read as part of the escape. The spec is
    // used below in spite of the -43.
    ASSERT_EQ(MakeFileSpec(0, 0, reinterpret_cast<ConstStringPtr>("\x10" "C:\\logs\\odbc.log"), &spec), -43);
    if (c.existingType != 0) {
      // The creator QZOD differs from the ttxt asked for, so the creator check below also catches
      // a file of type TEXT that was merely emptied.
      ASSERT_EQ(CreateFileFromSpec(&spec, FourCC("QZOD"), c.existingType, 0), 0);
      sandbox_.WriteFile("C/logs/odbc.log", "the old log");
    }
    win::ResetMessageBoxes();
    EXPECT_EQ(CreateFileReplacing(&spec, creator, text), 0);
    OSType madeCreator = 0;
    EXPECT_EQ(TypeOf(spec, &madeCreator), text);
    EXPECT_EQ(madeCreator, creator);
    EXPECT_EQ(std::filesystem::file_size(sandbox_.Path("C/logs/odbc.log")), 0u);
    // Without a screen the question answers its default, yes.
    EXPECT_EQ(win::LastMessageBox().count, c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(win::LastMessageBox().text, std::string(reinterpret_cast<const char*>(question + 1), question[0]));
      EXPECT_EQ(win::LastMessageBox().type, win::MB_OKCANCEL);
    }
  }
}

// The name exists, so the spec answers 0 and not -43. The call must refuse with -48, ask nothing
// and leave the folder in place.
TEST_F(QZODBCListAndFilesTest, AFolderOfThatNameIsNeverReplaced) {
  std::filesystem::create_directories(sandbox_.Path("C/logs/odbc.log"));
  FileSpec folder{};
  ASSERT_EQ(MakeFileSpec(0, 0, reinterpret_cast<ConstStringPtr>("\x10" "C:\\logs\\odbc.log"), &folder), 0);
  EXPECT_EQ(CreateFileReplacing(&folder, FourCC("ttxt"), FourCC("TEXT")), -48);
  EXPECT_TRUE(std::filesystem::is_directory(sandbox_.Path("C/logs/odbc.log")));
  EXPECT_EQ(win::LastMessageBox().count, 0);
}

// Cells as the owner stores them: the name's PString, then the description's.
struct Cells {
  std::vector<uint8_t> bytes;
  std::vector<int16_t> offsets, lengths;
  // Appends one row and notes where it starts and how long it is. Add("QQQ", "") on empty cells
  // stores 3, Q, Q, Q, 0: offset 0, length 5; the next row starts at offset 5. A string may have
  // at most 255 bytes, for its length byte, and the offsets must fit in 16 bits.
  void Add(const std::string& name, const std::string& description) {
    offsets.push_back(int16_t(bytes.size()));
    for (const std::string* s : {&name, &description}) {
      bytes.push_back(uint8_t(s->size()));
      bytes.insert(bytes.end(), s->begin(), s->end());
    }
    lengths.push_back(int16_t(bytes.size() - size_t(offsets.back())));
  }
};

constexpr int16_t kRowHeight = 18;
constexpr int16_t kRowWidth = 300;

// Any pixel that is not pure white counts, however light; the mask leaves the top byte out of the
// comparison. The bottom and right edges are outside the area.
bool AnyDark(const gfx::Surface& s, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  for (int32_t v = top; v < bottom; v++)
    for (int32_t h = left; h < right; h++)
      if ((s.Row(v)[h] & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

TEST_F(QZODBCListAndFilesTest, TwoColumnRowsDrawNamesDescriptionsAndPictures) {
  Cells cells;
  // The byte after the description's tab is the row's picture code: 8, 5, 11 and 1 for the four
  // rows.
  cells.Add("CUSTOMER_ID\tkept out", "INTEGER\t\x08");
  cells.Add("A_COLUMN_NAME_FAR_TOO_LONG_FOR_ITS_COLUMN", "VARCHAR\t\x05");
  cells.Add("Q", "LONGVARCHAR OF A DESCRIPTION THAT RUNS INTO THE PICTURES\t\x0B");
  cells.Add("NOTES", "TEXT\t\x01");
  const int16_t rows = int16_t(cells.offsets.size());
  Rect bounds{0, 0, int16_t(kRowHeight * rows), kRowWidth};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  // The probes below look for pixels that are not white, so the world has to start blank.
  EraseRectArea(&bounds);

  // The user handle starts null, so that finding it set after the initialise message shows that
  // the definition allocated it.
  ListRecord record{AllocHandle(int32_t(cells.bytes.size())), nullptr};
  std::memcpy(*record.cells, cells.bytes.data(), cells.bytes.size());
  ListRecord* pointer = &record;
  ListHandle list = &pointer;
  TwoColumnListDef(kListInitialise, false, nullptr, Point{0, 0}, 0, 0, list);
  ASSERT_NE(record.userHandle, nullptr);
  auto* settings = reinterpret_cast<ListSettings*>(*record.userHandle);
  EXPECT_EQ(settings->tab, 150);
  EXPECT_EQ(settings->firstFont, 3);
  EXPECT_EQ(settings->secondStyle, 1);
  // Has to follow the initialise message, which creates this block, and come before the first
  // draw.
  settings->drawingMode = kListWithPictures;

  const int16_t fontBefore = world->textFont;
  for (int16_t row = 0; row < rows; row++) {
    Rect cell{int16_t(row * kRowHeight), 0, int16_t((row + 1) * kRowHeight), kRowWidth};
    TwoColumnListDef(kListDraw, row == 1, &cell, Point{row, 0}, cells.offsets[size_t(row)],
                     cells.lengths[size_t(row)], list);
  }
  // Drawing uses the fonts of the settings, but the port must have its own font back afterwards.
  EXPECT_EQ(world->textFont, fontBefore);
  const gfx::Surface& drawn = *PortSurface(world);
  // Picture code 8: the first area and the third show their pictures, the
  // second is erased; code 1 shows none.
  EXPECT_TRUE(AnyDark(drawn, 0, kRowWidth - 54, kRowHeight, kRowWidth - 37));
  // The three picture areas are 17 pixels wide each: columns 246 to 262, 265 to 281 and 283 to 299
  // of the 300.
  EXPECT_FALSE(AnyDark(drawn, 0, kRowWidth - 35, kRowHeight, kRowWidth - 18));
  EXPECT_TRUE(AnyDark(drawn, 0, kRowWidth - 17, kRowHeight, kRowWidth));
  EXPECT_FALSE(AnyDark(drawn, 3 * kRowHeight, kRowWidth - 55, 4 * kRowHeight, kRowWidth));
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_ODBC_GOLDEN, QZ_PLUGINS_IMAGES, "two_column_list"));

  // Highlighting inverts the cell; a message the definition does not know
  // draws nothing.
  Rect last{int16_t(3 * kRowHeight), 0, int16_t(4 * kRowHeight), kRowWidth};
  // The bottom right pixel of the last row, read before the two messages because both checks are
  // relative to it. It is white, as the probe of that row showed, so highlighting turns 0xFFFFFF
  // into 0.
  const uint32_t corner = drawn.Row(last.bottom - 1)[kRowWidth - 1] & 0xFFFFFF;
  TwoColumnListDef(3, false, &last, Point{3, 0}, cells.offsets[3], cells.lengths[3], list);
  EXPECT_EQ(drawn.Row(last.bottom - 1)[kRowWidth - 1] & 0xFFFFFF, corner);
  TwoColumnListDef(kListHighlight, true, &last, Point{3, 0}, 0, 0, list);
  EXPECT_EQ(drawn.Row(last.bottom - 1)[kRowWidth - 1] & 0xFFFFFF, ~corner & 0xFFFFFF);

  FreeHandle(record.userHandle);
  FreeHandle(record.cells);
  // The world being disposed of must not be the current one.
  SetCurrentWorld(keptPort_, keptDevice_);
  DisposeOffscreenWorld(world);
}

// A name wider than a narrow first column keeps its first character and the
// ellipsis: drawn as the two-character name "Q" + ellipsis that fits whole.
TEST_F(QZODBCListAndFilesTest, ANameIsNeverCutBelowOneCharacter) {
  Cells cells;
  cells.Add("QQQ", "");
  cells.Add("Q\xC9", "");
  Rect bounds{0, 0, int16_t(2 * kRowHeight), kRowWidth};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  ListRecord record{AllocHandle(int32_t(cells.bytes.size())), nullptr};
  std::memcpy(*record.cells, cells.bytes.data(), cells.bytes.size());
  ListRecord* pointer = &record;
  TwoColumnListDef(kListInitialise, false, nullptr, Point{0, 0}, 0, 0, &pointer);
  auto* settings = reinterpret_cast<ListSettings*>(*record.userHandle);
  // Both rows share one settings block; only the tab changes between the draws.
  for (int16_t row = 0; row < 2; row++) {
    settings->tab = row == 0 ? 8 : 150;  // a first column 4 pixels wide, then a wide one
    Rect cell{int16_t(row * kRowHeight), 0, int16_t((row + 1) * kRowHeight), kRowWidth};
    TwoColumnListDef(kListDraw, false, &cell, Point{row, 0}, cells.offsets[size_t(row)], cells.lengths[size_t(row)],
                     &pointer);
  }
  const gfx::Surface& drawn = *PortSurface(world);
  // Two blank rows would also compare equal, so the first must show something.
  EXPECT_TRUE(AnyDark(drawn, 0, 0, kRowHeight, 40));
  for (int32_t v = 0; v < kRowHeight; v++)
    for (int32_t h = 0; h < 40; h++)
      ASSERT_EQ(drawn.Row(v)[h] & 0xFFFFFF, drawn.Row(v + kRowHeight)[h] & 0xFFFFFF) << h << "," << v;
  FreeHandle(record.userHandle);
  FreeHandle(record.cells);
  SetCurrentWorld(keptPort_, keptDevice_);
  DisposeOffscreenWorld(world);
}

// A cell's lengths past its data never read beyond the cells.
TEST_F(QZODBCListAndFilesTest, ACellLongerThanTheCellsDrawsOnlyItsBackground) {
  Rect bounds{0, 0, kRowHeight, kRowWidth};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  const uint8_t bytes[] = {200, 'A', 'B'};  // a name claiming 200 bytes
  ListRecord record{AllocHandle(int32_t(sizeof bytes)), nullptr};
  std::memcpy(*record.cells, bytes, sizeof bytes);
  ListRecord* pointer = &record;
  TwoColumnListDef(kListInitialise, false, nullptr, Point{0, 0}, 0, 0, &pointer);
  // The cell claims 40 bytes where the list holds 3, so not even its name may be drawn.
  TwoColumnListDef(kListDraw, false, &bounds, Point{0, 0}, 0, 40, &pointer);
  EXPECT_FALSE(AnyDark(*PortSurface(world), 0, 0, kRowHeight, kRowWidth));
  // Now the cell fits the data and only the name's own length, 200, is too large; the row must
  // still draw something.
  TwoColumnListDef(kListDraw, false, &bounds, Point{0, 0}, 0, int16_t(sizeof bytes), &pointer);
  EXPECT_TRUE(AnyDark(*PortSurface(world), 0, 0, kRowHeight, 40));
  FreeHandle(record.userHandle);
  FreeHandle(record.cells);
  SetCurrentWorld(keptPort_, keptDevice_);
  DisposeOffscreenWorld(world);
}

}  // namespace
}  // namespace qzodbc
