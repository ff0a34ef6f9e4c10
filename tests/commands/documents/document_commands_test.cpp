// Documents through methods: the variables document's exact bytes, a save
// cut by a failed write, every kind read back, the documents list that keeps
// methods away from the server's own files, and the channel's maps.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "commands/documents/document_list.h"
#include "commands/documents/file_types.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "foundation/memory/tagged_value.h"
#include "language/variables/ok_variable.h"
#include "language/variables/language_state.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "shell/processes/process_neighbours.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "commands/dispatch/dispatch_command.h"
#include "shell/processes/process_context.h"

namespace {

class DocumentCommandsTest : public LibraryMethodTest {
 protected:
  // The list of open documents outlives a single Run, so it is emptied here, while the command
  // library is still installed.
  void TearDown() override {
    CloseAllDocuments();
    LibraryMethodTest::TearDown();
  }
  // The sandbox's C directory is what methods see as drive C: a document named "vars.doc" in a
  // method is C/vars.doc here.
  std::string File(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }
  static double Ok() { return Variable("OK"); }
  // The count includes the two dot entries and the descriptor that opendir itself holds, so only
  // the difference between two counts means anything.
  static int32_t OpenDescriptors() {
    int32_t count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (readdir(d)) ++count;
      closedir(d);
    }
    return count;
  }
};

TEST_F(DocumentCommandsTest, SavedVariablesHaveTheDocumentsExactBytes) {
  SetVariableTo("vL", [](TaggedValue* v) { MakeLongintValue(v, 1); });
  Run(Lines({"vT:=\"abc\"", "SAVE VARIABLES(\"vars.doc\";vL;vT)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  // The length is given because the zero bytes would otherwise end the string early. The literal
  // is split before abc because those letters are hex digits and would be read as part of the
  // escape: 6 + 4 + 3 + 2 bytes make 15.
  const std::string expected("\x09\x00\x00\x00\x00\x01\x02\x00\x00\x03" "abc\x05\x00", 15);
  EXPECT_EQ(File("vars.doc"), expected);
}

TEST_F(DocumentCommandsTest, EveryKindSavedIsLoadedBackAndConvertedToTheVariablesType) {
  SetVariableTo("vL", [](TaggedValue* v) { MakeLongintValue(v, -7); });
  SetVariableTo("vH", [](TaggedValue* v) { MakeTimeValue(v, 3723); });
  // The value has room for 10 characters and holds 7. Loaded into xS, declared with 5, it is cut
  // to "abcde".
  SetVariableTo("vS", [](TaggedValue* v) { MakeFixedStringValue(v, P("abcdefg"), 10); });
  // Values go to variables by position, not by name. xL and xR are declared with each other's
  // types, so -7 must become a real and 2.5 a longint, while xT, xD, xB and xH are undeclared and
  // take the saved type. Seven values meet eight variables, which leaves xExtra without one.
  Run(Lines({"vR:=2.5", "vT:=\"text\"", "vD:=!03/04/2005!", "vB:=TRUE",
             "DECLARE STRING(5;xS)",
             "SAVE VARIABLES(\"all.doc\";vL;vR;vT;vD;vB;vH;vS)",
             "DECLARE REAL(xL)", "DECLARE LONGINT(xR)",
             "LOAD VARIABLES(\"all.doc\";xL;xR;xT;xD;xB;xH;xS;xExtra)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  TaggedValue v;
  GetProcessVariable(P("xL"), &v);
  EXPECT_EQ(v.tag, kTagReal);
  EXPECT_EQ(ValueReal(&v), -7);
  GetProcessVariable(P("xR"), &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 2);  // rounded to nearest, ties to even
  GetProcessVariable(P("xT"), &v);
  EXPECT_EQ(Text(v), "text");
  GetProcessVariable(P("xD"), &v);
  ASSERT_EQ(v.tag, kTagDate);
  EXPECT_EQ(ValueDate(&v).year, 2005);
  GetProcessVariable(P("xB"), &v);
  EXPECT_EQ(v.tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&v), 1);
  GetProcessVariable(P("xH"), &v);
  EXPECT_EQ(v.tag, kTagTime);
  EXPECT_EQ(ValueTime(&v), 3723);
  GetProcessVariable(P("xS"), &v);
  EXPECT_EQ(v.tag, kTagFixedString);
  EXPECT_EQ(Text(v), "abcde");
  GetProcessVariable(P("xExtra"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);  // more variables than values: left alone

  // A value that does not fit the variable's type stops the load with 54.
  SetVariableTo("yL", [](TaggedValue* v) { MakeBooleanValue(v, false); });
  // The first saved value is the longint -7, and yL holds a Boolean.
  Run(Lines({"LOAD VARIABLES(\"all.doc\";yL)"}));
  EXPECT_EQ(LastRuntimeError, 54);
}

TEST_F(DocumentCommandsTest, ASaveCutByAFailedWriteLeavesTheOldDocument) {
  // The first save succeeds and gives the bytes that must survive the failed one.
  Run(Lines({"vT:=\"old\"", "SAVE VARIABLES(\"keep.doc\";vT)"}));
  const std::string before = File("keep.doc");
  ASSERT_FALSE(before.empty());
  // Files may not grow past 64 bytes while the new values are written: the
  // write of the long text fails as on a full disk.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
  // back without special rights.
  struct rlimit small = old;
  small.rlim_cur = 64;
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an error
  // that the command can report.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  SetVariableTo("vLong", [](TaggedValue* v) { SetValueTextBytes(v, std::string(200, 'x').data(), 200); });
  // "new" would fit in 64 bytes; the 200 bytes of vLong cannot, so the save fails however its
  // start went.
  Run(Lines({"vT:=\"new\"", "SAVE VARIABLES(\"keep.doc\";vT;vLong)"}));
  // The limit is lifted before the checks, which may themselves write output, and before the
  // signal's old handling returns, so that no write in between can end the test run.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_NE(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(File("keep.doc"), before);
  // The failed attempt must leave no half-written content beside the document either.
  EXPECT_TRUE(File("keep.doc.qzsave~").empty());
}

TEST_F(DocumentCommandsTest, AppendingWritesAtTheEndAndCreatingEmptiesTheDocument) {
  sandbox_.WriteFile("C/notes.txt", "hello");
  sandbox_.WriteFile("C/fresh.txt", "old content");
  Run(Lines({"vDoc:=APPEND DOCUMENT(\"notes.txt\")", "vNew:=CREATE DOCUMENT(\"fresh.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  TaggedValue doc;
  GetProcessVariable(P("vDoc"), &doc);
  ASSERT_EQ(doc.tag, kTagTime);
  int32_t count = 6;
  // A document reference is a time value whose number is the file's reference number, so the test
  // can write through it directly. No position is set first: the 6 bytes landing after "hello"
  // show that APPEND DOCUMENT left the file at its end.
  EXPECT_EQ(FSWrite(int16_t(ValueTime(&doc)), &count, " world"), 0);
  Run(Lines({"CLOSE DOCUMENT(vDoc)", "CLOSE DOCUMENT(vNew)"}));
  EXPECT_EQ(File("notes.txt"), "hello world");
  EXPECT_EQ(File("fresh.txt"), "");
  EXPECT_EQ(ListedDocumentCount(), 0);
}

// A document past 2 GiB has no end the commands can read: each refuses it
// with the error rather than working from a clipped length.
TEST_F(DocumentCommandsTest, DocumentWhoseEndCannotBeReadIsRefused) {
  const std::string big = sandbox_.WriteFile("C/big.doc", "");
  // Sets the length without writing the data. 3 << 30 is 3221225472, above the 2147483647 that a
  // signed 32-bit length can hold, and the cast keeps the shift itself from overflowing an int.
  ASSERT_EQ(truncate(big.c_str(), int64_t(3) << 30), 0);
  const char* lines[] = {"vDoc:=APPEND DOCUMENT(\"big.doc\")", "LOAD VARIABLES(\"big.doc\";vL)",
                         "LOAD CHARACTER MAP(\"big.doc\";1)"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // Cleared so that each line is judged by its own error and not by the one before.
    LastRuntimeError = 0;
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, -34);
    EXPECT_EQ(Ok(), 0);
  }
  // A refusal must also leave nothing behind: no listed document, no map marked as set, and the
  // file at its full length.
  EXPECT_EQ(ListedDocumentCount(), 0);
  EXPECT_EQ(CurrentCommandBlock()->channelInputMapSet, 0);
  EXPECT_EQ(std::filesystem::file_size(big), uint64_t(3) << 30);
}

TEST_F(DocumentCommandsTest, DocumentReferencesAreOnlyTheListedOnes) {
  sandbox_.WriteFile("C/a.txt", "a");
  Run(Lines({"vA:=OPEN DOCUMENT(\"a.txt\")", "vOK1:=OK", "vC:=CREATE DOCUMENT(\"b.txt\")",
             "vM:=OPEN DOCUMENT(\"a.txt\";\"TEXT\";3)", "vOK3:=OK"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOK1"), 1);
  EXPECT_EQ(Variable("vOK3"), 1);
  TaggedValue v;
  GetProcessVariable(P("vM"), &v);
  EXPECT_EQ(ValueTime(&v), 0);  // mode 3 only chooses
  // The two are a.txt from the first open and b.txt; the mode 3 call adds none.
  EXPECT_EQ(ListedDocumentCount(), 2);
  EXPECT_TRUE(File("b.txt").empty());

  // A number that is not a listed document closes nothing: here the file
  // the test opens for itself.
  FileSpec spec = Spec("a.txt");
  int16_t own = 0;
  // Opened without going through the list, so its number is a real open file that the commands
  // must not accept as a document.
  ASSERT_EQ(OpenDataForkFromSpec(&spec, 1, &own), 0);
  TaggedValue ref;
  MakeTimeValue(&ref, own);
  SetProcessVariable(P("vOwn"), &ref);
  Run(Lines({"CLOSE DOCUMENT(vOwn)"}));
  int32_t count = 1;
  char byte = 0;
  // The read works only if CLOSE DOCUMENT left the file open.
  EXPECT_EQ(FSRead(own, &count, &byte), 0);
  EXPECT_EQ(byte, 'a');
  ASSERT_EQ(0, FSClose(own));

  // A process's documents close when it ends, the others' stay; the quit
  // closes every one.
  const int32_t before = OpenDescriptors();
  ProcessContext* process = AllocProcessContext();
  ASSERT_NE(process, nullptr);
  process->processNumber = 7;
  // The files are listed while this context is current, which ties them to process 7 and not to
  // the test's own.
  ProcessContext* previous = SwitchProcessContext(process);
  for (const char* name : {"x1.txt", "x2.txt", "x3.txt"}) {
    FileSpec x = Spec(name);
    ASSERT_EQ(CreateFileFromSpec(&x, 0, 0, 0), 0);
    int16_t file = 0;
    ASSERT_EQ(OpenDataForkFromSpec(&x, 3, &file), 0);
    ListDocument(file);
  }
  SwitchProcessContext(previous);
  EXPECT_EQ(OpenDescriptors(), before + 3);
  // Comes before the context is freed, since the documents are found by the process passed here.
  CloseProcessDocuments(process);  // the process's end
  FreeProcessContext(process);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(ListedDocumentCount(), 2);
  // Null stands for every process, so the two documents opened by the methods close as well.
  CloseProcessDocuments(nullptr);  // the quit
  EXPECT_EQ(OpenDescriptors(), before - 2);
  EXPECT_EQ(ListedDocumentCount(), 0);
}

TEST_F(DocumentCommandsTest, DeletingReportsAMissingDocument) {
  sandbox_.WriteFile("C/gone.txt", "x");
  Run(Lines({"DELETE DOCUMENT(\"gone.txt\")"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  // The same line again now finds no file, so the error is set and OK falls to 0.
  Run(Lines({"DELETE DOCUMENT(\"gone.txt\")"}));
  EXPECT_EQ(LastRuntimeError, -43);
  EXPECT_EQ(Ok(), 0);
}

TEST_F(DocumentCommandsTest, CharacterMapsLoadFromADocumentAndResetWithTheStar) {
  std::string map(256, '\0');
  // Each byte maps to 255 minus itself, so entry 0 is 255 and a map left at zeros cannot pass for
  // the loaded one.
  for (int i = 0; i < 256; ++i) map[size_t(i)] = char(255 - i);
  sandbox_.WriteFile("C/map.flt", map);
  Run(Lines({"LOAD CHARACTER MAP(\"map.flt\";1)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  CommandProcessBlock* block = CurrentCommandBlock();
  EXPECT_EQ(block->channelInputMapSet, 1);
  EXPECT_EQ(block->channelInputMap[0], 255);
  EXPECT_EQ(block->channelOutputMapSet, 0);
  Run(Lines({"LOAD CHARACTER MAP(*;1)"}));
  EXPECT_EQ(block->channelInputMapSet, 0);
  sandbox_.WriteFile("C/short.flt", "abc");
  // Three bytes are too few for a 256-byte map: the load fails and the output map stays unset.
  Run(Lines({"LOAD CHARACTER MAP(\"short.flt\")"}));
  EXPECT_EQ(LastRuntimeError, -39);
  EXPECT_EQ(block->channelOutputMapSet, 0);
}

TEST_F(DocumentCommandsTest, FileTypesTakeOnlyExtensionsThatCannotLeaveTheFileName) {
  struct Row {
    const char* line;
    int16_t error;
  };
  // Error 65 answers a type that is not four characters long, and 66 an extension that is empty,
  // longer than three characters or holds a dot, slash or backslash. The rows share one table, so
  // their order matters: the last declares "ABCD" again, gets no error and must leave "abc" in
  // place.
  const Row rows[] = {
      {"MAP FILE TYPE(\"ABCD\";\"abc\";\"Alphabet\")", 0},
      {"MAP FILE TYPE(\"ABC\";\"abc\")", 65},
      {"MAP FILE TYPE(\"ABCE\";\"\")", 66},
      {"MAP FILE TYPE(\"ABCE\";\"abcd\")", 66},
      {"MAP FILE TYPE(\"ABCE\";\"../\")", 66},
      {"MAP FILE TYPE(\"ABCE\";\"a.b\")", 66},
      {"MAP FILE TYPE(\"ABCE\";\"a\\\\\")", 66},
      {"MAP FILE TYPE(\"ABCD\";\"xyz\")", 0},  // the first declaration holds
  };
  for (const Row& row : rows) {
    LastRuntimeError = 0;
    Run(Lines({row.line}));
    EXPECT_EQ(LastRuntimeError, row.error) << row.line;
  }
  int32_t found = 0;
  for (int32_t i = 0; i < FileTypeCount(); ++i) {
    if (FileTypeAt(i)->macType != FourCC("ABCD")) continue;
    ++found;
    // The extension is compared as exactly three bytes, without relying on a closing zero.
    EXPECT_EQ(std::string(FileTypeAt(i)->extension, 3), "abc");
    EXPECT_STREQ(FileTypeAt(i)->description, "Alphabet");
  }
  EXPECT_EQ(found, 1);
}

}  // namespace

namespace {

// Each prompt takes the next queued answer. The three answers serve the CREATE, the OPEN of the
// missing document and the first SELECT FOLDER; the last two prompts find the queue empty, which
// counts as a cancel.
TEST_F(DocumentCommandsTest, EmptyNamesAskTheUserAndNoAnswerIsACancel) {
  sandbox_.WriteFile("C/there.txt", "x");
  // An answer left from earlier would shift all the later ones by one prompt.
  win::ClearFileDialogAnswers();
  win::QueueFileDialogAnswer("C:\\picked.txt", 1);
  win::QueueFileDialogAnswer("C:\\there.txt", 1);
  win::QueueFileDialogAnswer("C:\\Folder", 1);
  // OK and DOCUMENT are copied right after the commands, because the next command overwrites them.
  Run(Lines({"vNew:=CREATE DOCUMENT(\"\")", "vOK1:=OK", "vDoc1:=DOCUMENT",
             "vOnly:=OPEN DOCUMENT(\"missing.txt\";\"TEXT\";3)", "vOK2:=OK", "vDoc2:=DOCUMENT",
             "vFolder:=SELECT FOLDER(\"Where?\")", "vOK3:=OK",
             "vNone:=OPEN DOCUMENT(\"\")", "vOK4:=OK", "vNoFolder:=SELECT FOLDER", "vOK5:=OK"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOK1"), 1);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("C/picked.txt")));
  TaggedValue v;
  GetProcessVariable(P("vDoc1"), &v);
  EXPECT_EQ(Text(v), "C:\\picked.txt");
  EXPECT_EQ(Variable("vOK2"), 1);  // the missing one asked for again
  GetProcessVariable(P("vDoc2"), &v);
  EXPECT_EQ(Text(v), "C:\\there.txt");
  GetProcessVariable(P("vFolder"), &v);
  EXPECT_EQ(Text(v), "C:\\Folder");
  EXPECT_EQ(Variable("vOK3"), 1);
  GetProcessVariable(P("vNone"), &v);
  // A cancelled open gives the reference 0 and raises no error; OK is what tells it apart.
  EXPECT_EQ(ValueTime(&v), 0);
  EXPECT_EQ(Variable("vOK4"), 0);
  GetProcessVariable(P("vNoFolder"), &v);
  EXPECT_EQ(Text(v), "");
  EXPECT_EQ(Variable("vOK5"), 0);
}

}  // namespace

namespace {

// A 40-byte 'ExtW' record.
std::string FileTypeRecord(const char* type, const char* extension, const char* description) {
  // The type takes bytes 0 to 3, the extension 4 to 6 and the description the 33 from 7 on. An
  // extension over three characters would be overwritten by the description, and a description of
  // up to 32 keeps a closing zero.
  std::string r(40, '\0');
  std::memcpy(r.data(), type, 4);
  std::memcpy(r.data() + 4, extension, std::strlen(extension));
  std::memcpy(r.data() + 7, description, std::strlen(description));
  return r;
}

TEST_F(DocumentCommandsTest, FileTypesOfAResourceFileJoinTheTableExceptUnsafeExtensions) {
  CreateResourceFile(P("C:\\types.rsr"));
  const int16_t file = OpenResourceFile(P("C:\\types.rsr"));
  ASSERT_GT(file, 0);
  // One resource holds three records, 120 bytes in all. The third repeats the first one's type
  // with another extension, so it must not replace or double the entry.
  const std::string records = FileTypeRecord("TyA1", "ta1", "First type") +
                              FileTypeRecord("TyB2", "..", "Escaping") + FileTypeRecord("TyA1", "zzz", "Again");
  Handle h = AllocHandle(int32_t(records.size()));
  std::memcpy(*h, records.data(), records.size());
  AddResourceEntry(h, FourCC("ExtW"), 200, P(""));
  // Reads from the current resource file, so it has to run before that file is closed.
  AddFileTypesOfCurrentFile();
  CloseResourceFile(file);
  // Entries are counted by type, not by the size of the table, so declarations from elsewhere do
  // not disturb the result.
  int32_t first = 0, escaping = 0;
  for (int32_t i = 0; i < FileTypeCount(); ++i) {
    const FileTypeEntry* e = FileTypeAt(i);
    if (e->macType == FourCC("TyA1")) {
      ++first;
      EXPECT_EQ(std::string(e->extension, 3), "ta1");
      EXPECT_STREQ(e->description, "First type");
    }
    if (e->macType == FourCC("TyB2")) ++escaping;
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(escaping, 0);
}

}  // namespace
