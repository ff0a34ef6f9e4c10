// Picture files of the chart area: an exported page (a chart and shapes)
// has the file layout, reads back as the picture recorded, and converts
// with ImageMagick; short files; replacing and failing exports; the file
// dialogs' scripted answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_files.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/chart/document/chart_stream_builder.h"

namespace {

// Exports chart objects as picture files inside a sandbox, reads them back and checks the bytes,
// the errors and what is left on disk. The fixture loads a document and opens the program's
// resources; its helpers turn a plain name into a length-prefixed path on drive C, while Path
// gives the same file's real location for direct inspection. Export goes from an object list
// through a recorded picture to a file, and Read goes back to a handle the caller frees. Dialog
// tests queue their answers beforehand, since nobody is there to click.
std::vector<uint8_t> PascalOf(const std::string& s) {
  std::vector<uint8_t> p(1, uint8_t(s.size()));
  p.insert(p.end(), s.begin(), s.end());
  return p;
}

class ChartPictureFiles : public SandboxTest {
 protected:
  void SetUp() override {
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    const std::vector<uint8_t> bytes = chart_fixture::Document(false);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    ASSERT_EQ(ReadChartDocument(d_, h, 0), 0);
    FreeHandle(h);
    ResetChartTransform(d_);
    // 0x10000 is full size. The origins put the document's y = 38 pixels at the top of the view, 4
    // pixels in from the corner.
    SetChartZoom(d_, 0x10000);
    SetDocOrigin(d_, 0, 38 * 1024);
    SetPixelOrigin(d_, 4, 4);
    // Writing a file makes sure the folder behind drive C exists before a test exports into it.
    sandbox_.WriteFile("C/keep.txt", "");
    program_ = OpenProgramResources();
  }
  void TearDown() override {
    DisposeChartContents(d_);
    std::free(d_);
    // Answers left in the queue would otherwise be taken by a dialog in the next test.
    win::ClearFileDialogAnswers();
    // A negative number means the resources were not opened, so there is nothing to close.
    if (program_ >= 0) CloseResourceFile(program_);
  }
  std::string Path(const std::string& name) const { return sandbox_.Path("C/" + name); }
  OSErr Export(const std::string& name) {
    const std::vector<uint8_t> p = PascalOf("C:\\" + name);
    return ExportPictureFile(d_, 0, 0, p.data(), d_->objects);
  }
  OSErr Read(const std::string& name, Handle* picture) {
    const std::vector<uint8_t> p = PascalOf("C:\\" + name);
    return ReadPictureFile(d_, p.data(), 0, picture);
  }
  ChartDocument* d_ = nullptr;
  int16_t program_ = -1;
};

}  // namespace

// A page of a chart and shapes (the fixture's objects 3 and 5 to 9).
TEST_F(ChartPictureFiles, AnExportedPageHasTheLayoutAndReadsBackAsRecorded) {
  Handle page = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &page), 0);
  // The page borrows the document's objects, which is why only its list block is disposed of
  // later.
  for (int32_t n : {3, 5, 6, 7, 8, 9}) ASSERT_EQ(AppendToChartObjectList(ListEntry(d_->objects, n), page), 0);
  Handle recorded = nullptr;
  // This recording is the reference. The export below makes its own from the same page, so the
  // comparison relies on both recordings coming out the same.
  ASSERT_EQ(RecordObjectsPicture(d_, page, &recorded), 0);
  // The five header words read below need at least 10 bytes.
  ASSERT_GE(HandleByteSize(recorded), 10);
  const std::vector<uint8_t> name = PascalOf("C:\\page.pict");
  ASSERT_EQ(ExportPictureFile(d_, 0, 0, name.data(), page), 0);
  DisposeListShell(&page);
  const std::string file = Sandbox::ReadFile(Path("page.pict"));
  // The file is 512 zero bytes followed by the picture, so its length is fixed by the recording's
  // size.
  ASSERT_EQ(file.size(), size_t(512 + HandleByteSize(recorded)));
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  const uint8_t* body = reinterpret_cast<const uint8_t*>(file.data()) + 512;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*recorded);
  int16_t head[5];
  std::memcpy(head, p, 10);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(int16_t(LoadBE16(body + 2 * i)), head[i]) << i;  // big-endian in the file
  // The first header word holds just the low 16 bits of the size, so both sides are cut to 16
  // bits; a picture of 65546 bytes would store 10.
  EXPECT_EQ(uint16_t(head[0]), uint16_t(HandleByteSize(recorded)));
  EXPECT_EQ(head[1], 0);  // framed at the origin
  EXPECT_EQ(head[2], 0);
  // Only the five header words differ in byte order between memory and file; everything after them
  // is written unchanged.
  EXPECT_EQ(std::memcmp(body + 10, p + 10, size_t(HandleByteSize(recorded) - 10)), 0);
  OSType type = 0, creator = 0;
  GetTypeAndCreator(Path("page.pict"), &type, &creator);
  EXPECT_EQ(type, FourCC("PICT"));
  EXPECT_EQ(creator, FourCC("QZ06"));

  Handle back = nullptr;
  ASSERT_EQ(Read("page.pict", &back), 0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(HandleByteSize(back), HandleByteSize(recorded));
  // Reading turns the header words back into memory order, so this time the whole picture can be
  // compared, header included.
  EXPECT_EQ(std::memcmp(*back, *recorded, size_t(HandleByteSize(back))), 0);
  FreeHandle(back);
  FreeHandle(recorded);

  // Other programs read it: the frame gives the image's size. (Debian's
  // netpbm lacks picttoppm; it is run where it is found.)
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  int status = -1;
  const std::string size =
      testkit::RunProgram("convert 'PICT:" + Path("page.pict") + "' -format '%w %h' info: 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  // The frame starts at 0, 0, so its right and bottom edges are the width and height. The header
  // was copied into head, which stays valid after the recording is freed.
  EXPECT_EQ(size, std::to_string(head[4]) + " " + std::to_string(head[3]));
  if (testkit::MissingProgram("picttoppm", "netpbm").empty()) {
    testkit::RunProgram("picttoppm '" + Path("page.pict") + "' > /dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(ChartPictureFiles, ShortAndMissingFiles) {
  struct Case {
    const char* name;
    size_t bytes;
    OSErr error;
  };
  sandbox_.WriteFile("C/header.pict", std::string(512, '\0'));
  sandbox_.WriteFile("C/cut.pict", std::string(512 + 9, '\1'));
  sandbox_.WriteFile("C/tiny.pict", std::string(20, '\0'));
  // A file that ends at or before byte 512 gives no picture and no error. With 521 bytes, 9 follow
  // the header, one short of the picture's own 10-byte header, and the read fails.
  for (const Case& c : {Case{"header.pict", 512, 0}, Case{"cut.pict", 521, -39}, Case{"tiny.pict", 20, 0},
                        Case{"none.pict", 0, -43}}) {
    // Starting from a value that is not null shows that the reader clears the result itself, even
    // when it fails. The value is never dereferenced.
    Handle picture = reinterpret_cast<Handle>(1);
    EXPECT_EQ(Read(c.name, &picture), c.error) << c.name;
    EXPECT_EQ(picture, nullptr) << c.name;
  }
  // The file is closed whatever happened: it can be opened for writing.
  int16_t file = 0;
  const std::vector<uint8_t> name = PascalOf("C:\\cut.pict");
  ASSERT_EQ(OpenFileByName(name.data(), 0, 3, &file), 0);
  (void)FSClose(file);
}

TEST_F(ChartPictureFiles, ExportReplacesAFileAndAFailureLeavesTheOldOne) {
  // The old file is made longer than the export, so leftover bytes at its end would show up in the
  // size check.
  sandbox_.WriteFile("C/old.pict", std::string(100000, 'x'));
  ASSERT_EQ(Export("old.pict"), 0);
  const std::string exported = Sandbox::ReadFile(Path("old.pict"));
  EXPECT_LT(exported.size(), 100000u);
  EXPECT_EQ(exported.substr(0, 512), std::string(512, '\0'));
  for (int32_t after : {0, 1}) {
    // The failure is aimed at the temporary name ending in .qzsave~, where the export writes
    // first. The old file must then keep its exact contents and the temporary one must be gone.
    FailFileCallsAtOpen(".qzsave~", true, -34, 100, after);
    EXPECT_EQ(Export("old.pict"), -34) << after;
    EXPECT_EQ(Sandbox::ReadFile(Path("old.pict")), exported) << after;
    EXPECT_TRUE(Sandbox::ReadFile(Path("old.pict.qzsave~")).empty());
    // A new name that fails leaves no file.
    FailFileCallsAtOpen(".qzsave~", true, -34, 100, after);
    // The failure is armed again for this second export, which has no earlier file to fall back
    // on.
    EXPECT_EQ(Export("new.pict"), -34);
    EXPECT_TRUE(Sandbox::ReadFile(Path("new.pict")).empty());
  }
  // Nothing to draw: no file.
  Handle empty = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &empty), 0);
  const std::vector<uint8_t> name = PascalOf("C:\\empty.pict");
  // An empty list is refused before a file is made, so the name stays unused on disk.
  EXPECT_EQ(ExportPictureFile(d_, 0, 0, name.data(), empty), kObjectNoObjects);
  EXPECT_TRUE(Sandbox::ReadFile(Path("empty.pict")).empty());
  EXPECT_EQ(ExportPictureFile(d_, 1, 0, name.data(), d_->objects), -50);
  DisposeChartObjectList(d_, &empty);
}

TEST_F(ChartPictureFiles, DialogsTakeScriptedAnswersAndCancelByDefault) {
  OSType type = 0;
  int16_t volume = 0;
  Str255 name = {0};
  EXPECT_FALSE(AskChartDocumentToOpen(&type, &volume, name));  // nothing queued: cancelled
  sandbox_.WriteFile("C/pics/a.pict", std::string(512, '\0'));
  win::QueueFileDialogAnswer("C:\\pics\\a.pict", 1);
  ASSERT_TRUE(AskPictureFileToOpen(&type, &volume, name));
  EXPECT_EQ(type, FourCC("PICT"));
  // The chosen path is split: the name receives the last part alone, and the volume number stands
  // for the folder C:\pics.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "a.pict");
  Handle picture = nullptr;
  // Success without a picture is right here, since the file holds just the 512 leading bytes. A
  // wrong folder would have given an error.
  EXPECT_EQ(ReadPictureFile(d_, name, volume, &picture), 0);  // the volume reaches the folder
  EXPECT_EQ(picture, nullptr);
  EXPECT_NE(win::LastFileDialogRequest().filter.find("*.PICT"), std::string::npos);

  // The name goes in as the suggested default and comes out as the answer. The 8 bytes are the
  // length 7 and the seven characters.
  std::memcpy(name, "\x07" "Sales 1", 8);
  win::QueueFileDialogAnswer("C:\\pics\\Sales 2.QZCT", 1);
  ASSERT_TRUE(AskChartDocumentName(&type, &volume, name));
  EXPECT_EQ(win::LastFileDialogRequest().file, "Sales 1");  // the default shown
  EXPECT_EQ(type, FourCC("CTDC"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Sales 2.QZCT");
  int16_t file = 0;
  // Saving hands back an open file, which the test has to close before reading it from disk.
  ASSERT_EQ(SaveDocumentAs(d_, name, volume, &file), 0);
  (void)FSClose(file);
  EXPECT_FALSE(Sandbox::ReadFile(Path("pics/Sales 2.QZCT")).empty());
  // Both queued answers are used up, so this dialog is cancelled, yet its request is still
  // recorded and the title can be checked.
  EXPECT_FALSE(AskPictureFileName(true, &type, &volume, name));
  EXPECT_EQ(win::LastFileDialogRequest().title, "Save the selection as a picture:");
}
