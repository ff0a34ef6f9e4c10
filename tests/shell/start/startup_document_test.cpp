// Choosing the database at start: the shell's open request, the command
// line's documents (structures, data files naming their structure), and the
// opening through the installed opener.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "shell/start/program_start.h"
#include "shell/start/startup_document.h"

namespace {

std::string Name(const FileSpec& spec) { return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]); }

std::vector<std::string> opened;
OSErr RecordOpening(const FileSpec* structure, const FileSpec* data) {
  opened.push_back(Name(*structure) + "+" + Name(*data));
  return 0;
}

class StartupDocumentTest : public SandboxTest {
 protected:
  void SetUp() override {
    RFInit();
    StartFrame(1);  // the built-in file types
    sandbox_.WriteFile("C/Bases/Stock.QZB", "s");
    sandbox_.WriteFile("C/Bases/Other.qzb", "s");
    sandbox_.WriteFile("C/Bases/notes.txt", "n");
    DataFile("Stock.QZD", "C:\\Bases\\Stock.QZB");
    DataFile("Lost.QZD", "C:\\Bases\\Gone.QZB");
    DataFile("Wrong.QZD", "C:\\Bases\\notes.txt");
    ClearCommandLineDocuments();
    StartupDocumentBuffer[0] = 0;
    PendingDataFile = {};
    QueuedDatabase = {};
    OpeningCounter = 0;
    opened.clear();
    StartupDatabaseServices services = {};
    services.openDatabaseFiles = RecordOpening;
    InstallStartupDatabaseServices(&services);
  }
  void TearDown() override {
    TearDownShell();  // everything the frame's start set up, as the program's exit
    InstallStartupDatabaseServices(nullptr);
    ClearCommandLineDocuments();
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  }
  // A data file whose 'STR ' 13000 names a structure path.
  static void DataFile(const char* name, const char* structurePath) {
    FileSpec spec;
    (void)SpecFromNativePath((std::string("C:\\Bases\\") + name).c_str(), &spec);  // -43 for a file still to be made
    const int16_t ref = RFCreateFile(&spec, FourCC("QZ>6"), FourCC("dat5"));
    ASSERT_GT(ref, 0);
    RFUseFile(ref);
    const size_t n = std::strlen(structurePath);
    Handle h = AllocHandle(int32_t(n + 1));
    (*h)[0] = char(n);
    std::memcpy(*h + 1, structurePath, n);
    ASSERT_EQ(RFAddResource(h, kStructurePathType, kStructurePathId), 0);
    RFCloseFile(ref, true);
  }
};

TEST_F(StartupDocumentTest, CommandLineDocumentsChooseTheStructure) {
  struct Case {
    std::vector<const char*> documents;
    const char* structure;  // "" when none is chosen
    const char* data;
  };
  const Case cases[] = {
      {{"C:\\Bases\\Stock.QZB"}, "Stock.QZB", ""},
      {{"C:\\Bases\\Stock.QZB", "C:\\Bases\\Other.qzb"}, "Other.qzb", ""},  // the last one wins
      {{"C:\\Bases\\Stock.QZD"}, "Stock.QZB", "Stock.QZD"},
      {{"C:\\Bases\\Stock.QZB", "C:\\Bases\\Lost.QZD"}, "", ""},  // a later unusable data file
      {{"C:\\Bases\\Wrong.QZD"}, "", ""},                        // names no structure
      {{"C:\\Bases\\Stock.QZB", "C:\\Bases\\notes.txt"}, "Stock.QZB", ""},  // ignored
      {{"C:\\Bases\\Stock.QZD", "C:\\Bases\\Other.qzb"}, "Other.qzb", ""},   // data file dropped
      {{"C:\\Bases\\notes.txt"}, "", ""},
      {{"C:\\Bases\\Missing.QZB"}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    ClearCommandLineDocuments();
    PendingDataFile = {};
    for (const char* d : c.documents) AddCommandLineDocument(d);
    FileSpec spec;
    const bool found = FindStartupDocument(&spec);
    const std::string what = c.documents.empty() ? "none" : c.documents.back();
    EXPECT_EQ(found, c.structure[0] != 0) << what;
    EXPECT_EQ(Name(spec), c.structure) << what;
    EXPECT_EQ(Name(PendingDataFile), c.data) << what;
  }
}

TEST_F(StartupDocumentTest, ShellOpenRequestNamesTheDocument) {
  struct Case {
    const char* buffer;
    const char* structure;
  };
  const Case cases[] = {
      {"[open(C:\\Bases\\Stock.QZB)]", "Stock.QZB"},
      {"[open(C:\\Bases\\Stock.QZD)]", "Stock.QZB"},
      {"[open()]", ""},
      {"[open(", ""},
  };
  for (const Case& c : cases) {
    std::strcpy(StartupDocumentBuffer, c.buffer);
    // The shell's request takes precedence over the command line.
    AddCommandLineDocument("C:\\Bases\\Other.qzb");
    FileSpec spec;
    FindStartupDocument(&spec);
    EXPECT_EQ(Name(spec), c.structure) << c.buffer;
  }
}

TEST_F(StartupDocumentTest, OpeningUsesTheDocumentThenTheQueuedDatabase) {
  AddCommandLineDocument("C:\\Bases\\Stock.QZD");
  EXPECT_TRUE(OpenStartupDatabase());
  // A later opening takes the queued database, not the command line.
  AddCommandLineDocument("C:\\Bases\\Other.qzb");
  EXPECT_FALSE(OpenStartupDatabase());  // nothing queued, and no dialog here
  (void)SpecFromNativePath("C:\\Bases\\Other.qzb", &QueuedDatabase);  // -43 for a file still to be made
  EXPECT_TRUE(OpenStartupDatabase());
  EXPECT_FALSE(SpecPresent(QueuedDatabase));
  EXPECT_EQ(opened, (std::vector<std::string>{"Stock.QZB+Stock.QZD", "Other.qzb+"}));
}

TEST_F(StartupDocumentTest, StartupMethodOfMinusOneRunsNothingButMarksTheStart) {
  DatabaseStarted = 0;
  DatabaseMethodTable.startup = -1;
  RunStartupMethod();
  EXPECT_EQ(DatabaseStarted, 1);
  EXPECT_EQ(StartupMethodRunning, 0);
  DatabaseMethodTable.startup = 0;
}

}  // namespace
