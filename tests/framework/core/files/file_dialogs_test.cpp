#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_dialog_desc.h"
#include "framework/core/files/vfile_type_filter.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/files/file_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

constexpr OSType kAnyType = FourCC("????");

// Description bytes in machine order, as a resource source hands them over.
class DescriptionBytes {
 public:
  DescriptionBytes& Word(uint16_t v) {
    uint8_t b[2];
    StoreLE16(b, v);
    data_.insert(data_.end(), b, b + 2);
    return *this;
  }
  DescriptionBytes& Long(uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, v);
    data_.insert(data_.end(), b, b + 4);
    return *this;
  }
  // A 32-byte text field.
  DescriptionBytes& Text32(const std::string& text) {
    data_.push_back(uint8_t(text.size()));
    data_.insert(data_.end(), text.begin(), text.end());
    data_.resize(data_.size() + 31 - text.size());
    return *this;
  }
  DescriptionBytes& Head(uint16_t flags, const std::string& title, uint16_t defaultLine, uint16_t count) {
    return Word(flags).Word(7).Word(8).Text32(title).Word(defaultLine).Word(count);
  }
  const uint8_t* data() const { return data_.data(); }
  int32_t size() const { return int32_t(data_.size()); }
  void Cut(int32_t n) { data_.resize(data_.size() - size_t(n)); }

 private:
  std::vector<uint8_t> data_;
};

DescriptionBytes TwoSaveLines() {
  DescriptionBytes b;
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
  DescriptionBytes b = TwoSaveLines();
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
  DescriptionBytes b = TwoSaveLines();
  b.Cut(1);
  EXPECT_FALSE(desc.ReadSaveDescription(nullptr, b.data(), b.size()));
  EXPECT_EQ(desc.CountFilters(), 0);
  DescriptionBytes head;
  head.Head(0, "x", 1, 0);
  EXPECT_FALSE(desc.ReadSaveDescription(nullptr, head.data(), head.size() - 1));

  DescriptionBytes open;
  open.Head(0, "Open", 1, 1).Text32("Docs").Long(kReportType).Word(3).Long(kReportType);
  EXPECT_FALSE(desc.ReadOpenDescription(nullptr, open.data(), open.size()));  // 2 extras short
  EXPECT_EQ(desc.CountFilters(), 0);
}

TEST_F(FileDialogTest, OpenDescriptionAddsUnknownMacTypesForItsLifetime) {
  const int32_t rows = gSystem->CountTypeMapRows();
  {
    VFileDialogDesc desc;
    DescriptionBytes b;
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
    DescriptionBytes b = TwoSaveLines();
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

constexpr OSType kPageType = FourCC("PAGE");

// Open and save descriptions with a report line (".TXT") and a page line
// (".HTML"); the page type is known for the test's time.
class PickerTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    gSystem->AddTypeMapRow(kPageType, FourCC("HTML"), FourCC("PAGE"));
    win::ResetNativeWindows();
  }
  void TearDown() override {
    win::ResetNativeWindows();
    FileDialogTest::TearDown();
  }
  void TwoKinds(VFileDialogDesc* desc) {
    VLongArray types;
    types.AppendLong(int32_t(kReportType), false);
    types.AppendLong(int32_t(kPageType), false);
    VStringArray names;
    Text report("Report"), page("Page");
    names.AppendString(&report, false);
    names.AppendString(&page, false);
    desc->SetFromLists(&types, &names, 2);
  }
};

TEST_F(PickerTest, OpenDialogTypesTheChosenNameByItsExtension) {
  const struct {
    const char* chosen;
    uint32_t kind;
    const char* path;  // as the file shows it: a typed file by its type's extension
    OSType type;
  } cases[] = {
      {"C:\\docs\\index.html", 2, "C:\\docs\\index.HTML", kPageType},  // 4 characters, mapped
      {"C:\\docs\\notes.txt", 1, "C:\\docs\\notes.TXT", kReportType},
      {"C:\\docs\\sheet.xlsxx", 1, "C:\\docs\\sheet.xlsxx", 0},  // 5 characters: kept whole
      {"C:\\docs\\README", 2, "C:\\docs\\README", 0},
      {"C:\\my.docs\\README", 2, "C:\\my.docs\\README", 0},  // a dot in a folder only
      // "2.txt" after the first dot: kept whole (the file still knows its
      // type by its last extension).
      {"C:\\docs\\v1.2.txt", 1, "C:\\docs\\v1.2.txt", kReportType},
      // Extensions without a type stay in the path.
      {"C:\\docs\\notes.xyz", 1, "C:\\docs\\notes.xyz", 0},
      {"C:\\docs\\a.b.c", 1, "C:\\docs\\a.b.c", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    VFileDialogDesc desc;
    TwoKinds(&desc);
    win::QueueFileDialogAnswer(c.chosen, c.kind);
    std::unique_ptr<VFile> file(gSystem->RunOpenDialog(&desc));
    ASSERT_NE(file, nullptr);
    Text path;
    file->GetPath(&path);
    EXPECT_EQ(Ascii(path), c.path);
    EXPECT_EQ(file->GetType(), c.type);
    EXPECT_EQ(desc.GetSelectedKind(), int16_t(c.kind));
    EXPECT_EQ(desc.WasExtraButtonPressed(), 0);
  }
  const win::FileDialogRequest asked = win::LastFileDialogRequest();
  EXPECT_EQ(asked.flags, win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST | win::OFN_FILEMUSTEXIST |
                             win::OFN_LONGNAMES | win::OFN_ENABLESIZING);
  EXPECT_FALSE(asked.hooked);
  EXPECT_EQ(asked.templateName, "");
  EXPECT_EQ(asked.filter, std::string("Report (*.txt)\0*.txt\0Page (*.html)\0*.html\0\0", 43));

  // A long chosen path comes back whole; one longer than the dialog's
  // buffer is refused by the dialog, and no file is made from it.
  for (const size_t length : {size_t(600), size_t(2047), size_t(2048), size_t(5000)}) {
    SCOPED_TRACE(length);
    std::string chosen = "C:\\" + std::string(length - 12, 'd') + "\\a.b.xlsx";
    ASSERT_EQ(chosen.size(), length);
    VFileDialogDesc desc;
    TwoKinds(&desc);
    win::QueueFileDialogAnswer(chosen.c_str(), 1);
    std::unique_ptr<VFile> file(gSystem->RunOpenDialog(&desc));
    if (length >= 2048) {
      EXPECT_EQ(file, nullptr);
      EXPECT_EQ(win::CommDlgExtendedError(), win::FNERR_BUFFERTOOSMALL);
      continue;
    }
    ASSERT_NE(file, nullptr);
    VUniString path;
    file->GetPath(&path);
    EXPECT_EQ(Ascii(path), chosen);  // "b.xlsx" after the first dot: kept whole
    EXPECT_EQ(file->GetType(), 0u);
  }

  // Cancel: no file, and the selected kind stays.
  VFileDialogDesc desc;
  TwoKinds(&desc);
  desc.SetSelectedKind(2);
  EXPECT_EQ(gSystem->RunOpenDialog(&desc), nullptr);
  EXPECT_EQ(desc.GetSelectedKind(), 2);
  EXPECT_EQ(win::LastFileDialogRequest().filterIndex, 2u);
}

TEST_F(PickerTest, OpenFilterNamesEveryTypeAndTheWildcardOnlyAlone) {
  gSystem->AddTypeMapRow(kAnyType, kAnyType, kAnyType);
  // A known type without an extension: its kind has no pattern of its own.
  gSystem->AddTypeMapRow(FourCC("BARE"), 0, FourCC("BARE"));
  VFileDialogDesc desc;
  DescriptionBytes b;
  b.Head(0, "Open", 1, 5);
  b.Text32("Docs").Long(kReportType).Word(2).Long(kAnyType).Long(kPageType);
  b.Text32("Any").Long(kAnyType).Word(0);
  b.Text32("Nothing").Long(FourCC("NONE")).Word(0);
  b.Text32("Bare").Long(FourCC("BARE")).Word(0);
  b.Text32("Pages").Long(kPageType).Word(0);
  ASSERT_TRUE(desc.ReadOpenDescription(nullptr, b.data(), b.size()));
  std::string filter;
  desc.GetOpenFilterText(&filter);
  // Every kind keeps a pattern, so no kind ends the filter early.
  EXPECT_EQ(filter, std::string("Docs (*.txt;*.html)\0*.txt;*.html\0Any (*.*)\0*.*\0Nothing (*.*)\0*.*\0"
                                "Bare (*.*)\0*.*\0Pages (*.html)\0*.html\0\0",
                                103));
  win::QueueFileDialogAnswer("C:\\docs\\index.html", 5);
  std::unique_ptr<VFile> file(gSystem->RunOpenDialog(&desc));
  EXPECT_EQ(win::LastFileDialogRequest().filter, filter);
  EXPECT_EQ(desc.GetSelectedKind(), 5);
  gSystem->RemoveTypeMapRow(FourCC("BARE"));
  // The kind holding a type, from the selected one on.
  desc.SetSelectedKind(2);
  EXPECT_TRUE(desc.SelectKindOfType(kPageType));
  EXPECT_EQ(desc.GetSelectedKind(), 5);
  EXPECT_EQ(desc.GetCurrentKindValue(), kPageType);
  EXPECT_FALSE(desc.SelectKindOfType(FourCC("ZZZZ")));
  EXPECT_EQ(desc.GetSelectedKind(), 5);
  gSystem->RemoveTypeMapRow(kAnyType);
}

TEST_F(PickerTest, TheExtraButtonEndsTheDialogAsCancelledAndIsReported) {
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = "PickerOwner";
  ASSERT_NE(win::RegisterClassA(&wc), 0);
  int instanceTag = 0;
  win::HWND owner = win::CreateWindowExA(0, "PickerOwner", "Main", win::WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                         nullptr, &instanceTag, nullptr);
  gSystem->SetOwnerWindow(owner);
  EXPECT_EQ(gSystem->GetTopLevelWindow(), owner);
  EXPECT_EQ(gSystem->GetOwnerInstance(), &instanceTag);

  VFileDialogDesc desc;
  TwoKinds(&desc);
  Text options("Options...");
  desc.SetExtraButtonText(1, &options);
  win::QueueFileDialogExtraButton();
  EXPECT_EQ(gSystem->RunOpenDialog(&desc), nullptr);
  EXPECT_EQ(desc.WasExtraButtonPressed(), 1);
  // The press left no cancel behind for whatever runs after the dialog.
  win::MSG stray{};
  EXPECT_FALSE(win::PeekMessageA(&stray, nullptr, win::WM_COMMAND, win::WM_COMMAND, win::PM_REMOVE));
  win::FileDialogRequest asked = win::LastFileDialogRequest();
  EXPECT_TRUE(asked.hooked);
  EXPECT_EQ(asked.templateName, "#6701");
  EXPECT_EQ(asked.instance, &instanceTag);
  EXPECT_EQ(asked.owner, owner);
  EXPECT_EQ(asked.flags & win::OFN_EXPLORER, win::OFN_EXPLORER);

  // The save dialog shows its own text, the second.
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile source(image, true);
    DescriptionBytes b = TwoSaveLines();
    ASSERT_EQ(source.AddResource(FourCC("FPUT"), 128, nullptr, b.data(), b.size()), 128);
    OSType chosen = 1;
    win::QueueFileDialogExtraButton();
    EXPECT_EQ(gSystem->AskSaveFile(nullptr, &source, 128, &chosen), nullptr);
    asked = win::LastFileDialogRequest();
    EXPECT_TRUE(asked.hooked);  // two lines: the type menu is followed
    EXPECT_EQ(asked.templateName, "");  // no second text: no button
  }
  gMemoryMgr->DisposeHandle(image);

  // Without the text a queued press is a plain cancel.
  VFileDialogDesc plain;
  TwoKinds(&plain);
  win::QueueFileDialogExtraButton();
  EXPECT_EQ(gSystem->RunOpenDialog(&plain), nullptr);
  EXPECT_EQ(plain.WasExtraButtonPressed(), 0);
  gSystem->SetOwnerWindow(nullptr);
}

// Windows of a file dialog for the hooks: the dialog, its child template
// (400 x 30) with the extra button at (316, 1), the type menu and the name
// field.
std::vector<win::HWND> gFontTakers;
win::LRESULT gTypeChoice = 0;
win::LRESULT PickerControlProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_SETFONT) gFontTakers.push_back(hwnd);
  if (message == win::CB_GETCURSEL) return gTypeChoice;
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

class PickerHookTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    gFontTakers.clear();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = PickerControlProc;
    wc.lpszClassName = "PickerControl";
    ASSERT_NE(win::RegisterClassA(&wc), 0);
    dialog = Make(0, nullptr, 0, 0, 600, 400, 0);
    templ = Make(win::WS_CHILD | win::WS_VISIBLE, dialog, 0, 350, 400, 30, 0);
    button = Make(win::WS_CHILD | win::WS_VISIBLE, templ, 316, 1, 50, 14, 6702);
    combo = Make(win::WS_CHILD | win::WS_VISIBLE, dialog, 10, 10, 100, 20, win::kFileTypeCombo);
    edit = Make(win::WS_CHILD | win::WS_VISIBLE, dialog, 10, 40, 100, 20, win::kFileNameEdit);
    record.flags = win::OFN_ENABLEHOOK | win::OFN_ENABLETEMPLATE | win::OFN_EXPLORER;
    record.templateName = reinterpret_cast<const char*>(uintptr_t(6701));
  }
  win::HWND Make(win::DWORD style, win::HWND parent, int32_t x, int32_t y, int32_t w, int32_t h, intptr_t id) {
    return win::CreateWindowExA(0, "PickerControl", "", style, x, y, w, h, parent,
                                reinterpret_cast<win::HMENU>(id), nullptr, nullptr);
  }
  static int32_t Left(win::HWND child) {
    win::RECT r{};
    win::GetWindowRect(child, &r);
    win::POINT p{r.left, r.top};
    win::ScreenToClient(win::GetParent(child), &p);
    return p.x;
  }
  static std::string TextOf(win::HWND w) {
    char text[256] = {};
    win::GetWindowTextA(w, text, sizeof text);
    return text;
  }
  intptr_t Notify(intptr_t (*hook)(void*, uint32_t, uintptr_t, intptr_t), win::UINT code) {
    win::OFNOTIFY notice{{templ, 0, code}, &record, nullptr};
    return hook(templ, win::WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&notice));
  }

  win::HWND dialog = nullptr, templ = nullptr, button = nullptr, combo = nullptr, edit = nullptr;
  win::OPENFILENAMEA record{};
};

TEST_F(PickerHookTest, TheExtraButtonKeepsToTheRightEdgeAndEndsTheDialog) {
  VFileDialogDesc desc;
  TwoKinds(&desc);
  Text options("Options...");
  desc.SetExtraButtonText(1, &options);
  BeginFileDialogHook(&desc, 1);
  OpenDialogHook(templ, win::WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(&record));
  EXPECT_EQ(TextOf(button), "Options...");
  EXPECT_TRUE(gFontTakers.empty());  // an English system keeps the dialog's font

  Notify(&OpenDialogHook, win::CDN_INITDONE);
  win::RECT r{};
  win::GetClientRect(templ, &r);
  EXPECT_EQ(r.right, 600);
  EXPECT_EQ(r.bottom, 30);
  OpenDialogHook(templ, win::WM_SIZE, 0, win::MAKELPARAM(600, 30));
  EXPECT_EQ(Left(button), 516);
  OpenDialogHook(templ, win::WM_SIZE, 0, win::MAKELPARAM(550, 30));
  EXPECT_EQ(Left(button), 466);
  EXPECT_EQ(Notify(&OpenDialogHook, win::CDN_INCLUDEITEM), 0);  // only the save hook answers

  EXPECT_EQ(OpenDialogHook(templ, win::WM_COMMAND, 6702, 0), 1);
  win::MSG msg{};
  ASSERT_TRUE(win::PeekMessageA(&msg, dialog, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(msg.message, win::WM_COMMAND);
  EXPECT_EQ(msg.wParam, win::WPARAM(win::IDCANCEL));
  EndFileDialogHook(&desc);
  EXPECT_EQ(desc.WasExtraButtonPressed(), 1);
}

TEST_F(PickerHookTest, OnAJapaneseSystemTheButtonTakesTheSystemFont) {
  const char* saved = std::getenv("LANG");
  const std::string kept = saved ? saved : "";
  setenv("LANG", "ja_JP.UTF-8", 1);
  VFileDialogDesc desc;
  Text options("Options...");
  desc.SetExtraButtonText(1, &options);
  BeginFileDialogHook(&desc, 1);
  OpenDialogHook(templ, win::WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(&record));
  EndFileDialogHook(&desc);
  if (saved) {
    setenv("LANG", kept.c_str(), 1);
  } else {
    unsetenv("LANG");
  }
  EXPECT_EQ(gFontTakers, (std::vector<win::HWND>{button}));
  EXPECT_EQ(desc.WasExtraButtonPressed(), 0);
}

TEST_F(PickerHookTest, TheSaveHookFollowsTheTypeMenu) {
  // A third kind whose type has no extension.
  gSystem->AddTypeMapRow(FourCC("BARE"), 0, FourCC("BARE"));
  VLongArray types;
  VStringArray names;
  Text report("Report"), page("Page"), bare("Bare");
  for (const auto& [type, name] : {std::pair{kReportType, &report}, {kPageType, &page}, {FourCC("BARE"), &bare}}) {
    types.AppendLong(int32_t(type), false);
    names.AppendString(name, false);
  }
  VFileDialogDesc desc;
  desc.SetFromLists(&types, &names, 2);
  BeginFileDialogHook(&desc, 2);
  const struct {
    win::LRESULT choice;
    const char* typed;
    int16_t kind;
    const char* shown;
  } cases[] = {
      {1, "report.txt", 2, "report.html"},
      {0, "report.old.html", 1, "report.txt"},
      {1, ".txt", 2, "*.html"},
      {1, "", 2, "*.html"},
      {2, "data.csv", 3, "data.*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    gTypeChoice = c.choice;
    win::SetWindowTextA(edit, c.typed);
    EXPECT_EQ(Notify(&SaveDialogHook, win::CDN_TYPECHANGE), 0);
    EXPECT_EQ(desc.GetSelectedKind(), c.kind);
    EXPECT_EQ(TextOf(edit), c.shown);
  }
  EXPECT_EQ(Notify(&SaveDialogHook, win::CDN_INCLUDEITEM), 1);
  EndFileDialogHook(&desc);
  gSystem->RemoveTypeMapRow(FourCC("BARE"));
}

TEST_F(PickerTest, FolderPickerKeepsTheLastChoiceAndRefusesItemsWithoutAPath) {
  Text title("Where to?");
  win::QueueFileDialogAnswer("C:\\Data\\Reports", 0);
  std::unique_ptr<VFolder> folder(gSystem->AskFolder(&title));
  ASSERT_NE(folder, nullptr);
  Text path;
  folder->GetPath(&path);
  EXPECT_EQ(Ascii(path).rfind("C:\\Data\\Reports", 0), 0u);
  EXPECT_EQ(win::LastFileDialogRequest().title, "Where to?");
  EXPECT_EQ(win::LiveItemLists(), 1);

  win::QueueShellItemAnswer("Network");
  EXPECT_EQ(gSystem->AskFolder(&title), nullptr);
  EXPECT_EQ(win::LiveItemLists(), 1);  // the earlier list was freed
  EXPECT_EQ(gSystem->AskFolder(&title), nullptr);  // cancelled
  EXPECT_EQ(win::LiveItemLists(), 1);

  delete gSystem;
  gSystem = new VSystem();
  gSystem->AddTypeMapRow(kReportType, FourCC("TXT "), FourCC("TEXT"));
  EXPECT_EQ(win::LiveItemLists(), 0);
}

}  // namespace
