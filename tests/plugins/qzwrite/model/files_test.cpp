// Opening files into a document by their type or first bytes, and saving
// the document into files of a type, the old file kept whole on failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/controls/printing/vprint_record.h"
#include "framework/core/io/vres_file.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_file_commands.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace {

using qzwrite_test::DocumentFixture;

constexpr uint32_t T(const char (&s)[5]) { return QZWriteTag(s); }

class QZWriteFilesTest : public DocumentFixture {
 protected:
  // A file of the sandbox's drive C, with a stored type when given.
  std::string Put(const std::string& name, const std::string& bytes, uint32_t type = 0) {
    const std::string path = sandbox_.WriteFile("C/" + name, bytes);
    if (type) {
      EXPECT_EQ(SetTypeAndCreator(path, type, T("ttxt")), 0);
    }
    return path;
  }
  static VFile* At(const std::string& name) {
    return new VFile(("C:\\" + name).c_str(), 0, 0, 1);
  }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }
  int16_t Open(const std::string& name, uint32_t* type) {
    *type = QZWriteDocument::StoredFileType(sandbox_.Path("C/" + name));
    return document_->OpenFile(At(name), type, nullptr);
  }
  int16_t Save(const std::string& name, uint32_t type) { return document_->SaveFile(At(name), &type); }
};

TEST_F(QZWriteFilesTest, TheKeptTypeWinsOverTheExtension) {
  const struct {
    const char* name;
    uint32_t kept, expected;
  } cases[] = {{"a.doc", 0, T("DOC8")}, {"a.RTF", 0, T("RTF ")}, {"a.htm", 0, T("HTML")}, {"a.html", 0, T("HTML")},
               {"a.txt", 0, T("TEXT")}, {"a.qwr", 0, T("QWR7")}, {"a.qwt", 0, T("QWT7")}, {"a.qw6", 0, T("QWR6")},
               {"a.bin", 0, 0},         {"noext", 0, 0},         {"b.txt", T("QWR7"), T("QWR7")}};
  for (const auto& c : cases)
    EXPECT_EQ(QZWriteDocument::StoredFileType(Put(c.name, "x", c.kept)), c.expected) << c.name;
}

// The first bytes decide a file whose type names no kind.
TEST_F(QZWriteFilesTest, FirstBytesDecideTheKind) {
  Load(u"Native|");
  ASSERT_EQ(Save("native.qwr", T("QWR7")), 0);
  const std::string native = Bytes("native.qwr");
  const struct {
    std::string bytes;
    uint32_t kept;
    int16_t result;
    uint32_t type;
    std::u16string body;  // for a text opened
  } cases[] = {
      {native, T("TEXT"), 0, T("QWR7"), u"Native\r"},
      {"{\\rtf1 x}", 0, 0, T("RTF "), u"x"},
      {"<HTML><BODY>x", 0, 0, T("HTML"), u"x"},
      {"<HTML>a", T("TEXT"), 0, T("TEXT"), u"<HTML>a"},
      {"<html>a", 0, 0, 0, u"<html>a"},
      {std::string("\xFF\xFEh\0i\0", 6), 0, 0, T("ASCU"), u"hi"},
      {std::string("\xFE\xFF\0h\0i", 6), 0, 0, T("ASCU"), u"hi"},
      {"x", 0, 0, 0, u"x"},
      {"a\r\nb\nc", T("TEXT"), 0, T("TEXT"), u"a\rbc"},
  };
  int32_t n = 0;
  for (const auto& c : cases) {
    const std::string name = "f" + std::to_string(n++);
    Put(name, c.bytes, c.kept);
    uint32_t type = 0;
    EXPECT_EQ(Open(name, &type), c.result) << name;
    EXPECT_EQ(type, c.type) << name;
    if (c.result != 0) continue;
    EXPECT_EQ(BodyText().substr(0, c.body.size()), c.body) << name;
    EXPECT_EQ(document_->HasNativeFile(), c.type == T("QWR7")) << name;
    EXPECT_EQ(document_->IsModified(), c.type != T("QWR7")) << name;
  }
}

// A template and a text file become the document's name only: the next
// save needs a file; a native save makes the file the one saved over.
TEST_F(QZWriteFilesTest, OnlyANativeFileIsSavedOver) {
  Load(u"Body|");
  ASSERT_EQ(Save("t.qwt", T("QWT7")), 0);
  uint32_t type = 0;
  ASSERT_EQ(Open("t.qwt", &type), 0);
  EXPECT_FALSE(document_->HasNativeFile());
  EXPECT_FALSE(document_->SaveNative());

  ASSERT_EQ(Save("plain.txt", T("ASCU")), 0);
  EXPECT_EQ(Bytes("plain.txt"), std::string("\xFF\xFE" "B\0o\0d\0y\0\r\0", 12));
  EXPECT_FALSE(document_->HasNativeFile());
  EXPECT_FALSE(document_->SaveNative());

  ASSERT_EQ(Save("d.qwr", T("QWR7")), 0);
  EXPECT_TRUE(document_->HasNativeFile());
  EXPECT_FALSE(document_->IsModified());
  document_->GetBody()->InsertString(u"More ");
  EXPECT_TRUE(document_->SaveNative());
  ASSERT_EQ(Open("d.qwr", &type), 0);
  EXPECT_EQ(BodyText().substr(0, 9), u"More Body");
}

// A type without a writer answers 1012 on save; an unknown type is not
// saved. A .doc file that is no Word document is read as RTF.
TEST_F(QZWriteFilesTest, KindsWithoutAConverter) {
  Put("w.doc", "whatever");
  uint32_t type = 0;
  EXPECT_EQ(Open("w.doc", &type), 0);
  EXPECT_EQ(type, T("RTF "));
  for (uint32_t t : {T("QWR6"), T("XXXX")}) {
    EXPECT_EQ(Save("out", t), 1012);
    EXPECT_FALSE(Sandbox::ReadFile(sandbox_.Path("C/out")).size());
  }
  EXPECT_EQ(document_->OpenFile(At("missing.qwr"), &(type = T("QWR7")), nullptr), 1095);
}

// Text and RTF files are written by their converters; a text file saved
// opens with the same characters.
TEST_F(QZWriteFilesTest, TextAndRtfFilesGoThroughTheirConverters) {
  Load(u"caf\u00e9|");
  ASSERT_EQ(Save("a.rtf", T("RTF ")), 0);
  const std::string rtf = Bytes("a.rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi{\\fonttbl{\\f0 ", 0), 0u) << rtf;
  EXPECT_NE(rtf.find(" caf\\u233\\'e9\r\n\\par"), std::string::npos) << rtf;
  EXPECT_FALSE(document_->HasNativeFile());
  ASSERT_EQ(Save("a.txt", T("ASCM")), 0);
  EXPECT_EQ(Bytes("a.txt"), "caf\x8E\r");
  ASSERT_EQ(Save("w.txt", T("ASCW")), 0);
  EXPECT_EQ(Bytes("w.txt"), "caf\xE9\r\n");
  document_->LoadParts();
  uint32_t type = T("ASCM");
  ASSERT_EQ(document_->OpenFile(At("a.txt"), &type, nullptr), 0);
  EXPECT_EQ(BodyText(), u"caf\u00e9\r");
}

// Writes that fail halfway leave the previous file byte for byte and the
// document's native file in place; a failed open keeps it too.
TEST_F(QZWriteFilesTest, AFailedSaveLeavesThePreviousFile) {
  Load(u"First version|");
  ASSERT_EQ(Save("keep.qwr", T("QWR7")), 0);
  const std::string before = Bytes("keep.qwr");
  document_->GetBody()->InsertString(u"Second ");
  for (int32_t after : {0, 1, 3}) {
    FailFileCallsAtOpen(".qzsave~", true, -34, 1000, after);
    EXPECT_FALSE(document_->SaveNative()) << after;
    EXPECT_EQ(Bytes("keep.qwr"), before) << after;
    EXPECT_TRUE(Bytes("keep.qwr.qzsave~").empty()) << after;
  }
  FailFileCallsAtOpen(".qzsave~", true, -34, 1000);
  EXPECT_EQ(Save("other.txt", T("ASCW")), 1012);
  EXPECT_TRUE(Bytes("other.txt").empty());
  ASSERT_EQ(Save("keep.qwr", T("QWR7")), 0);
  uint32_t type = T("QWR7");
  EXPECT_EQ(document_->OpenFile(At("absent.qwr"), &type, nullptr), 1095);
  EXPECT_TRUE(document_->HasNativeFile());
  ASSERT_NE(document_->GetFile(), nullptr);
  EXPECT_TRUE(document_->SaveNative());
}

// The area's commands, the save dialog answering from a list of names and
// the messages kept.
class RecordingFileCommands : public QZWriteFileCommands {
 public:
  explicit RecordingFileCommands(QZWriteDocument* document) : QZWriteFileCommands(document, nullptr, 12100) {}
  VFile* ChooseSaveFile(uint32_t* type) override {
    ++asked;
    if (answers.empty()) return nullptr;
    const auto answer = answers.front();
    answers.erase(answers.begin());
    *type = answer.second;
    return new VFile(("C:\\" + answer.first).c_str(), 0, 0, 1);
  }
  void ShowMessage(int16_t list, int16_t item) override { shown.push_back({list, item}); }
  std::vector<std::pair<std::string, uint32_t>> answers;
  std::vector<std::pair<int16_t, int16_t>> shown;
  int32_t asked = 0;
};

TEST_F(QZWriteFilesTest, SaveAsksForAFileUnlessTheDocumentHasItsNativeOne) {
  Load(u"Body|");
  RecordingFileCommands commands(document_.get());
  EXPECT_FALSE(commands.SaveCommand());  // refused
  EXPECT_EQ(commands.asked, 1);
  EXPECT_FALSE(document_->GetHostFlag());
  commands.answers = {{"t.qwt", T("QWT7")}, {"plain.txt", T("ASCU")}, {"n.qwr", T("QWR7")}};
  EXPECT_TRUE(commands.SaveCommand());
  EXPECT_TRUE(document_->GetHostFlag());
  // A template opened is a new document: the save asks.
  ASSERT_TRUE(commands.OpenWithFile(At("t.qwt"), T("QWT7")));
  EXPECT_TRUE(commands.SaveCommand());
  EXPECT_EQ(commands.asked, 3);
  // Saved as text, the next save asks again; saved natively, it does not.
  EXPECT_TRUE(commands.SaveCommand());
  EXPECT_EQ(commands.asked, 4);
  EXPECT_TRUE(commands.SaveCommand());
  EXPECT_EQ(commands.asked, 4);
  EXPECT_TRUE(commands.shown.empty());
}

TEST_F(QZWriteFilesTest, OpenAndSaveFailuresShowTheirItems) {
  RecordingFileCommands commands(document_.get());
  Put("r.doc", "{\\rtf1 x}");
  EXPECT_TRUE(commands.OpenWithFile(At("r.doc"), T("DOC8")));
  // The RTF in a .doc file opens as RTF, quietly; a type without a writer
  // shows the save error.
  commands.answers = {{"out.qw6", T("QWR6")}};
  EXPECT_FALSE(commands.SaveAsCommand());
  const std::vector<std::pair<int16_t, int16_t>> shown = {{12122, 13}};
  EXPECT_EQ(commands.shown, shown);
  const struct {
    int16_t result, open, save;
  } items[] = {{0, 0, 0}, {1097, 0, 0}, {1015, 8, 0}, {1032, 9, 0}, {1041, 1, 42}, {1096, 21, 0},
               {1095, 7, 0}, {1012, 7, 13}};
  for (const auto& c : items) {
    EXPECT_EQ(QZWriteFileCommands::OpenMessageItem(c.result), c.open) << c.result;
    if (c.save) {
      EXPECT_EQ(QZWriteFileCommands::SaveMessageItem(c.result), c.save) << c.result;
    }
  }
}

// The area's file commands through the command handler: the save dialog
// is the framework's, answered by the layer's scripted dialog.
// An area whose save-changes question answers from a list and counts
// the times it was asked.
class AnsweringArea : public QZWritePlugIn {
 public:
  AnsweringArea() : QZWritePlugIn(nullptr, nullptr, nullptr, nullptr, 12100) {}
  int16_t AskSaveChanges(bool mayCancel) override {
    ++asked;
    lastMayCancel = mayCancel;
    return answer;
  }
  int16_t answer = QZWriteCanDeleteDialog::kDontSave;
  int asked = 0;
  bool lastMayCancel = false;
};

TEST_F(QZWriteFilesTest, TheAreaFileCommandsSaveAskAndStartAgain) {
  AnsweringArea area;
  area.SetDocument(document_.get());
  win::ClearFileDialogAnswers();
  const struct {
    const char16_t* text;   // the body before the command
    int32_t command;
    const char* answer;     // the dialog's file, null: cancelled
    const char* written;    // the file that then holds the body
    bool hostFlag;
  } steps[] = {
      {u"First|", 103, "C:\\first.qwr", "first.qwr", true},   // no file yet: asks
      {u"Second|", 103, "C:\\unused.qwr", "first.qwr", true},  // over its file, no dialog
      {u"Third|", 104, "C:\\third.qwr", "third.qwr", true},
      {u"Fourth|", 104, nullptr, "third.qwr", false},          // refused: nothing written
  };
  std::u16string savedText;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    const std::string before = Bytes(step.written);
    EXPECT_TRUE(document_->QZWriteDoEditCommand(7));  // select all, then clear
    EXPECT_TRUE(document_->QZWriteDoEditCommand(6));
    Load(step.text);
    if (step.answer) win::QueueFileDialogAnswer(step.answer, 1);
    EXPECT_TRUE(document_->QZWriteDoEditCommand(step.command));
    EXPECT_EQ(document_->GetHostFlag(), step.hostFlag);
    if (step.hostFlag) {
      EXPECT_NE(Bytes(step.written), before);
      savedText = BodyText();
    } else {
      EXPECT_EQ(Bytes(step.written), before);
    }
    win::ClearFileDialogAnswers();
  }
  EXPECT_EQ(Bytes("unused.qwr"), "");
  // What each save wrote opens again.
  uint32_t type = 0;
  ASSERT_EQ(Open("third.qwr", &type), 0);
  EXPECT_EQ(BodyText(), savedText);
  // New: the text goes and the document starts over without a file.
  EXPECT_TRUE(document_->QZWriteDoEditCommand(101));
  EXPECT_EQ(BodyText(), u"");
  EXPECT_FALSE(document_->HasNativeFile());
  // Open: the file chosen in the open dialog, by its content.
  win::QueueFileDialogAnswer("C:\\third.qwr", 1);
  EXPECT_TRUE(document_->QZWriteDoEditCommand(102));
  win::ClearFileDialogAnswers();
  EXPECT_TRUE(document_->GetHostFlag());
  EXPECT_EQ(BodyText(), savedText);
  EXPECT_TRUE(document_->HasNativeFile());
  EXPECT_TRUE(document_->QZWriteDoEditCommand(102));  // refused: the document stays
  EXPECT_FALSE(document_->GetHostFlag());
  EXPECT_EQ(BodyText(), savedText);
}

// Before a changed document is replaced (new, open) the user is asked:
// save writes it first and goes on, don't save goes on, cancel keeps it;
// an unchanged document, the ask option off or a language command asks
// nothing.
TEST_F(QZWriteFilesTest, AChangedDocumentIsSavedOrKeptBeforeItIsReplaced) {
  Put("other.qwr", "");
  {  // a native file to open
    Load(u"Other|");
    ASSERT_EQ(Save("other.qwr", T("QWR7")), 0);
  }
  const struct {
    const char* what;
    int32_t command;
    int16_t answer;
    bool modified, askOption, inLanguage;
    const char* saveAnswer;  // the save dialog's file, null: refused
    int asked;
    bool replaced;           // the document then holds no text of its own
    const char* saved;       // the file then holding "Mine"
  } cases[] = {
      {"new, save", 101, QZWriteCanDeleteDialog::kSave, true, true, false, "C:\\mine1.qwr", 1, true, "mine1.qwr"},
      {"new, save refused", 101, QZWriteCanDeleteDialog::kSave, true, true, false, nullptr, 1, false, nullptr},
      {"new, don't save", 101, QZWriteCanDeleteDialog::kDontSave, true, true, false, nullptr, 1, true, nullptr},
      {"new, cancel", 101, QZWriteCanDeleteDialog::kCancel, true, true, false, nullptr, 1, false, nullptr},
      {"new, unchanged", 101, QZWriteCanDeleteDialog::kCancel, false, true, false, nullptr, 0, true, nullptr},
      {"new, option off", 101, QZWriteCanDeleteDialog::kCancel, true, false, false, nullptr, 0, true, nullptr},
      {"new, language", 101, QZWriteCanDeleteDialog::kCancel, true, true, true, nullptr, 0, true, nullptr},
      {"open, save", 102, QZWriteCanDeleteDialog::kSave, true, true, false, "C:\\mine2.qwr", 1, true, "mine2.qwr"},
      {"open, cancel", 102, QZWriteCanDeleteDialog::kCancel, true, true, false, nullptr, 1, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnsweringArea area;
    area.SetDocument(document_.get());
    area.answer = c.answer;
    document_->StartNewDocument();
    Load(u"Mine|");
    if (c.modified) document_->MarkModified();
    ASSERT_EQ(document_->IsModified(), c.modified);
    ASSERT_EQ(document_->SetOption(0, c.askOption ? 1 : 0, u""), 0);
    win::ClearFileDialogAnswers();
    if (c.command == 102) win::QueueFileDialogAnswer("C:\\other.qwr", 1);
    if (c.saveAnswer) win::QueueFileDialogAnswer(c.saveAnswer, 1);
    document_->SetInLanguageCommand(c.inLanguage);
    const bool done = c.command == 101 ? area.NewCommand() : area.OpenCommand();
    document_->SetInLanguageCommand(false);
    win::ClearFileDialogAnswers();
    EXPECT_EQ(area.asked, c.asked);
    if (c.asked) {
      EXPECT_TRUE(area.lastMayCancel);
    }
    EXPECT_EQ(done, c.replaced);
    std::u16string body = BodyText();
    if (!body.empty() && body.back() == u'\r') body.pop_back();
    EXPECT_EQ(body, c.replaced ? (c.command == 101 ? u"" : u"Other") : u"Mine");
    if (c.saved) {  // what the question saved opens again
      uint32_t type = 0;
      ASSERT_EQ(Open(c.saved, &type), 0);
      EXPECT_EQ(BodyText().substr(0, 4), u"Mine");
    }
  }
}


// An area named "Memo" whose template folder is the sandbox's drive C; it
// records the replace questions and the messages shown.
class TemplateArea : public QZWritePlugIn {
 public:
  explicit TemplateArea(const VString* name) : QZWritePlugIn(nullptr, name, nullptr, nullptr, 12100) {}
  void TemplateFolder(VString* folder) override { folder->SetUniCString(u"C:\\"); }
  bool ConfirmReplaceTemplate() override {
    ++asked;
    return replace;
  }
  void ShowAreaMessage(int16_t item) override { shown.push_back(item); }
  bool replace = false;
  int asked = 0;
  std::vector<int16_t> shown;
};

// The default template: command 110 writes the document as a template
// beside the area's name, asking before it replaces one, and leaves the
// document's own file alone; loading fills an empty document from it,
// reports a damaged or foreign one and passes over a missing one.
TEST_F(QZWriteFilesTest, TheDefaultTemplateIsSavedAndLoadedByTheAreasName) {
  VStr<31> name;
  name.SetUniCString(u"Memo");
  TemplateArea area(&name);
  area.SetDocument(document_.get());
  Load(u"Letterhead|");
  EXPECT_TRUE(document_->QZWriteDoEditCommand(110));
  EXPECT_EQ(area.asked, 0);
  const std::string path = sandbox_.Path("C/Memo_");
  OSType type = 0, creator = 0;
  GetTypeAndCreator(path, &type, &creator);
  EXPECT_EQ(type, T("QWT7"));
  EXPECT_EQ(creator, T("QZW7"));
  EXPECT_EQ(document_->GetFile(), nullptr);
  EXPECT_FALSE(document_->HasNativeFile());
  // An existing template is replaced only when the user agrees.
  const std::string first = Bytes("Memo_");
  document_->StartNewDocument();
  Load(u"Other heading|");
  EXPECT_FALSE(area.SaveTemplateCommand());
  EXPECT_EQ(area.asked, 1);
  EXPECT_EQ(Bytes("Memo_"), first);
  area.replace = true;
  EXPECT_TRUE(area.SaveTemplateCommand());
  EXPECT_NE(Bytes("Memo_"), first);
  const std::string saved = Bytes("Memo_");
  // Loaded into a new document: its text, unmodified, without a file.
  document_->StartNewDocument();
  EXPECT_EQ(area.LoadDefaultTemplate(), 0);
  EXPECT_EQ(BodyText().substr(0, 13), u"Other heading");
  EXPECT_FALSE(document_->IsModified());
  EXPECT_EQ(document_->GetFile(), nullptr);
  EXPECT_TRUE(area.shown.empty());
  // What cannot be read is reported and leaves an empty document.
  const struct {
    const char* what;
    std::string bytes;
    uint32_t type;
    int16_t result, item;
  } bad[] = {
      {"cut short", saved.substr(0, 12), T("QWT7"), 1015, 8},
      {"older version, no such document", saved, T("QWR6"), 1032, 9},
      {"not a document", "plain words", T("QWT7"), 1032, 9},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    area.shown.clear();
    Put("Memo_", c.bytes, c.type);
    EXPECT_EQ(area.LoadDefaultTemplate(), c.result);
    EXPECT_EQ(area.shown, std::vector<int16_t>{c.item});
    EXPECT_EQ(BodyText(), u"");
  }
  // No template: nothing loaded, nothing said.
  area.shown.clear();
  ASSERT_EQ(std::remove(path.c_str()), 0);
  EXPECT_EQ(area.LoadDefaultTemplate(), 1015);
  EXPECT_TRUE(area.shown.empty());
  // An area that only prints takes no template.
  ASSERT_EQ(document_->WriteTemplateFile("C:\\Memo_"), 0);
  QZWriteDocument::Setup setup;
  setup.resolution = 96;
  setup.printingArea = true;
  QZWriteDocument printing(setup);
  printing.LoadParts();
  area.SetDocument(&printing);
  EXPECT_EQ(area.LoadDefaultTemplate(), 1015);
  EXPECT_TRUE(area.shown.empty());
  area.SetDocument(document_.get());
  EXPECT_EQ(area.LoadDefaultTemplate(), 0);
}

// A document opened into the area brings its locked state to the area's
// read-only menus, unless the area may not be entered.
TEST_F(QZWriteFilesTest, AnOpenedDocumentGivesTheAreaItsLockedState) {
  document_->Infos().locked = 1;
  ASSERT_EQ(Save("locked.qwr", T("QWR7")), 0);
  document_->Infos().locked = 0;
  ASSERT_EQ(Save("open.qwr", T("QWR7")), 0);
  AnsweringArea area;
  area.SetDocument(document_.get());
  const struct {
    const char* file;
    bool notEnterable, readOnly;
  } steps[] = {{"C:\\locked.qwr", false, true}, {"C:\\open.qwr", false, false}, {"C:\\locked.qwr", true, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.file);
    area.SetNotEnterableMenus(step.notEnterable ? 1 : 0);
    win::QueueFileDialogAnswer(step.file, 1);
    EXPECT_TRUE(document_->QZWriteDoEditCommand(102));
    win::ClearFileDialogAnswers();
    EXPECT_EQ(area.IsReadOnlyMenus(), step.readOnly);
  }
}

// Importing style sheets: the file the open dialog gives (its types the
// plug-in's list for style sheets), a failure told as an open's.
TEST_F(QZWriteFilesTest, StyleSheetsAreImportedFromTheFileChosen) {
  QZWriteStyleSheet letter;
  int16_t number = 0;
  ASSERT_TRUE(letter.Store(document_.get(), document_->GetChunks(), u"Letter", &number, -1));
  ASSERT_EQ(Save("styles.qwt", T("QWT7")), 0);
  Put("cut.qwr", Bytes("styles.qwt").substr(0, 20), T("QWR7"));
  Put("notes.txt", "plain words");
  document_->StartNewDocument();

  RecordingFileCommands commands(document_.get());
  EXPECT_FALSE(commands.ImportStyleSheets(nullptr, 0));
  EXPECT_FALSE(document_->GetHostFlag());
  const struct {
    const char* file;
    uint32_t type;  // as the dialog gives it
    int16_t item;   // shown from the alert messages, 0: none
  } cases[] = {
      {"styles.qwt", T("????"), 0},  // the file's own type decides
      {"gone.qwr", T("QWR7"), 7},
      {"notes.txt", T("????"), 9},
      {"cut.qwr", T("QWR7"), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    commands.shown.clear();
    EXPECT_TRUE(commands.ImportStyleSheets(At(c.file), c.type));
    EXPECT_TRUE(document_->GetHostFlag());
    using Shown = std::vector<std::pair<int16_t, int16_t>>;
    EXPECT_EQ(commands.shown, (c.item ? Shown{{12106, c.item}} : Shown{}));
    EXPECT_EQ(document_->GetStyleNumbers(), (std::vector<int16_t>{1, 2}));
  }

  // The area asks with the built plug-in's dialog for style sheets.
  std::ifstream image(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  const int16_t refNum = OpenResourceImage(bytes.data(), uint32_t(bytes.size()), "QZWrite");
  ASSERT_GT(refNum, 0);
  // Out of the chain before its bytes go, however the test ends.
  struct CloseImage {
    int16_t number;
    ~CloseImage() { CloseResourceFile(number); }
  } closeImage{refNum};
  {
    VResFile resources(refNum);
    QZWritePlugIn area(nullptr, nullptr, nullptr, &resources, 12100);
    area.SetDocument(document_.get());
    win::ClearFileDialogAnswers();
    EXPECT_FALSE(area.ImportStyleSheets());  // refused
    EXPECT_FALSE(document_->GetHostFlag());
    win::QueueFileDialogAnswer("C:\\styles.qwt", 1);
    EXPECT_TRUE(area.ImportStyleSheets());
    win::ClearFileDialogAnswers();
    EXPECT_TRUE(document_->GetHostFlag());
    ASSERT_EQ(document_->GetStyleNumbers(), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(QZWriteStyleSheet::GetName(document_->GetChunks(), 3), u"Letter");
  }
}

// The title print jobs are named by: the document's own, else its open
// native file's name.
TEST_F(QZWriteFilesTest, TheTitleIsTheDocumentsOwnElseItsNativeFilesName) {
  const auto title = [this] {
    VUniString text;
    document_->GetTitle(&text);
    return QZWriteStringText(text);
  };
  EXPECT_EQ(title(), u"");
  ASSERT_EQ(Save("Letter.qwr", T("QWR7")), 0);
  EXPECT_EQ(title(), u"Letter");  // the name as the framework gives it
  document_->Infos().title.SetUniCString(u"Own");
  EXPECT_EQ(title(), u"Own");
  document_->Infos().title.Empty(false);
  ASSERT_EQ(Save("Letter.txt", T("ASCW")), 0);  // no native file now
  EXPECT_EQ(title(), u"");
}

}  // namespace

// An area that answers the question before an older document is converted
// and counts the repair notices.
class QuestionArea : public TemplateArea {
 public:
  using TemplateArea::TemplateArea;
  bool MayConvertOlder() override {
    ++convertAsked;
    return convert;
  }
  void RepairNotice() override { ++notices; }
  bool convert = false;
  int convertAsked = 0, notices = 0;
};

// Opening a file of the older version asks first (refused: the document
// stays as it was, the file unread); a document or default template read
// with repairs brings the repair notice.
TEST_F(QZWriteFilesTest, OlderFilesAskFirstAndRepairedReadsBringTheNotice) {
  VStr<31> name;
  name.SetUniCString(u"Memo");
  QuestionArea area(&name);
  area.SetDocument(document_.get());
  // A native file whose body holds a control code reads with repairs.
  Load(u"abc|");
  ASSERT_EQ(Save("mended.qwr", T("QWR7")), 0);
  std::string mended = Bytes("mended.qwr");
  const size_t at = mended.rfind(std::string("b\0c", 3));
  ASSERT_NE(at, std::string::npos);
  mended[at] = '\x01';
  Put("mended.qwr", mended, T("QWR7"));
  Put("Memo_", mended, T("QWT7"));
  Put("old.qw6", "not of the older version either");
  const struct {
    const char* what;
    const char* file;
    bool convert;
    int asked, notices;
    bool hostFlag;
    std::u16string body;
  } cases[] = {
      {"older, refused", "C:\\old.qw6", false, 1, 0, false, u"Mine"},
      {"older, converted", "C:\\old.qw6", true, 1, 0, true, u""},
      {"repaired", "C:\\mended.qwr", false, 0, 1, true, u"a?c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document_->StartNewDocument();
    Load(u"Mine|");
    area.convertAsked = area.notices = 0;
    area.convert = c.convert;
    win::QueueFileDialogAnswer(c.file, 1);
    EXPECT_EQ(area.OpenCommand(), c.hostFlag);
    win::ClearFileDialogAnswers();
    EXPECT_EQ(area.convertAsked, c.asked);
    EXPECT_EQ(area.notices, c.notices);
    EXPECT_EQ(document_->GetHostFlag(), c.hostFlag);
    EXPECT_EQ(BodyText().substr(0, c.body.size()), c.body);
  }
  area.notices = 0;
  document_->StartNewDocument();
  EXPECT_EQ(area.LoadDefaultTemplate(), 0);
  EXPECT_EQ(area.notices, 1);
  EXPECT_EQ(BodyText().substr(0, 3), u"a?c");
}

// A print record whose page setup takes the settings given, or is refused;
// and an area that answers the paper question as told.
class SetupRecord : public VPrintRecord {
 public:
  bool PageSetupDialog() override {
    if (!accept) return false;
    SetSettings(next);
    return true;
  }
  PrintSettings next;
  bool accept = true;
};

class PaperArea : public QZWritePlugIn {
 public:
  PaperArea() : QZWritePlugIn(nullptr, nullptr, nullptr, nullptr, 12100) {}
  int16_t AskPaperChange() override {
    ++asked;
    return answer;
  }
  int16_t answer = 0;
  int asked = 0;
};

// Page setup (106): a new page is taken only when the user agrees to lay
// the document out on it (the print range then ends at the last page);
// kept, the settings stay without a new layout; cancelled, the old
// settings come back. Settings on the same page need no question.
TEST_F(QZWriteFilesTest, PageSetupAsksBeforeTheDocumentTakesANewPage) {
  auto owned = std::make_unique<SetupRecord>();
  SetupRecord* record = owned.get();
  document_->UsePrintRecord(std::move(owned));
  PrintSettings a4;
  a4.paperWidth = 21000;
  a4.paperHeight = 29700;
  a4.marginLeft = a4.marginRight = a4.marginTop = a4.marginBottom = 2000;
  PrintSettings letter = a4;
  letter.paperWidth = 21590;
  letter.paperHeight = 27940;
  PrintSettings margins = a4;
  margins.marginLeft = 3000;
  const struct {
    const char* what;
    bool accept;
    const PrintSettings* next;
    int16_t answer;
    bool result;
    int asked;
    int32_t recordWidth;
    bool documentTakesLetter;
    int32_t lastPage;
  } cases[] = {
      {"refused", false, &letter, 0, false, 0, 21000, false, 99},
      {"same page", true, &margins, 2, true, 0, 21000, false, 99},
      {"new page, laid out", true, &letter, 0, true, 1, 21590, true, 1},
      {"new page, layout kept", true, &letter, 1, true, 1, 21590, false, 99},
      {"new page, cancelled", true, &letter, 2, false, 1, 21000, false, 99},
  };
  // The document's page width in pixels on each paper.
  record->SetSettings(letter);
  document_->SyncWithPrintRecord(true, true);
  const int32_t letterPixels = document_->Params().GetPaperWidth();
  record->SetSettings(a4);
  document_->SyncWithPrintRecord(true, true);
  const int32_t a4Pixels = document_->Params().GetPaperWidth();
  ASSERT_NE(letterPixels, a4Pixels);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    record->SetSettings(a4);
    document_->SyncWithPrintRecord(true, true);
    record->SetLastPage(99);
    PaperArea area;
    area.SetDocument(document_.get());
    record->accept = c.accept;
    record->next = *c.next;
    area.answer = c.answer;
    EXPECT_EQ(area.PageSetupCommand(), c.result);
    EXPECT_EQ(area.asked, c.asked);
    int32_t width = 0, height = 0;
    record->GetPaperSize(&width, &height);
    EXPECT_EQ(width, c.recordWidth);
    EXPECT_EQ(document_->Params().GetPaperWidth(), c.documentTakesLetter ? letterPixels : a4Pixels);
    EXPECT_EQ(record->LastPage(), c.lastPage);
  }
}
