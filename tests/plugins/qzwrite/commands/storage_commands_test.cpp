// The word processor's commands that move whole documents (BLOBs, files,
// the printer) and its offscreen areas, run through QZWrite.so on a live
// area as the host calls them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/data_forks.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/fs/volumes.h"
#include "platform/print/print_jobs.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vhandle_stream.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "shell/processes/scheduler.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/graphics_scope.h"
#include "tests/plugins/qzwrite/model/text_notation.h"
#include "tests/plugins/qzwrite/commands/qzwrite_command_fixture.h"

namespace qzwrite_storage_commands_test {

class QZWriteStorageCommandsTest : public QZWriteCommandRoadTest {
 protected:
  void TearDown() override {
    for (int32_t area : offscreen_) Command(38, {&area});
    QZWriteCommandRoadTest::TearDown();
  }
  // The stored document of 37 (with its preview) or 140 (without).
  std::vector<uint8_t> Stored(int32_t area, int32_t command) {
    int16_t clear = 0, drawn = 0;
    Handle h = reinterpret_cast<Handle>(
        command == 140 ? Command(140, {&area, &clear}) : Command(command, {&area, &clear, &drawn}));
    std::vector<uint8_t> bytes;
    if (h == nullptr) return bytes;
    bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
    FreeHandle(h);
    return bytes;
  }
  Handle HandleOf(const std::vector<uint8_t>& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  int32_t Load(int32_t area, const std::vector<uint8_t>* bytes) {
    Handle h = bytes ? HandleOf(*bytes) : nullptr;
    Command(49, {&area, &h});
    if (h) FreeHandle(h);
    return int32_t(Command(28, {&area}));
  }
  int32_t NewOffscreen(const std::vector<uint8_t>* bytes) {
    Handle h = bytes ? HandleOf(*bytes) : nullptr;
    const auto area = int32_t(Command(36, {&h}));
    if (h) FreeHandle(h);
    if (area != 0) offscreen_.push_back(area);
    return area;
  }
  std::string Text(int32_t area) {
    int32_t start = 0, end = 1000000;
    QZWriteTextRecord text{0, nullptr};
    Command(20, {&area, &start, &end}, reinterpret_cast<intptr_t>(&text));
    std::string out(text.text ? reinterpret_cast<const char*>(*text.text) : "", size_t(text.length));
    if (text.text) FreeHandle(text.text);
    return out;
  }
  // 41's modified flag.
  int16_t Modified(int32_t area) {
    int32_t characters = 0;
    int16_t paragraphs = 0, references = 0, zero = 0, modified = -1, pages = 0;
    Command(41, {&area, &characters, &paragraphs, &references, &zero, &modified, &pages});
    return modified;
  }
  int32_t Find(const std::vector<uint8_t>& data, const std::string& pattern, int16_t whole, int16_t exact) {
    Handle h = HandleOf(data);
    QZWriteTextRecord text{int16_t(pattern.size()), AllocHandle(int32_t(pattern.size()))};
    std::memcpy(*text.text, pattern.data(), pattern.size());
    const int32_t found = int32_t(Command(110, {&h, &text, &whole, &exact}));
    FreeHandle(text.text);
    FreeHandle(h);
    return found;
  }

  std::vector<int32_t> offscreen_;
};

// A stored document made with the model in this program from the test
// notation ('~' a soft hyphen); a reference to the field at its end when
// asked.
std::vector<uint8_t> StoredBody(const std::u16string& notation, int16_t table = 0, int16_t field = 0,
                                const std::function<void(QZWriteDocument&)>& shape = nullptr) {
  ConverterFixture converters;
  QZWriteGraphicsScope graphics;
  QZWriteDocument::Setup setup;
  setup.resolution = 96;
  QZWriteDocument document(setup);
  document.LoadParts();
  QZWriteEngine* body = document.GetBody();
  qzwrite_test::FillText(body, notation);
  if (table != 0) {
    body->SetSelection(body->GetLength(), body->GetLength());
    VHostExpression name(table, field, false);
    EXPECT_EQ(body->InsertExpression(&name, nullptr, nullptr), 0);
  }
  if (shape) shape(document);
  document.RecomputeLines();
  Handle h = nullptr;
  std::vector<uint8_t> bytes;
  {
    VHandleStream stream(&h);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    EXPECT_TRUE(document.WriteNative(&stream, false, false));
    stream.CloseWrite(true);
  }
  if (h != nullptr) {
    bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + gMemoryMgr->GetHandleSize(h));
    gMemoryMgr->DisposeHandle(h);
  }
  return bytes;
}

// 37 then 49 (and 36) elsewhere gives the same document, unmodified; bad
// handles fail as they should and a null one still makes a usable area.
TEST_F(QZWriteStorageCommandsTest, StoredDocumentsMoveBetweenAreas) {
  Type("Hello world\rSecond line");
  const std::vector<uint8_t> withPreview = Stored(area_, 37);
  const std::vector<uint8_t> native = Stored(area_, 140);
  ASSERT_GT(withPreview.size(), native.size());

  const int32_t copy = NewOffscreen(&withPreview);
  ASSERT_NE(copy, 0);
  int32_t copied = copy;
  EXPECT_EQ(Command(28, {&copied}), 0);
  EXPECT_EQ(Text(copy), "Hello world\rSecond line");
  EXPECT_EQ(Stored(copy, 140), native);
  EXPECT_EQ(Modified(copy), 0);

  const int32_t empty = NewOffscreen(nullptr);
  ASSERT_NE(empty, 0);
  int32_t reference = empty;
  EXPECT_EQ(Command(28, {&reference}), 1017);
  EXPECT_EQ(Text(empty), "");
  EXPECT_EQ(Load(empty, &native), 0);
  EXPECT_EQ(Text(empty), "Hello world\rSecond line");
  EXPECT_EQ(Modified(empty), 0);

  // Which of the storing commands clear the modified flag.
  const struct {
    int32_t command;
    int16_t clear;
    int16_t modified;
  } storing[] = {{37, 1, 1}, {140, 0, 1}, {139, 0, 1}, {51, 0, 0}, {140, 1, 0}, {139, 1, 0}};
  for (const auto& r : storing) {
    Type(" ");
    int16_t clear = r.clear, drawn = 1;
    Handle h = reinterpret_cast<Handle>(Command(r.command, {&area_, &clear, &drawn}));
    ASSERT_NE(h, nullptr) << r.command;
    FreeHandle(h);
    EXPECT_EQ(Modified(area_), r.modified) << r.command << " " << r.clear;
  }

  const std::vector<uint8_t> three = {0, 0, 0x8F};
  EXPECT_EQ(Load(area_, nullptr), 1017);
  EXPECT_EQ(Load(area_, &three), 1032);
  EXPECT_EQ(Text(area_), "Hello world\rSecond line      ");

  // Damaged data leaves a new empty document; 141 and 142 keep its name,
  // 49 does not.
  std::vector<uint8_t> damaged(native.begin(), native.begin() + ptrdiff_t(native.size() / 2));
  for (int32_t command : {141, 142, 49}) {
    std::vector<uint8_t> title = CountedString("Memo"), empty = CountedString("");
    QZWriteTextRecord none{0, nullptr};
    Command(145, {&area_, title.data(), empty.data(), empty.data(), empty.data(), &none});
    Handle h = HandleOf(damaged);
    Command(command, {&area_, &h});
    FreeHandle(h);
    EXPECT_EQ(AreaError(), 1015) << command;
    EXPECT_EQ(Text(area_), "") << command;
    std::vector<uint8_t> read[4] = {CountedString("x"), CountedString("x"), CountedString("x"), CountedString("x")};
    uint8_t dates[2][8] = {};
    int32_t times[2] = {};
    int16_t locked = 0;
    Command(144, {&area_, read[0].data(), read[1].data(), read[2].data(), read[3].data(), &none, dates[0], &times[0],
                  dates[1], &times[1], &locked});
    if (none.text) FreeHandle(none.text);
    EXPECT_EQ(StringOf(read[0].data()), command == 49 ? "" : "Memo") << command;
  }
  ASSERT_EQ(Load(area_, &native), 0);

  // A stored document whose link colour is none reads -1 through 108, also
  // after 37 carried it to another area.
  const std::vector<uint8_t> noColour =
      StoredBody(u"Link", 0, 0, [](QZWriteDocument& d) { d.Params().linkColor_ = -1; });
  auto linkColour = [&](int32_t area) {
    int16_t selector = 47;
    double value = -99;
    Command(108, {&area, &selector}, reinterpret_cast<intptr_t>(&value));
    EXPECT_EQ(Command(28, {&area}), 0);
    return value;
  };
  ASSERT_EQ(Load(empty, &noColour), 0);
  EXPECT_EQ(linkColour(empty), -1);
  const std::vector<uint8_t> carried = Stored(empty, 37);
  const int32_t other = NewOffscreen(&carried);
  ASSERT_NE(other, 0);
  EXPECT_EQ(linkColour(other), -1);
  Command(38, {&offscreen_.back()});
  offscreen_.pop_back();
  EXPECT_EQ(linkColour(area_), 0x0000FF) << "a new document's own colour";

  // 38 deletes an offscreen area only.
  int32_t form = area_;
  Command(38, {&form});
  EXPECT_EQ(AreaError(), 1022);
  EXPECT_EQ(Text(area_), "Hello world\rSecond line");
  Command(38, {&reference});
  offscreen_.pop_back();
  EXPECT_EQ(Command(28, {&reference}), 1022);
}

// A search of 110: the text, whole word, case sensitive and where it starts.
struct FindRow {
  std::string pattern;
  int16_t whole, exact;
  int32_t found;
};

// The search of a stored document without opening it.
TEST_F(QZWriteStorageCommandsTest, FindsTextInTheNativeFormOnly) {
  Type("Cafe \tworld, Worldly");
  const std::vector<uint8_t> native = Stored(area_, 140);
  const std::vector<uint8_t> withPreview = Stored(area_, 37);
  const FindRow rows[] = {
      {"WORLD", 0, 0, 7},        // folded; positions from 1
      {"WORLD", 0, 1, -1},       // case sensitive
      {"World", 1, 1, -1},       // "Worldly" is no whole word
      {"world", 1, 1, 7},
      {"cAFE", 0, 0, 1},
      {" \tw", 0, 0, 5},         // a tab matches the tab object
      {"nowhere", 0, 0, -1},
  };
  for (const FindRow& r : rows) EXPECT_EQ(Find(native, r.pattern, r.whole, r.exact), r.found) << r.pattern;
  EXPECT_EQ(Find(withPreview, "world", 0, 0), -2);
  // Soft hyphens are skipped, also inside a whole word.
  const std::vector<uint8_t> hyphens = StoredBody(u"Hello wo~rld^next");
  EXPECT_EQ(Find(hyphens, "world", 1, 0), 7);
  EXPECT_EQ(Find(hyphens, "wo-rld", 0, 0), -1);
}

// Characters of the host set above 127 typed with 19 read back the same
// with 20, and 110 folds those above 122 through the converter (Mac bytes:
// 0x8E e acute, 0x83 E acute, 0x8A a diaeresis, 0x80 A diaeresis, 0xA7
// sharp s, 0x96 n tilde, 0x84 N tilde).
TEST_F(QZWriteStorageCommandsTest, HostCharactersAbove127RoundTripAndFold) {
  const std::string typed = "caf\x8E \x8Arger \xA7 Espa\x96" "a";
  Type(typed);
  EXPECT_EQ(Text(area_), typed);
  const std::vector<uint8_t> native = Stored(area_, 140);
  const FindRow rows[] = {
      {"CAF\x83", 0, 0, 1},      // É folds to é
      {"CAF\x83", 0, 1, -1},     // not when case sensitive
      {"caf\x8E", 1, 1, 1},
      {"\x80RGER", 1, 0, 6},     // Ä folds to ä
      {"ESPA\x84" "A", 1, 0, 14},   // Ñ folds to ñ
      {"\xA7", 1, 1, 12},
      {"cafe", 0, 0, -1},       // no folding of accents away
  };
  for (const FindRow& r : rows) EXPECT_EQ(Find(native, r.pattern, r.whole, r.exact), r.found) << r.pattern;
}


// Statistics, information, the lock, options on an area, a stored body
// inserted, and an empty offscreen area.
TEST_F(QZWriteStorageCommandsTest, DocumentFactsAndInsertions) {
  Type("One two\rthree");
  const struct {
    int16_t selector;
    int32_t value, error;
  } statistics[] = {{0, 13, 0}, {1, 3, 0}, {2, 2, 0}, {3, 0, 0}, {11, 1, 0}, {12, 1, 0}, {17, 0, 1090}, {-1, 0, 1090}};
  for (const auto& r : statistics) {
    int16_t selector = r.selector;
    EXPECT_EQ(Command(143, {&area_, &selector}, 99), r.value) << r.selector;
    EXPECT_EQ(AreaError(), r.error) << r.selector;
  }
  int32_t characters = -1;
  int16_t paragraphs = -1, references = -1, zero = -1, modified = -1, pages = -1;
  Command(41, {&area_, &characters, &paragraphs, &references, &zero, &modified, &pages});
  EXPECT_EQ(characters, 13);
  EXPECT_EQ(paragraphs, 2);
  EXPECT_EQ(references, 0);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(pages, 1);

  // Information written and read back; the lock.
  std::vector<uint8_t> title = CountedString("Memo"), subject = CountedString("Plans"),
                       author = CountedString("Ann"), company = CountedString("Shop");
  QZWriteTextRecord notes{5, AllocHandle(5)};
  std::memcpy(*notes.text, "Notes", 5);
  Command(145, {&area_, title.data(), subject.data(), author.data(), company.data(), &notes});
  EXPECT_EQ(AreaError(), 0);
  int16_t locked = 1;
  Command(146, {&area_, &locked});
  std::vector<uint8_t> read[4] = {CountedString("x"), CountedString("x"), CountedString("x"), CountedString("x")};
  uint8_t created[8] = {}, changed[8] = {};
  int32_t createdTime = -1, changedTime = -1;
  int16_t lockedRead = -1;
  Command(144, {&area_, read[0].data(), read[1].data(), read[2].data(), read[3].data(), &notes, created, &createdTime,
                changed, &changedTime, &lockedRead});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(StringOf(read[0].data()) + StringOf(read[1].data()) + StringOf(read[2].data()) + StringOf(read[3].data()),
            "MemoPlansAnnShop");
  ASSERT_NE(notes.text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(*notes.text), size_t(notes.length)), "Notes");
  EXPECT_EQ(lockedRead, 1);
  FreeHandle(notes.text);
  notes.text = nullptr;  // the insertion below is given no handle
  locked = 0;
  Command(146, {&area_, &locked});

  // Options of the area's document.
  const struct {
    int16_t option, value;
    int32_t error;
    int16_t read;
  } options[] = {{1, 0, 0, 0}, {1, 1, 0, 1}, {5, 1, 1089, 0}, {99, 0, 1089, 0}};
  for (const auto& r : options) {
    int16_t option = r.option, value = r.value;
    std::vector<uint8_t> text = CountedString("");
    Command(137, {&area_, &option, &value, text.data()});
    EXPECT_EQ(AreaError(), r.error) << r.option;
    value = 77;
    Command(138, {&area_, &option, &value, text.data()});
    EXPECT_EQ(value, r.read) << r.option;
  }

  // A stored body inserted at the end between carriage returns.
  const int32_t other = NewOffscreen(nullptr);
  int32_t reference = other;
  Command(19, {&reference, &notes});  // no handle: nothing typed
  const std::string words = "Inserted";
  QZWriteTextRecord insert{int16_t(words.size()), AllocHandle(int32_t(words.size()))};
  std::memcpy(*insert.text, words.data(), words.size());
  Command(19, {&reference, &insert});
  FreeHandle(insert.text);
  Handle stored = HandleOf(Stored(other, 140));
  int16_t atEnd = 1;
  EXPECT_EQ(Command(54, {&area_, &stored, &atEnd}), 0);
  EXPECT_EQ(Text(area_), "One two\rthree\rInserted");
  FreeHandle(stored);
  Handle none = nullptr;
  EXPECT_EQ(Command(54, {&area_, &none, &atEnd}), 1017);
  EXPECT_EQ(Text(area_), "One two\rthree\rInserted");

  // 47: an empty offscreen area of its own.
  const auto empty = int32_t(Command(47, {}));
  ASSERT_NE(empty, 0);
  offscreen_.push_back(empty);
  EXPECT_EQ(Text(empty), "");
}

// Offscreen areas still there when process 1 ends are closed.
TEST_F(QZWriteStorageCommandsTest, OffscreenAreasCloseWithTheFirstProcess) {
  int32_t first = int32_t(Command(47, {})), second = int32_t(Command(47, {}));
  ASSERT_NE(first, 0);
  ASSERT_NE(second, first);
  EXPECT_EQ(Command(28, {&first}), 0);
  intptr_t result = 0;
  CallPackage(-4, reinterpret_cast<void*>(intptr_t(1)), &result);
  EXPECT_EQ(Command(28, {&first}), 1022);
  EXPECT_EQ(Command(28, {&second}), 1022);
  EXPECT_EQ(Command(28, {&area_}), 0);
}

std::string WinPath(const std::string& posix) {
  std::string win;
  EXPECT_EQ(WindowsFromNativePath(posix, &win), 0);
  return win;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// 50 and 48 through files: plain text typed 'TEXT', the native round trip,
// a cancelled dialog, and a failed save that leaves the old file.
TEST_F(QZWriteStorageCommandsTest, FilesSaveAndOpenByType) {
  const std::string dir = sandbox_.Path("C/Documents");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  Type("Cafe\rSecond line");
  auto Path = [](const std::string& path) {
    QZWriteTextRecord text{int16_t(path.size()), AllocHandle(int32_t(path.size()))};
    std::memcpy(*text.text, path.data(), path.size());
    return text;
  };

  // Plain text for Windows.
  QZWriteTextRecord text = Path(WinPath(dir + "/plain.txt"));
  std::vector<uint8_t> type = CountedString("ASCW");
  Command(50, {&area_, &text, type.data()});
  EXPECT_EQ(AreaError(), 0);
  FreeHandle(text.text);
  EXPECT_EQ(FileBytes(dir + "/plain.txt"), "Cafe\r\nSecond line");
  OSType fileType = 0, creator = 0;
  GetTypeAndCreator(dir + "/plain.txt", &fileType, &creator);
  EXPECT_EQ(fileType, FourCC("TEXT"));
  EXPECT_EQ(creator, FourCC("QZW7"));
  if (testkit::MissingProgram("iconv", "libc-bin").empty()) {
    EXPECT_EQ(testkit::ProgramOutput("iconv -f CP1252 -t UTF-8 '" + dir + "/plain.txt'"), "Cafe\r\nSecond line");
  }
  if (testkit::MissingProgram("file", "file").empty()) {
    const std::string kind = testkit::ProgramOutput("file -b '" + dir + "/plain.txt'");
    EXPECT_NE(kind.find("CRLF"), std::string::npos) << kind;
  }

  // The native form, then opened back over a changed document.
  text = Path(WinPath(dir + "/doc.qwr"));
  type = CountedString("");
  Command(50, {&area_, &text, type.data()});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(StringOf(type.data()), "QWR7");
  const std::string saved = FileBytes(dir + "/doc.qwr");
  Type(" more");
  type = CountedString("");
  Command(48, {&area_, &text, type.data()});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(StringOf(type.data()), "QWR7");
  EXPECT_EQ(Text(area_), "Cafe\rSecond line");

  // A save whose writes fail keeps the previous file whole.
  Type(" changed");
  FailFileCallsAtOpen(".qzsave~", true, -34, 1000);
  type = CountedString("QWR7");
  Command(50, {&area_, &text, type.data()});
  FailFileCallsAtOpen(".qzsave~", true, 0, 0);
  EXPECT_NE(AreaError(), 0);
  EXPECT_EQ(FileBytes(dir + "/doc.qwr"), saved);
  FreeHandle(text.text);

  // No file anywhere, and a cancelled dialog.
  text = Path(WinPath(dir + "/none.qwr"));
  Command(48, {&area_, &text, type.data()});
  EXPECT_EQ(AreaError(), 1051);
  FreeHandle(text.text);
  QZWriteTextRecord none{0, nullptr};
  Command(48, {&area_, &none, type.data()});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(none.length, 0);
}

int32_t JobNumber() {
  const std::string path = print::LastJobFile();
  const size_t slash = path.find_last_of('/');
  return path.empty() ? 0 : std::atoi(path.c_str() + slash + 1);
}

// 4 prints n jobs, 0 one and a negative count none.
TEST_F(QZWriteStorageCommandsTest, PrintsTheDocumentNTimes) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  Type("Printed page");
  // The printer's driver opens for a process of the program, not for the
  // scheduler.
  const int16_t keptProcess = currentProcess;
  currentProcess = 2;
  bool names = false;
  struct Row {
    int16_t copies;
    int32_t jobs;
  } rows[] = {{3, 3}, {0, 1}, {-1, 0}};
  for (const Row& r : rows) {
    const int32_t before = JobNumber();
    int16_t copies = r.copies;
    Command(4, {&area_, &names, &copies});
    EXPECT_EQ(AreaError(), 0) << r.copies;
    EXPECT_EQ(JobNumber() - before, r.jobs) << r.copies;
    if (r.jobs > 0) {
      const std::string printed = testkit::ProgramOutput("pdftotext '" + print::LastJobFile() + "' - 2>/dev/null");
      EXPECT_NE(printed.find("Printed page"), std::string::npos) << printed;
    }
  }
  currentProcess = keptProcess;
}

// 5 prints one letter per record of the selection, each with its values;
// an empty selection prints nothing and is no error.
TEST_F(QZWriteStorageCommandsTest, MailMergePrintsEachRecordOfTheSelection) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  LoadPeople(3);
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  const std::vector<uint8_t> letter = StoredBody(u"Dear ", kPeople, kName);
  ASSERT_FALSE(letter.empty());
  ASSERT_EQ(Load(area_, &letter), 0);
  const int16_t keptProcess = currentProcess;
  currentProcess = 2;
  int16_t table = kPeople, dialog = 0;
  // Earlier tests' jobs went to other sandboxes.
  const std::string earlier = print::LastJobFile();
  Command(5, {&area_, &table, &dialog});
  EXPECT_EQ(AreaError(), 0);
  ASSERT_NE(print::LastJobFile(), earlier);
  EXPECT_EQ(testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + print::LastJobFile() + "' 2>/dev/null"), "Pages"),
            "3");
  for (int32_t page = 1; page <= 3; ++page) {
    const std::string p = std::to_string(page);
    const std::string text =
        testkit::ProgramOutput("pdftotext -f " + p + " -l " + p + " '" + print::LastJobFile() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Dear " + people_[size_t(page - 1)].name), std::string::npos) << page << ": " << text;
  }
  SelectRecords({});
  const std::string merged = print::LastJobFile();
  Command(5, {&area_, &table, &dialog});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(print::LastJobFile(), merged);
  // Table 0 asks the mailing dialog, which nobody answers here: cancelled,
  // nothing printed, no error.
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  int16_t none = 0;
  Command(5, {&area_, &none, &dialog});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(print::LastJobFile(), merged);
  currentProcess = keptProcess;
}

}  // namespace qzwrite_storage_commands_test
