#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_dialog_desc.h"
#include "framework/core/files/vfile_type_filter.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"
#include "platform/fs/win_file_dialogs.h"
#include "tests/framework/core/files/file_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

constexpr OSType kAnyType = FourCC("????");

// Description bytes in machine order, as a resource source hands them over.
class Bytes {
 public:
  Bytes& Word(uint16_t v) {
    uint8_t b[2];
    StoreLE16(b, v);
    data_.insert(data_.end(), b, b + 2);
    return *this;
  }
  Bytes& Long(uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, v);
    data_.insert(data_.end(), b, b + 4);
    return *this;
  }
  // A 32-byte text field.
  Bytes& Text32(const std::string& text) {
    data_.push_back(uint8_t(text.size()));
    data_.insert(data_.end(), text.begin(), text.end());
    data_.resize(data_.size() + 31 - text.size());
    return *this;
  }
  Bytes& Head(uint16_t flags, const std::string& title, uint16_t defaultLine, uint16_t count) {
    return Word(flags).Word(7).Word(8).Text32(title).Word(defaultLine).Word(count);
  }
  const uint8_t* data() const { return data_.data(); }
  int32_t size() const { return int32_t(data_.size()); }
  void Cut(int32_t n) { data_.resize(data_.size() - size_t(n)); }

 private:
  std::vector<uint8_t> data_;
};

Bytes TwoSaveLines() {
  Bytes b;
  b.Head(0xFF, "Save report", 1, 2);
  b.Text32("Text").Long(0).Long(kReportType).Long(5);
  b.Text32("Any").Long(kAnyType).Long(kAnyType).Long(0);
  return b;
}

class FileDialogTest : public FileTest {
 protected:
  void TearDown() override {
    win::ClearFileDialogAnswers();
    FileTest::TearDown();
  }
  FrameworkMemory memory_;
};

TEST_F(FileDialogTest, SaveDescriptionAndItsFilterText) {
  VFileDialogDesc desc;
  Bytes b = TwoSaveLines();
  ASSERT_TRUE(desc.ReadSaveDescription(nullptr, b.data(), b.size()));
  ASSERT_EQ(desc.CountFilters(), 2);
  EXPECT_EQ(Ascii(*desc.GetTitle()), "Save report");
  EXPECT_EQ(desc.GetFlag(2), 1);
  EXPECT_EQ(desc.GetFlag(3), 0);  // only bits 0-2 are kept
  EXPECT_EQ(desc.GetFilter(1)->GetMainType(), kReportType);
  EXPECT_EQ(desc.GetFilter(1)->GetExtra(1), 5);
  EXPECT_EQ(desc.GetFilter(2)->GetMainType(), kAnyType);  // the override
  std::string text;
  desc.GetFilterText(&text);
  EXPECT_EQ(text, std::string("Text (*.txt)\0*.txt\0Any (*.*)\0*.*\0\0", 34));
}

TEST_F(FileDialogTest, ShortDescriptionsAreRefusedWhole) {
  VFileDialogDesc desc;
  Bytes b = TwoSaveLines();
  b.Cut(1);
  EXPECT_FALSE(desc.ReadSaveDescription(nullptr, b.data(), b.size()));
  EXPECT_EQ(desc.CountFilters(), 0);
  Bytes head;
  head.Head(0, "x", 1, 0);
  EXPECT_FALSE(desc.ReadSaveDescription(nullptr, head.data(), head.size() - 1));

  Bytes open;
  open.Head(0, "Open", 1, 1).Text32("Docs").Long(kReportType).Word(3).Long(kReportType);
  EXPECT_FALSE(desc.ReadOpenDescription(nullptr, open.data(), open.size()));  // 2 extras short
  EXPECT_EQ(desc.CountFilters(), 0);
}

TEST_F(FileDialogTest, OpenDescriptionAddsUnknownMacTypesForItsLifetime) {
  const int32_t rows = gSystem->CountTypeMapRows();
  {
    VFileDialogDesc desc;
    Bytes b;
    b.Head(0x81, "Open", 9, 3);
    b.Text32("Reports").Long(kReportType).Word(1).Long(FourCC("ZZZZ"));
    b.Text32("Pictures").Long(FourCC("grip")).Word(0);
    b.Text32("Other").Long(FourCC("NONE")).Word(0);
    ASSERT_TRUE(desc.ReadOpenDescription(nullptr, b.data(), b.size()));
    ASSERT_EQ(desc.CountFilters(), 2);  // the importer line is empty here
    EXPECT_EQ(desc.GetDefaultFilter(), 1);  // 9 is out of range
    EXPECT_EQ(desc.GetFlag(0), 1);
    EXPECT_EQ(desc.GetFlag(7), 1);
    VFileTypeFilter* reports = desc.GetFilter(1);
    EXPECT_EQ(reports->GetMainType(), kReportType);
    ASSERT_EQ(reports->CountTypes(), 2);
    EXPECT_EQ(gSystem->CountTypeMapRows(), rows + 1);
    EXPECT_TRUE(gSystem->IsKnownType(reports->GetType(2)));
    EXPECT_EQ(desc.GetFilter(2)->GetMainType(), FourCC("NONE"));
    EXPECT_EQ(desc.GetFilter(2)->CountTypes(), 0);
  }
  EXPECT_EQ(gSystem->CountTypeMapRows(), rows);
}

TEST_F(FileDialogTest, DescriptionFromLists) {
  VLongArray types;
  types.AppendLong(int32_t(kReportType), false);
  types.AppendLong(int32_t(kAnyType), false);
  VStringArray names;
  Text report("Report"), any("Any");
  names.AppendString(&report, false);
  names.AppendString(&any, false);
  VFileDialogDesc desc;
  desc.SetFromLists(&types, &names, 2);
  ASSERT_EQ(desc.CountFilters(), 2);
  EXPECT_EQ(desc.GetFilter(1)->GetType(1), kReportType);
  EXPECT_EQ(desc.GetFilter(2)->GetMainType(), kAnyType);
  EXPECT_EQ(desc.GetFilter(2)->CountTypes(), 0);
  EXPECT_EQ(Ascii(*desc.GetFilter(2)->GetName()), "Any");
}

TEST_F(FileDialogTest, SaveDialogAnswersTheTypedFileOrCancels) {
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile source(image, true);
    Bytes b = TwoSaveLines();
    ASSERT_EQ(source.AddResource(FourCC("FPUT"), 128, nullptr, b.data(), b.size()), 128);

    OSType chosen = 1;
    EXPECT_EQ(gSystem->AskSaveFile(nullptr, &source, 128, &chosen), nullptr);  // nothing queued
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(win::LastFileDialogRequest().file, "*.*");

    VFile proposed("C:\\docs\\old.txt", kReportType, 0, 0);
    EXPECT_EQ(gSystem->AskSaveFile(&proposed, &source, 128, &chosen), nullptr);
    const win::FileDialogRequest asked = win::LastFileDialogRequest();
    EXPECT_EQ(asked.file, "old.TXT");
    EXPECT_EQ(asked.initialDir, "C:\\docs\\");
    EXPECT_EQ(asked.title, "Save report");
    EXPECT_EQ(asked.filter, std::string("Text (*.txt)\0*.txt\0Any (*.*)\0*.*\0\0", 34));
    EXPECT_EQ(asked.flags, 0x00A84806u | win::OFN_ENABLEHOOK);  // two lines: the hook
    EXPECT_EQ(asked.filterIndex, 1u);

    win::QueueFileDialogAnswer("C:\\docs\\report.txt", 1);
    std::unique_ptr<VFile> file(gSystem->AskSaveFile(nullptr, &source, 128, &chosen));
    ASSERT_NE(file, nullptr);
    Text name;
    file->GetName(&name);
    EXPECT_EQ(Ascii(name), "report");
    EXPECT_EQ(file->GetType(), kReportType);
    EXPECT_EQ(chosen, kReportType);

    // A line without a type keeps the name as typed.
    win::QueueFileDialogAnswer("C:\\docs\\data.csv", 2);
    file.reset(gSystem->AskSaveFile(nullptr, &source, 128, &chosen));
    ASSERT_NE(file, nullptr);
    Text path;
    file->GetPath(&path);
    EXPECT_EQ(Ascii(path), "C:\\docs\\data.csv");
    EXPECT_EQ(chosen, kAnyType);
  }
  gMemoryMgr->DisposeHandle(image);
}

TEST_F(FileDialogTest, OpenDialogAndFolderPickerAreCancelledWithoutViews) {
  OSType chosen = 1;
  EXPECT_EQ(gSystem->AskOpenFile(nullptr, 128, &chosen), nullptr);
  EXPECT_EQ(chosen, 0u);
  Text prompt("Where?");
  EXPECT_EQ(gSystem->AskFolder(&prompt), nullptr);
}

}  // namespace
