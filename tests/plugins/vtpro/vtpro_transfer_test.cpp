// The commands that move whole reports between areas, BLOBs and report
// document files, through the plug-in as the host calls it: the file's
// bytes, kind and creator, the paths written back, the dialogs' answers
// and cancels, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

constexpr OSType kReportType = 0x67565432;   // 'gVT2'
constexpr OSType kOlderType = 0x67565431;    // 'gVT1'
constexpr OSType kReportCreator = 0x47547654;  // 'GTvT'

struct PathParam {
  uint8_t text[256] = {0};
  explicit PathParam(const std::string& s = "") {
    text[0] = uint8_t(s.size());
    std::memcpy(text + 1, s.data(), s.size());
  }
  std::string Str() const { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class VTProTransferTest : public VTProTest {
 protected:
  void SetUp() override {
    VTProTest::SetUp();
    win::ClearFileDialogAnswers();
    folder_ = sandbox_.Path("C");
  }
  void TearDown() override {
    win::ClearFileDialogAnswers();
    VTProTest::TearDown();
  }
  int32_t NewArea() { return int32_t(Call(41, {})); }
  std::string SavedBlob(int32_t area) {
    Handle blob = nullptr;
    EXPECT_EQ(Call(6, {&area, &blob}), 0);
    const std::string bytes = BytesOf(blob);
    if (blob) FreeHandle(blob);
    return bytes;
  }
  // The layer's name of a file in drive C, and where it lies here.
  static std::string LayerPath(const std::string& name) { return "C:\\" + name; }
  std::string Posix(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(VTProTransferTest, AReportGoesToAFileAndBackByteForByte) {
  int32_t area = NewArea();
  ASSERT_GT(area, 0);
  const std::string path = Posix("First.vtp");
  PathParam p(LayerPath("First.vtp"));
  int16_t ask = 0;
  ASSERT_EQ(Call(24, {&area, p.text, &ask}), 0);
  EXPECT_TRUE(EndsWith(p.Str(), "First.vtp")) << p.Str();
  OSType type = 0, creator = 0;
  GetTypeAndCreator(path, &type, &creator);
  EXPECT_EQ(type, kReportType);
  EXPECT_EQ(creator, kReportCreator);
  const std::string value = SavedBlob(area);
  EXPECT_TRUE(FileBytes(path) == UnswappedValue(value)) << "the file is not the stored report";
  PathParam name;
  EXPECT_EQ(Call(4, {&area, name.text}), 0);
  EXPECT_EQ(name.Str(), p.Str());

  // Into a BLOB straight from the file, and into another area.
  PathParam again(LayerPath("First.vtp"));
  Handle blob = nullptr;
  ASSERT_EQ(Call(3, {again.text, &blob}), 0);
  EXPECT_TRUE(BytesOf(blob) == value);
  int32_t other = NewArea();
  PathParam load(LayerPath("First.vtp"));
  ASSERT_EQ(Call(9, {&other, load.text}), 0);
  EXPECT_TRUE(SavedBlob(other) == value);
  PathParam otherName;
  Call(4, {&other, otherName.text});
  EXPECT_EQ(otherName.Str(), load.Str());

  // A report from a BLOB has no file.
  EXPECT_EQ(Call(25, {&other, &blob}), 0);
  Call(4, {&other, otherName.text});
  EXPECT_EQ(otherName.Str(), "");
  FreeHandle(blob);
}

TEST_F(VTProTransferTest, DialogsCancelsAndRefusals) {
  int32_t area = NewArea();
  const std::string existing = LayerPath("Kept.vtp");
  {
    PathParam p(existing);
    int16_t ask = 0;
    ASSERT_EQ(Call(24, {&area, p.text, &ask}), 0);
  }
  const std::string before = SavedBlob(area);

  // An empty path asks; a cancel leaves the BLOB as it was.
  Handle blob = AllocHandle(3);
  std::memcpy(*blob, "abc", 3);
  PathParam empty;
  EXPECT_EQ(Call(3, {empty.text, &blob}), -8003);
  EXPECT_EQ(BytesOf(blob), "abc");
  // No such file; an older kind of report (the area keeps its own).
  PathParam missing(LayerPath("Missing.vtp"));
  EXPECT_EQ(Call(3, {missing.text, &blob}), -8003);
  EXPECT_EQ(BytesOf(blob), "abc");
  sandbox_.WriteFile("C/Older.vtp", "not read at all");
  ASSERT_EQ(SetTypeAndCreator(Posix("Older.vtp"), kOlderType, kReportCreator), 0);
  PathParam o(LayerPath("Older.vtp"));
  EXPECT_EQ(Call(9, {&area, o.text}), -8006);
  EXPECT_TRUE(SavedBlob(area) == before);
  // An empty file loads nothing and is no error.
  sandbox_.WriteFile("C/Empty.vtp", "");
  PathParam e(LayerPath("Empty.vtp"));
  EXPECT_EQ(Call(9, {&area, e.text}), 0);

  // Asking always shows the dialog with the path as its default; the
  // dialog's chosen name loses a ".vtp" it grew before its last character.
  PathParam asked(existing);
  int16_t always = 1;
  EXPECT_EQ(Call(24, {&area, asked.text, &always}), -8003);
  EXPECT_EQ(win::LastFileDialogRequest().file, existing);
  win::QueueFileDialogAnswer(LayerPath("Chosen.VTPs").c_str(), 1);
  PathParam none;
  int16_t ask = 0;
  ASSERT_EQ(Call(24, {&area, none.text, &ask}), 0);
  EXPECT_EQ(win::LastFileDialogRequest().file, "Untitled.VTP");
  EXPECT_EQ(win::LastFileDialogRequest().title, "Save the report as:");
  EXPECT_TRUE(EndsWith(none.Str(), "\\Chosens")) << none.Str();
  EXPECT_FALSE(FileBytes(Posix("Chosens")).empty());
  // Chosen from the open dialog, the path comes back.
  win::QueueFileDialogAnswer(existing.c_str(), 1);
  PathParam opened;
  ASSERT_EQ(Call(9, {&area, opened.text}), 0);
  EXPECT_TRUE(EndsWith(opened.Str(), "Kept.vtp")) << opened.Str();

  // A disposed area; a new report for an empty BLOB.
  Handle nothing = nullptr;
  EXPECT_EQ(Call(25, {&area, &nothing}), 0);
  EXPECT_EQ(nothing, nullptr);
  EXPECT_EQ(Call(42, {&area}), -1);
  PathParam dead(existing);
  for (int16_t selector : {4, 9, 24, 25, 6}) {
    EXPECT_EQ(Call(selector, {&area, dead.text, &ask}), -8008) << selector;
  }
  EXPECT_NE(Call(16, {}), 0);
  EXPECT_NE(Call(16, {}), -1);
  EXPECT_EQ(Call(32, {}), -1);  // the about box answers nothing
  FreeHandle(blob);
}

}  // namespace

// Text parameters to and from handles: the length follows the handle, an
// empty handle empties the text and frees its characters, and a missing
// pointer is -50.
TEST_F(VTProTransferTest, TextParametersCopyToAndFromHandles) {
  Handle from = AllocHandle(5);
  ASSERT_NE(from, nullptr);
  std::memcpy(*from, "hello", 5);
  VTTextParam text{0, nullptr};
  ASSERT_EQ(VTCopyHandleToText(from, &text), 0);
  ASSERT_NE(text.text, nullptr);
  EXPECT_EQ(text.length, 5);
  EXPECT_EQ(std::string(*text.text, 5), "hello");
  // Into an existing handle of another size, and back into a new one.
  Handle back = AllocHandle(40);
  ASSERT_EQ(VTCopyTextToHandle(&text, &back), 0);
  EXPECT_EQ(HandleByteSize(back), 5);
  EXPECT_EQ(std::string(*back, 5), "hello");
  Handle made = nullptr;
  ASSERT_EQ(VTCopyTextToHandle(&text, &made), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(HandleByteSize(made), 5);
  // An empty handle and no handle at all empty the text.
  Handle empty = AllocHandle(0);
  ASSERT_EQ(VTCopyHandleToText(empty, &text), 0);
  EXPECT_EQ(text.length, 0);
  EXPECT_EQ(text.text, nullptr);
  ASSERT_EQ(VTCopyHandleToText(from, &text), 0);
  ASSERT_EQ(VTCopyHandleToText(nullptr, &text), 0);
  EXPECT_EQ(text.text, nullptr);
  // An empty text gives an empty handle.
  ASSERT_EQ(VTCopyTextToHandle(&text, &back), 0);
  EXPECT_EQ(HandleByteSize(back), 0);
  EXPECT_EQ(VTCopyHandleToText(from, nullptr), -50);
  EXPECT_EQ(VTCopyTextToHandle(nullptr, &back), -50);
  EXPECT_EQ(VTCopyTextToHandle(&text, nullptr), -50);
  for (Handle h : {from, back, made, empty}) FreeHandle(h);
}
