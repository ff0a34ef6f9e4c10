// Spell checking: the speller library against hunspell's own tool, the
// library speller driven as the spelling dialog drives it, and the shared
// speller routine's two protocols through the host's entry codes 183/184.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/io/vsystem.h"
#include "platform/fs/volumes.h"
#include "platform/gdi/gdi.h"
#include "platform/mod/modules.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/host_setting_entries.h"
#include "framework/core/files/vfile_dialog_desc.h"
#include "framework/core/io/vres_file.h"
#include "framework/root/swap_rsrc.h"
#include "platform/rsrc/resource_swap.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vpackage.h"
#include "plugins/qzwrite/editing/qzwrite_speller_host.h"
#include "plugins/qzwrite/editing/qzwrite_spellers.h"
#include "plugins/qzwrite/editing/qzwrite_win_speller.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_spelling_dialog.h"
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"

namespace qzwrite_spelling_test {

// The folder of this program, where the libraries are looked for by name.
std::string ProgramFolder() {
  // The /proc/self/exe link is resolved to the running binary, so the folder does not depend on
  // the working directory the tests are started from.
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// The speller library and its variants beside the program.
void PlaceLibraries() {
  // Each path is a build-time macro naming one built library. With update_existing a copy already
  // in place is replaced only when the source is newer, so calling this in each SetUp is cheap and
  // never fails because the file exists.
  for (const char* path : {QZ_QZSPELL_PATH, QZ_QZSPELL_NO_CLOSE_UDR_PATH, QZ_QZSPELL_NO_ADD_CHANGE_PATH}) {
    const std::filesystem::path from(path);
    std::filesystem::copy_file(from, std::filesystem::path(ProgramFolder()) / from.filename(),
                               std::filesystem::copy_options::update_existing);
  }
}

// What the dialog does at a shown word.
struct Action {
  enum Kind { kIgnore, kIgnoreAll, kChange, kChangeAll, kAdd } kind;
  // Read for kChange and kChangeAll alone; the other kinds leave it empty.
  std::string text;
};

// The words the dialog showed: the word, the text the document had
// selected for it, the suggestions.
struct Shown {
  std::string word, selected;
  std::vector<std::string> suggestions;
};

// Reads the selection in the current engine. ReadPiece appends to the text and moves from past
// what it read, so the loop gathers a range of several sentences into one string.
std::string SelectedText(QZWriteDocument* document) {
  QZWriteEngine* engine = document->GetCurrent();
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  std::string text;
  int32_t from = start;
  // One call is not enough even with the large limit, because a piece also ends after a full stop
  // or a paragraph end. The loop stops when from has reached end, and at once for an empty
  // selection.
  while (engine->ReadPiece(&from, end, 1 << 20, &text)) {
  }
  return text;
}

// Works as SelectedText does, over the range from 0 to the engine's length. Paragraph ends come
// back as a carriage return, which is why expected texts in the tests hold \r where Make was given
// a bar.
std::string WholeText(QZWriteDocument* document) {
  QZWriteEngine* engine = document->GetCurrent();
  std::string text;
  int32_t from = 0;
  while (engine->ReadPiece(&from, engine->GetLength(), 1 << 20, &text)) {
  }
  return text;
}

// The spelling dialog as the editor's works: the next word after each
// button, the first suggestion in place of the correct word.
class ScriptedDialog : public QZWriteSpellingWindow {
 public:
  // The dialog borrows the four pointers. The actions and the shown words belong to the host, so a
  // test can still read them after the dialog is gone, and the host has to outlive the dialog.
  ScriptedDialog(QZWriteWinSpeller* speller, QZWriteDocument* document, std::deque<Action>* actions,
                 std::vector<Shown>* shown)
      : speller_(speller), document_(document), actions_(actions), shown_(shown) {}
  void RunModal() override {
    // CheckNext moves to the next rejected word and selects it in the document; it answers false
    // when none is left, which is the normal way out. The selection is read before the action
    // runs, since a replacement changes the text under it.
    while (speller_->CheckNext()) {
      Shown word;
      speller_->GetWord(&word.word);
      word.selected = SelectedText(document_);
      // ListSuggestions calls back into ClearList and AppendToList below, which fill list_. It is
      // emptied here as well, so that a word can never be recorded with the suggestions of the
      // word before.
      list_.clear();
      speller_->ListSuggestions("ListSuggestions");
      word.suggestions = list_;
      shown_->push_back(word);
      // Running out of actions closes the dialog in the middle of a check. The word stays recorded
      // and stays selected in the document, which matters to a test that checks the same document
      // again.
      if (actions_->empty()) return;  // closed by the user
      // Copied, not referenced, because pop_front destroys the element that front refers to.
      const Action action = actions_->front();
      actions_->pop_front();
      switch (action.kind) {
        case Action::kIgnore: speller_->SkipWord(); break;
        case Action::kIgnoreAll: speller_->IgnoreAll(); break;
        case Action::kChange: speller_->ReplaceWord(action.text); break;
        case Action::kChangeAll: speller_->ChangeAll(action.text); break;
        case Action::kAdd: speller_->AddWord(); break;
      }
    }
  }
  void ClearList(const char* name) override {
    EXPECT_STREQ(name, "ListSuggestions");
    list_.clear();
  }
  void AppendToList(const char* name, const std::string& text) override { list_.push_back(text); }

 private:
  QZWriteWinSpeller* speller_;
  QZWriteDocument* document_;
  std::deque<Action>* actions_;
  std::vector<Shown>* shown_;
  std::vector<std::string> list_;
};

// A host without any user interface: answers come from queues and calls are recorded. The ids
// differ by use: a remembered library is kept under 12100 but asked for under 12102, while the
// dictionary uses 12101 for both.
class ScriptedSpellerHost : public QZWriteSpellerHost {
 public:
  int16_t BaseId() override { return 12100; }
  bool GetRemembered(int16_t id, std::string* text) override {
    auto found = remembered.find(id);
    if (found == remembered.end()) return false;
    *text = found->second;
    return true;
  }
  void Remember(int16_t id, const std::string& text) override { remembered[id] = text; }
  void Forget(int16_t id) override { remembered.erase(id); }
  bool AskFile(int16_t id, std::string* path) override {
    // Recorded before the answer is looked up, so a question that ends in a cancel is counted too.
    // An empty asked list therefore proves that the user was not asked at all.
    asked.push_back(id);
    // The index operator makes an empty queue for an id without answers, and an empty queue means
    // that the user cancels. With one answer queued, the first question gets it and the second is
    // cancelled.
    auto& queue = answers[id];
    if (queue.empty()) return false;
    *path = queue.front();
    queue.pop_front();
    return true;
  }
  void ShowMessage(int16_t n) override { messages.push_back(n); }
  // Kept in the same list as the numbered messages, so that their order can be compared; -1 marks
  // the call that has no number.
  void ShowOutOfMemory() override { messages.push_back(-1); }
  std::string StructureFolder() override { return "C:\\Base\\"; }
  std::string ListString(int16_t list, int16_t n) override {
    if (list != 12110) return {};
    return n == 11 ? "QZWrite Words.txt" : n == 12 ? "QZWrite Exclusions.txt" : "";
  }
  // The dialog is handed over with new and gets pointers to this host's own members. The document
  // must be set before a check starts, because its pointer is copied here.
  QZWriteSpellingWindow* MakeSpellingDialog(QZWriteWinSpeller* speller) override {
    return new ScriptedDialog(speller, document, &actions, &shown);
  }

  QZWriteDocument* document = nullptr;
  std::map<int16_t, std::string> remembered;
  std::map<int16_t, std::deque<std::string>> answers;
  std::vector<int16_t> asked, messages;
  std::deque<Action> actions;
  std::vector<Shown> shown;
};

// Sets up what a document with spellers needs outside a running program: graphics, a system
// object, the host entry, the speller libraries beside the binary and the mapped drives. The
// globals it replaces are saved in SetUp and put back in TearDown, so each test starts from the
// same state.
class SpellingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGraphics();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    // A shared routine left registered by an earlier test would be found by the spellers made in
    // this one and used instead of the library, so the registration is dropped first and again in
    // TearDown.
    ForgetSharedService();
    PlaceLibraries();
    std::filesystem::create_directories(sandbox_.Path("C/Base"));
    // With this root a picked name such as D:\en_US leads to the installed hunspell dictionaries,
    // while the program still handles it as a drive path.
    ASSERT_EQ(SetDriveRoot('D', "/usr/share/hunspell"), 0);
    // The program's folder lies on a drive, as the server's does.
    ASSERT_EQ(SetDriveRoot('E', ProgramFolder()), 0);
    setup_.resolution = 96;
  }
  void TearDown() override {
    // The document goes first, while the system object, the host entry and the graphics it was
    // made under still exist. It also has to go before host_, which is declared later and would
    // otherwise be destroyed ahead of it.
    document_.reset();
    ForgetSharedService();
    gHostEntry = savedEntry_;
    delete gSystem;
    gSystem = savedSystem_;
    EndGraphics();
  }
  // A document of the text ('|' ends a paragraph), its spellers made now.
  QZWriteDocument* Make(const std::string& text) {
    // Assigning the new document destroys the one from an earlier Make in the same test, so
    // pointers obtained from that one, including its engine and spellers, must not be used
    // afterwards.
    document_ = std::make_unique<QZWriteDocument>(setup_);
    document_->LoadParts();
    QZWriteEngine* engine = document_->GetCurrent();
    for (char c : text) {
      document_->RelayoutBefore();
      // The cast to uint8_t keeps a character above 0x7F, such as the soft hyphen 0xAD, from being
      // widened as a negative number.
      const int16_t error = c == '|' ? engine->InsertParagraphEnd() : engine->InsertChar(uint8_t(c));
      document_->RelayoutAfter();
      EXPECT_EQ(error, 0);
      // The insertion point is moved to the end after each character, so that the next one is
      // appended and nothing is left selected for it to replace.
      engine->SetSelection(engine->GetLength(), engine->GetLength());
    }
    host_.document = document_.get();
    // The spellers look for a shared routine when they are made here. A routine registered later
    // is not noticed by this document, so tests that need one register it before calling Make.
    document_->PrepareSpellers(&host_);
    return document_.get();
  }
  // The user locates the library and the dictionary when asked.
  void AnswerFiles(const std::string& library = "C:\\Downloads\\QZSpell.so") {
    // Each queue gets one answer. If the first choice is refused, the second question finds the
    // queue empty and counts as a cancel.
    host_.answers[12102] = {library};
    host_.answers[12101] = {"D:\\en_US"};
  }

  Sandbox sandbox_;
  ConverterFixture converter_;
  VSystem* savedSystem_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  QZWriteDocument::Setup setup_;
  std::unique_ptr<QZWriteDocument> document_;
  ScriptedSpellerHost host_;
};

// The words the library rejects in a text, in order.
std::vector<std::string> LibraryRejects(const std::string& text) {
  // Drives the library directly through its exported functions, with no document or dialog
  // between, so that a difference from the hunspell tool can be laid to the library. The result
  // keeps order and duplicates.
  win::HMODULE module = win::LoadLibraryA("QZSpell.dll");
  EXPECT_NE(module, nullptr);
  if (!module) return {};
  auto init = reinterpret_cast<QZSpellInitProc>(win::GetProcAddress(module, "SpellInit"));
  auto openMdr = reinterpret_cast<QZSpellOpenMdrProc>(win::GetProcAddress(module, "SpellOpenMdr"));
  auto check = reinterpret_cast<QZSpellCheckProc>(win::GetProcAddress(module, "SpellCheck"));
  auto terminate = reinterpret_cast<QZSpellTerminateProc>(win::GetProcAddress(module, "SpellTerminate"));
  std::vector<std::string> rejected;
  uint32_t id = 0;
  QZSpellSpecialCharacters special = {};
  QZSpellMainDictionary main = {};
  EXPECT_EQ(init(&id, &special), 0);
  EXPECT_EQ(openMdr(id, "/usr/share/hunspell/en_US.lex", "", 1, 1, 0, &main), 0);
  // The input describes the text still to be checked: its length, the kQZSpellStart state for the
  // first call, a pointer to the first byte and the opened main dictionary. The loop below changes
  // the length, the pointer and the state.
  QZSpellInput input = {int32_t(text.size()), 1, 1, kQZSpellStart, reinterpret_cast<const uint8_t*>(text.data()),
                        &main, nullptr};
  uint8_t buffer[256];
  QZSpellResult result = {0, 0, 0, 0, sizeof buffer, buffer, nullptr, 0};
  // A return other than 0 ends the loop just as a clean status does, so a failing check shows up
  // as a shorter list.
  while (check(id, kQZSpellCheck, &input, &result) == 0 && result.status != kQZSpellClean) {
    // errorOffset counts from input.text, not from the start of the whole text. The word is
    // therefore taken before the pointer moves.
    rejected.emplace_back(reinterpret_cast<const char*>(input.text) + result.errorOffset, result.errorLength);
    // Continues right behind the rejected word. With 7 bytes left and an error at offset 2 of
    // length 3, the pointer moves by 5 and the count drops to 2. Pointer and count must move by
    // the same amount, or the library would read past the text.
    input.text += result.errorOffset + result.errorLength;
    input.count -= result.errorOffset + result.errorLength;
    input.state = kQZSpellContinue;
  }
  // The session is ended before the library is unloaded, because terminate points into the module
  // and is no longer callable after FreeLibrary.
  EXPECT_EQ(terminate(id, 1), 0);
  win::FreeLibrary(module);
  return rejected;
}

TEST_F(SpellingTest, PiecesEndAtAFullStopOrParagraphEndAndObjectsReadAsOneCharacter) {
  QZWriteDocument* document = Make("");
  QZWriteEngine* engine = document->GetCurrent();
  // "a<tab>b<soft hyphen>c. d<page break>e|f", property records between.
  auto atEnd = [&](auto edit) {
    // Each edit is made at the end of the text and between the two relayout calls, the same frame
    // that Make uses. The edit's own error code is handed back for the assertion.
    engine->SetSelection(engine->GetLength(), engine->GetLength());
    document->RelayoutBefore();
    const int16_t error = edit();
    document->RelayoutAfter();
    return error;
  };
  int32_t count = 0;
  // The literal is split after \xAD because the following c is a hexadecimal digit and would be
  // read as part of the escape. The 8 characters are a, tab, b, soft hyphen, c, full stop, space
  // and d.
  const std::vector<uint8_t> encoded = QZWriteEngine::EncodeText("a\tb\xAD" "c. d", &count);
  EXPECT_EQ(count, 8);
  ASSERT_EQ(atEnd([&] { return engine->InsertText(encoded.data(), int32_t(encoded.size()), count); }), 0);
  ASSERT_EQ(atEnd([&] { return engine->InsertBreak(qzobj::kPageBreak); }), 0);
  ASSERT_EQ(atEnd([&] { return engine->InsertChar('e'); }), 0);
  ASSERT_EQ(atEnd([&] { return engine->InsertParagraphEnd(); }), 0);
  ASSERT_EQ(atEnd([&] { return engine->InsertChar('f'); }), 0);
  // A size change on characters 2 to 4 puts property records in the middle of the first sentence.
  // The length checked next is still 12, from 8 + 1 + 1 + 1 + 1 inserted characters, so such
  // records are not counted as text.
  engine->SetSelection(2, 4);
  ASSERT_EQ(engine->SetProperty(qzattr::kSize, 20), 0);
  const int32_t length = engine->GetLength();
  ASSERT_EQ(length, 12);
  std::vector<std::string> pieces;
  std::vector<int32_t> starts;
  int32_t at = 0;
  std::string piece;
  // ReadPiece moves at to the end of the piece, so starts holds the position behind each piece: 6
  // characters up to the full stop, 3 more with the page break read as a space, 2 for e and its
  // paragraph end, 1 for f.
  while (engine->ReadPiece(&at, length, 100, &piece)) {
    pieces.push_back(piece);
    starts.push_back(at);
    // ReadPiece appends, so without this the second entry would begin with the text of the first.
    piece.clear();
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{"a\tb\xAD" "c.", " d ", "e\r", "f"}));
  EXPECT_EQ(starts, (std::vector<int32_t>{6, 9, 11, 12}));
  // At most n characters a piece; nothing is left once start meets end.
  at = 0;
  piece.clear();
  EXPECT_TRUE(engine->ReadPiece(&at, length, 2, &piece));
  EXPECT_EQ(piece, "a\t");
  EXPECT_EQ(at, 2);
  at = length;
  EXPECT_FALSE(engine->ReadPiece(&at, length, 2, &piece));
  // The export gives the selection's characters with their places.
  engine->SetSelection(1, 4);
  std::string characters;
  std::vector<int32_t> positions;
  ASSERT_TRUE(engine->ExportForSpelling(&characters, &positions));
  EXPECT_EQ(characters, "\tb\xAD");
  // One place is given for each exported character. Only their rising order is checked, as the
  // property records set above lie between the characters and the test does not fix the exact
  // places.
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_LT(positions[0], positions[1]);
  EXPECT_LT(positions[1], positions[2]);
}

TEST_F(SpellingTest, TheLibraryRejectsWhatHunspellsToolRejects) {
  const std::string sample =
      "The quick brwn fox don't jumpd over 42 lazzy dogs. Well-known teh items, 3rd place;\n"
      "O'Neil's bookk is ready; hello-wrld and colour, Mississipi River, recieve the\tnaive x.\n";
  // The tool reads UTF-8.
  std::string utf8;
  // Converts Latin-1 to UTF-8: a byte from 0x80 up becomes two. For example 0xE9 gives 0xC0 | 3 =
  // 0xC3 and 0x80 | 0x29 = 0xA9. Plain ASCII passes unchanged.
  for (char c : sample) {
    const uint8_t b = uint8_t(c);
    if (b < 0x80) {
      utf8 += c;
    } else {
      utf8 += char(0xC0 | (b >> 6));
      utf8 += char(0x80 | (b & 0x3F));
    }
  }
  const std::string input = sandbox_.WriteFile("sample.txt", utf8);
  // The -l option makes the tool print each misspelled word on its own line. Its error output is
  // joined to the same stream, so that the assertion on pclose can show why the tool failed.
  FILE* tool = popen(("hunspell -l -d en_US -i UTF-8 " + input + " 2>&1").c_str(), "r");
  ASSERT_NE(tool, nullptr);
  std::string out;
  char chunk[256];
  size_t n = 0;
  while ((n = fread(chunk, 1, sizeof chunk, tool)) > 0) out.append(chunk, n);
  ASSERT_EQ(pclose(tool), 0) << "the hunspell tool must be installed: " << out;
  std::vector<std::string> expected;
  size_t at = 0;
  // Cuts the output into lines and accepts a last line without a line feed. Empty lines are
  // dropped further down, so they do not become expected words.
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::string latin;
    // Turns the tool's UTF-8 back into Latin-1 to match what the library returns. For 0xC3 0xA9
    // the result is (3 << 6) | 0x29 = 0xE9; the ++i inside the expression consumes the second
    // byte. Only two-byte sequences are handled, which covers the whole of Latin-1.
    for (size_t i = 0; i < line.size(); ++i) {
      const uint8_t b = uint8_t(line[i]);
      latin += b < 0x80 ? char(b) : char(((b & 0x1F) << 6) | (uint8_t(line[++i]) & 0x3F));
    }
    if (!latin.empty()) expected.push_back(latin);
    at = end == std::string::npos ? out.size() : end + 1;
  }
  // Guards the comparison below: two empty lists would be equal and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(LibraryRejects(sample), expected);
  // The program ships it where the word processor looks for it: beside
  // QZServer.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QZSERVER_PATH).parent_path() / "QZSpell.so"));
}

TEST_F(SpellingTest, TheDialogsButtonsEachMakeTheirCallsAndLaterWordsMoveWithReplacements) {
  QZWriteDocument* document =
      Make("Teh brwn fox is a fyne fox. Teh dog recieved a brwn bone.|The cat recieved zorp, and zorp again. Zorp.");
  AnswerFiles();
  host_.actions = {{Action::kChange, "The"},           // same length
                   {Action::kIgnoreAll, ""},           // brwn, both times
                   {Action::kChange, "fine and fair"},  // longer: the rest moves by 9
                   {Action::kIgnore, ""},              // the second Teh
                   {Action::kChangeAll, "received"},   // the next one changes by itself
                   {Action::kAdd, ""}};                // zorp, then accepted, capitalised too
  // Runs the whole modal dialog before it returns. The six actions are exactly enough, so the
  // dialog ends because CheckNext finds no further word and not because the script ran out.
  document->CheckSpelling();

  std::vector<std::string> words;
  for (const Shown& shown : host_.shown) {
    words.push_back(shown.word);
    // After the change to the longer text this holds only if the positions of the later words were
    // moved along with the document, so it checks the shift for each word and not just in the
    // final text.
    EXPECT_EQ(shown.selected, shown.word) << "the document selects the word the dialog shows";
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Teh", "brwn", "fyne", "Teh", "recieved", "zorp"}));
  ASSERT_FALSE(host_.shown.empty());
  const std::vector<std::string>& teh = host_.shown[0].suggestions;
  // Looks for the word anywhere in the list, because the order and number of suggestions depend on
  // the installed dictionary.
  EXPECT_NE(std::find(teh.begin(), teh.end(), "The"), teh.end());
  EXPECT_EQ(WholeText(document),
            "The brwn fox is a fine and fair fox. Teh dog received a brwn bone.\rThe cat received zorp, and zorp "
            "again. Zorp.");
  EXPECT_EQ(host_.messages, (std::vector<int16_t>{QZWriteWinSpeller::kMessageCheckOver}));
  // The library is remembered by its bare name, the dictionary by its path;
  // the added word went into the user dictionary beside the structure.
  EXPECT_EQ(host_.remembered[12100], "QZSpell.dll");
  EXPECT_EQ(host_.remembered[12101], "D:\\en_US.lex");
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Base/QZWrite Words.txt")), "zorp\n");
  EXPECT_TRUE(document->GetSpellers()->IsLibraryOpen());

  // A second check: the library stays open and nothing is asked; the
  // skipped word is shown again, the added and ignored ones are not. Closed
  // and opened anew, the speller finds its remembered names.
  host_.asked.clear();
  host_.shown.clear();
  host_.actions.clear();
  // A selection that is not empty limits a check to itself, so it is collapsed to make the second
  // check cover the whole text again.
  document->GetCurrent()->SetSelection(0, 0);  // the last word shown stays selected
  document->CheckSpelling();
  EXPECT_TRUE(host_.asked.empty());
  // With no actions left the dialog closes at the first word it shows, hence one entry. A brwn
  // stands earlier in the text than this Teh, so reaching Teh shows that the ignored word is still
  // passed over.
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].word, "Teh");
  document->CloseSpeller();
  EXPECT_FALSE(document->GetSpellers()->IsLibraryOpen());
  host_.shown.clear();
  // The selection is not collapsed this time. Teh is still selected from the check before and is
  // the only range checked, so the result does not depend on whether the reopened speller
  // remembers ignored words.
  document->CheckSpelling();
  EXPECT_TRUE(host_.asked.empty()) << "the remembered names serve";
  ASSERT_FALSE(host_.shown.empty());
  EXPECT_EQ(host_.shown[0].word, "Teh");
}

TEST_F(SpellingTest, ACleanTextClosesTheDialogAtOnceAndTheCheckStillEnds) {
  QZWriteDocument* document = Make("A clean text.|Nothing is wrong here.|");
  AnswerFiles();
  // CheckNext answers false on its first call here, so nothing is recorded and no action is
  // needed. The closing message has to come all the same.
  document->CheckSpelling();
  EXPECT_TRUE(host_.shown.empty());
  EXPECT_EQ(host_.messages, (std::vector<int16_t>{QZWriteWinSpeller::kMessageCheckOver}));
}

TEST_F(SpellingTest, ASelectionIsCheckedAloneFromItsOwnStart) {
  QZWriteDocument* document = Make("Frst word. Secnd word. Thrd word.");
  AnswerFiles();
  // The first sentence and its space take 11 characters and the second sentence another 11, which
  // gives 11 to 22. Frst before the range and Thrd after it must stay untouched, and neither may
  // be shown.
  document->GetCurrent()->SetSelection(11, 22);  // "Secnd word."
  host_.actions = {{Action::kChange, "Second"}};
  document->CheckSpelling();
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].word, "Secnd");
  EXPECT_EQ(WholeText(document), "Frst word. Second word. Thrd word.");
}

TEST_F(SpellingTest, LibrariesAreTakenByBareNameAndRefusedWithoutAnEntryPoint) {
  struct Case {
    const char* remembered;      // "" none
    const char* picked;          // what the user locates first
    bool opens;
    std::vector<int16_t> messages;
    const char* kept;            // the remembered name afterwards
  };
  const Case cases[] = {
      // Without SpellCloseUdr the library works.
      {"", "C:\\Any\\QZSpellNoCloseUdr.dll", true, {3}, "QZSpellNoCloseUdr.dll"},
      // Without SpellAddChangeUdr it is refused with message 5; the user
      // is asked again and cancels.
      {"", "C:\\Any\\QZSpellNoAddChange.so", false, {5}, nullptr},
      // A remembered path with folders is never loaded from there: it is
      // dropped and the user asked.
      {"C:\\Evil\\QZSpell.dll", "C:\\Elsewhere\\QZSpell.so", true, {5, 3}, "QZSpell.dll"},
      // A name that is not beside the program does not load either.
      {"Missing.dll", nullptr, false, {5}, nullptr},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message. A case without a picked file is known by its remembered
    // name, since streaming a null pointer must be avoided.
    SCOPED_TRACE(c.picked ? c.picked : c.remembered);
    QZWriteDocument* document = Make("Word.");
    // Clears the messages, names and answers of the case before. The object stays at the same
    // address, so the speller's pointer to it remains valid, but its document pointer is lost and
    // is set again before the spellers are prepared anew.
    host_ = ScriptedSpellerHost();
    host_.document = document;
    document->PrepareSpellers(&host_);
    if (*c.remembered) host_.remembered[12100] = c.remembered;
    if (c.picked) host_.answers[12102] = {c.picked};
    host_.answers[12101] = {"D:\\en_US"};
    // The text is correctly spelled, so no dialog actions are needed. Message 3 follows once a
    // library and a dictionary are open, and its absence shows that the check never started.
    document->CheckSpelling();
    EXPECT_EQ(document->GetSpellers()->IsLibraryOpen(), c.opens);
    EXPECT_EQ(document->GetSpellers()->WinSpeller().IsLoaded(), c.opens);
    EXPECT_EQ(host_.messages, c.messages);
    if (c.kept) {
      // Compared as a string by content. The name kept has no folder and ends in .dll even where
      // the user picked a .so file, so the next session looks for it by name beside the program.
      EXPECT_EQ(host_.remembered[12100], c.kept);
    } else {
      EXPECT_EQ(host_.remembered.count(12100), 0u);
    }
    document->DeleteWinSpeller();
  }
}

TEST_F(SpellingTest, AMainDictionaryThatDoesNotOpenIsAskedForAgainWithMessage6) {
  QZWriteDocument* document = Make("Wrod.");
  // A bare file name without a folder is accepted from the user as well.
  host_.answers[12102] = {"QZSpell.so"};
  // The first path fails to open and brings message 6, and the question is then put again and
  // takes the second. Only the one that opened is remembered, as checked below.
  host_.answers[12101] = {"D:\\no_such", "D:\\en_US"};
  host_.actions = {{Action::kIgnore, ""}};
  document->CheckSpelling();
  EXPECT_EQ(host_.messages, (std::vector<int16_t>{6, 3}));
  EXPECT_EQ(host_.remembered[12101], "D:\\en_US.lex");
  ASSERT_EQ(host_.shown.size(), 1u);

  // Changing the dictionary forgets it and asks again; a cancel leaves
  // nothing open.
  document->ChangeSpellerDictionary();
  // Both queued answers have been used up, so the question asked by the change is cancelled. The
  // old dictionary is not restored, but the library's name is kept for the next check.
  EXPECT_EQ(host_.remembered.count(12101), 0u);
  EXPECT_FALSE(document->GetSpellers()->WinSpeller().IsLoaded());
  EXPECT_EQ(host_.remembered[12100], "QZSpell.dll");
}

// A dialog the editor would install.
class InstalledDialog : public QZWriteSpellingWindow {
 public:
  void RunModal() override {}
  void ClearList(const char*) override {}
  void AppendToList(const char*, const std::string&) override {}
};
// Has the signature of the dialog factory. The caller owns the new dialog; the speller argument is
// not used because this dialog never drives one.
QZWriteSpellingWindow* MakeInstalledDialog(QZWriteWinSpeller*) { return new InstalledDialog(); }

TEST_F(SpellingTest, ThePackageHostKeepsNamesInThePrefsFileAndReadsThePackagesTexts) {
  ::ScriptedHost host(::ScriptedHost::Unscripted::kNotServed);
  std::vector<std::string> alerts;
  // The caller supplies the buffer in long3. The path is written with its closing zero, 9 bytes
  // here, while long4 reports the length of 8 without it.
  host.Answer(EX_STRUCTURE_FILE_LOCATION, [](EntryParamBlock* block) {
    const std::string folder = "C:\\Base\\";
    std::memcpy(reinterpret_cast<char*>(block->long3), folder.c_str(), folder.size() + 1);
    block->long4 = intptr_t(folder.size());
  });
  host.Answer(EX_ALERT, [&alerts](EntryParamBlock* block) {
    // The alert text arrives as a Pascal string: the first byte is the length and the characters
    // follow, so it cannot be read as a C string.
    const auto* text = reinterpret_cast<const uint8_t*>(block->long1);
    alerts.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  });
  // Replaces the entry installed by SetUp, so the calls of this test reach the scripted host.
  // TearDown puts the saved entry back, so nothing has to be undone here.
  gHostEntry = ::ScriptedHost::Entry();
  ASSERT_EQ(SetDriveRoot('F', QZ_BUILT_PLUGINS), 0);
  VStr<255> path;
  path.SetCString("F:\\QZWrite.RSR", 0);
  VResFile resources(&path, false);
  ASSERT_TRUE(resources.IsOpen());
  // Installed before the first GetResource, so that no resource of this file is read without the
  // swap procedure in place.
  SetResourceSwapProc(resources.GetFileNumber(), SwapRsrcProc);
  // The two open dialogs: one line each, any kind of file.
  for (int16_t id : {int16_t(12101), int16_t(12102)}) {
    Handle description = resources.GetResource(FourCC("FGET"), id, nullptr);
    ASSERT_NE(description, nullptr) << id;
    VFileDialogDesc desc;
    EXPECT_TRUE(desc.ReadOpenDescription(&resources, static_cast<const uint8_t*>(resources.LockResourceData(description)),
                                         resources.GetResourceSize(description)));
    // The handle is unlocked and released as soon as the description is read. CountFilters is
    // called after that, so desc has to hold its own data and not point into the resource.
    resources.UnlockResourceData(description);
    resources.ReleaseResource(FourCC("FGET"), id);
    EXPECT_EQ(desc.CountFilters(), 1);
  }
  {
    // The inner scope ends the first package before the second is made. Within it the speller is
    // destroyed before the package, as it is declared later and uses it.
    int32_t answer = 0;
    VPackage package(kPackHostVersion, &answer, &resources);
    QZWritePackageSpellerHost speller(&package, &resources, 12100);
    EXPECT_EQ(speller.StructureFolder(), "C:\\Base\\");
    EXPECT_EQ(speller.ListString(12110, 11), "QZWrite Words.txt");
    EXPECT_EQ(speller.ListString(12110, 12), "QZWrite Exclusions.txt");
    speller.ShowMessage(QZWriteWinSpeller::kMessageLibraryUnusable);
    speller.ShowOutOfMemory();
    EXPECT_EQ(alerts, (std::vector<std::string>{"The speller library cannot be used: it lacks an entry point.",
                                                "There is not enough memory to check the spelling."}));
    std::string text;
    EXPECT_FALSE(speller.GetRemembered(12100, &text));
    speller.Remember(12100, "QZSpell.dll");
    speller.Remember(12101, "D:\\en_US.lex");
    speller.Remember(12100, "QZSpellNoCloseUdr.dll");  // replaces the first
    // A null answer is a regular result that callers of MakeSpellingDialog must expect while no
    // factory is installed.
    EXPECT_EQ(speller.MakeSpellingDialog(nullptr), nullptr) << "no dialog installed";
    SetQZWriteSpellingDialogFactory(MakeInstalledDialog);
    std::unique_ptr<QZWriteSpellingWindow> dialog(speller.MakeSpellingDialog(nullptr));
    EXPECT_NE(dialog, nullptr);
    // The factory is a global, so it is taken out again; otherwise later tests in the same program
    // would find a dialog installed.
    SetQZWriteSpellingDialogFactory(nullptr);
  }
  // The names survive the package: the next one reads them from the file.
  int32_t answer = 0;
  VPackage package(kPackHostVersion, &answer, &resources);
  QZWritePackageSpellerHost speller(&package, &resources, 12100);
  std::string text;
  EXPECT_TRUE(speller.GetRemembered(12100, &text));
  EXPECT_EQ(text, "QZSpellNoCloseUdr.dll");
  EXPECT_TRUE(speller.GetRemembered(12101, &text));
  EXPECT_EQ(text, "D:\\en_US.lex");
  // Forgetting removes one name only: the dictionary stored under the next id is still read back
  // afterwards.
  speller.Forget(12100);
  EXPECT_FALSE(speller.GetRemembered(12100, &text));
  EXPECT_TRUE(speller.GetRemembered(12101, &text));
}

// The shared routine of the tests: it answers the handshake when asked to
// and records what it is handed; in each protocol it asks its call-back
// for the replacements it is given.
struct RoutineScript {
  // Chooses the protocol. If true, the handshake is answered and the text comes as one export; if
  // false, the same routine is handed the text piece by piece.
  bool answersHandshake = false;
  std::vector<uint16_t> requests;
  std::vector<std::string> pieces;
  std::vector<int32_t> piecePositions;
  std::string exported;
  // Stays at -1 until an export arrives, so a check that never exported cannot be mistaken for one
  // that starts at position 0.
  int32_t exportedStart = -1;
  // Request-code protocol: per piece, replace [start, end) with text and
  // ask for more, or stop.
  std::map<std::string, std::string> replacements;
  // An address that belongs to no object of the test. The call-back can only compare it with the
  // area it knows and must not follow it.
  void* forgedArea = reinterpret_cast<void*>(0x1234);
};
// The routine is registered as a plain function and has no parameter for the test's own data, so
// it finds its script here. It is dereferenced on every call and must be set before the routine
// can be reached.
RoutineScript* gRoutineScript = nullptr;

// Serves three kinds of call. A handshake request is answered in place or left as it is, a null
// request carries an export record as context, and a piece request carries a pointer to a block
// pointer. Any other code, such as the one that ends a check, is recorded and nothing more.
void TestSpellerRoutine(void* request, void* context) {
  RoutineScript& script = *gRoutineScript;
  auto* shared = static_cast<QZWriteSharedRequest*>(request);
  // Recorded before the handshake below overwrites the code, so the list holds what was asked and
  // not the answer.
  if (shared) script.requests.push_back(shared->code);
  if (shared && shared->code == kQZWriteHandshake) {
    if (script.answersHandshake) shared->code = kQZWriteHandshakeAnswer;
    // Leaving the code unchanged is itself an answer: the host takes the routine for one that
    // knows only the piece protocol.
    return;
  }
  if (!shared) {
    auto* record = static_cast<QZWriteSpellerCheckRecord*>(context);
    script.exported.assign(reinterpret_cast<const char*>(record->characters), size_t(record->characterCount));
    script.exportedStart = record->selectionStart;
    // A made-up area changes nothing; then the words are replaced from the
    // last, so that earlier positions hold.
    QZWriteSpellerCallBackRequest forged = {1, 0, 3, reinterpret_cast<const uint8_t*>("XXX"), 3, script.forgedArea};
    // The forged request covers 0 to 3, which is the first Teh of the document in the test that
    // uses it. The call still returns 0, so the refusal shows only in the final text, where no XXX
    // may appear.
    EXPECT_EQ(record->callBack(&forged), 0);
    std::vector<std::pair<size_t, std::string>> found;
    for (const auto& [word, replacement] : script.replacements)
      for (size_t at = script.exported.find(word); at != std::string::npos; at = script.exported.find(word, at + 1))
        found.emplace_back(at, word);
    // Sorting over the reverse iterators gives descending offsets, so the last word is replaced
    // first.
    std::sort(found.rbegin(), found.rend());
    for (const auto& [at, word] : found) {
      const std::string& text = script.replacements[word];
      // Offsets in the export are turned into document positions. With the selection starting at
      // 13, dgo at offset 2 becomes 15 to 18 and Teh at offset 11 becomes 24 to 27. Replacing dgo
      // first would move Teh by 2 and make its range wrong.
      const int32_t start = record->selectionStart + int32_t(at);
      QZWriteSpellerCallBackRequest replace = {1, start, start + int32_t(word.size()),
                                               reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                                               record->area};
      EXPECT_EQ(record->callBack(&replace), 0);
    }
    return;
  }
  if (shared->code != kQZWriteSpellPiece) return;
  QZWriteSpellsWellBlock* block = *static_cast<QZWriteSpellsWellBlock**>(context);
  // The piece is copied with its length, because the block belongs to the host and is only looked
  // at during this call.
  script.pieces.emplace_back(reinterpret_cast<const char*>(block->piece), size_t(block->pieceLength));
  script.piecePositions.push_back(block->piecePosition);
  EXPECT_EQ(block->pieceLength16, block->pieceLength);
  // True only for the first piece of a check. The size is counted after the piece was added, so a
  // test that runs a second check has to clear the list of pieces first.
  EXPECT_EQ(block->firstPiece, script.pieces.size() == 1 ? 1 : 0);
  QZWriteSpellsWellCallBackRecord record = {};
  // The call-back takes a pointer to the record pointer. The record is refilled below by
  // assignment, which keeps its address, so this one cell serves all the calls.
  QZWriteSpellsWellCallBackRecord* cell = &record;
  // Reset: the record's range takes 45 and 0, the document nothing.
  record.selector = 4;
  record.area = block->area;
  EXPECT_EQ(block->callBack(&cell), 0);
  EXPECT_EQ(record.start, 45);
  EXPECT_EQ(record.end, 0);
  const std::string& piece = script.pieces.back();
  // At most one word is replaced in each piece, the first key in alphabetical order that occurs in
  // it, so the test texts have one such word to a sentence.
  for (const auto& [word, replacement] : script.replacements) {
    const size_t at = piece.find(word);
    if (at == std::string::npos) continue;
    record = {};
    record.selector = 1;
    // The replacement is a Pascal string, length byte first, so a text of more than 255 characters
    // cannot be expressed here.
    record.replacement[0] = uint8_t(replacement.size());
    std::memcpy(record.replacement + 1, replacement.data(), replacement.size());
    record.area = block->area;
    // In this protocol the range counts from the start of the piece, unlike the export protocol
    // with its document positions. For teh in the piece "One teh." it is 4 to 7, and the host adds
    // the position of the piece.
    record.start = int32_t(at);
    record.end = int32_t(at + word.size());
    EXPECT_EQ(block->callBack(&cell), 0);
    return;  // the call-back set the continue flag
  }
  // A piece with the word stop makes no further call. The reset made above does not ask for more,
  // so the host ends the check after this piece.
  if (piece.find("stop") == std::string::npos) {
    record = {};
    record.selector = 0;  // a selection asks for the next piece too
    record.area = block->area;
    record.start = 0;
    record.end = 1;
    EXPECT_EQ(block->callBack(&cell), 0);
  }
}

class SharedSpellerTest : public SpellingTest {
 protected:
  void SetUp() override {
    SpellingTest::SetUp();
    gRoutineScript = &script_;
  }
  void TearDown() override {
    // From here on a call of the routine would dereference a null pointer. The base TearDown then
    // destroys the document and drops the registration, and neither step may call the routine.
    gRoutineScript = nullptr;
    SpellingTest::TearDown();
  }
  void Register() {
    EntryParamBlock block;
    ClearEntryBlock(&block);
    // The function pointer travels in the block's handle field through the host's entry code, the
    // same way a plug-in would register its routine. The base fixture's TearDown removes it again.
    block.handle = reinterpret_cast<void*>(&TestSpellerRoutine);
    ASSERT_EQ(SendHostCode(EX_SHARED_SERVICE_SET, &block), 0);
  }
  RoutineScript script_;
};

TEST_F(SharedSpellerTest, ARoutineThatAnswersTheHandshakeGetsTheExportAndReplacesThroughItsCallBack) {
  script_.answersHandshake = true;
  // This pointer is valid only until the next Make, which destroys the document behind it. Its
  // spellers were made without a routine and therefore have no shared speller.
  QZWriteDocument* before = Make("Teh cat.");
  EXPECT_FALSE(before->GetSpellers()->Speller().IsAvailable()) << "made before the routine was registered";
  Register();
  QZWriteDocument* document = Make("Teh cat sat. A dgo ran.|Teh end.");
  QZWriteDocSpellers* spellers = document->GetSpellers();
  ASSERT_TRUE(spellers->Speller().IsAvailable());
  script_.replacements = {{"Teh", "The"}, {"dgo", "doggy"}};
  // The first sentence with its space takes 13 characters and the selected part 19, with the
  // paragraph end counted as one, which gives 32. The unselected Teh at the start must survive.
  document->GetCurrent()->SetSelection(13, 32);  // "A dgo ran.\rTeh end."
  int area = 0;
  spellers->CheckCommand(&area);
  // Just the handshake is listed, since the check itself calls the routine with a null request,
  // which has no code to record. The document made before the registration asked nothing.
  EXPECT_EQ(script_.requests, (std::vector<uint16_t>{kQZWriteHandshake}));
  EXPECT_EQ(script_.exported, "A dgo ran.\rTeh end.");
  EXPECT_EQ(script_.exportedStart, 13);
  EXPECT_EQ(WholeText(document), "Teh cat sat. A doggy ran.\rThe end.");
  EXPECT_TRUE(host_.shown.empty()) << "the library was not used";
}

TEST_F(SharedSpellerTest, ARoutineWithoutTheHandshakeIsHandedPiecesWhileItAsksForMore) {
  Register();
  QZWriteDocument* document = Make("One teh. Two dgo. Three.|Four stop. Five.");
  QZWriteDocSpellers* spellers = document->GetSpellers();
  // The handshake went unanswered, so the spellers fall back from the export protocol to the piece
  // protocol.
  ASSERT_FALSE(spellers->Speller().IsAvailable());
  ASSERT_TRUE(spellers->SpellsWell().IsAvailable());
  script_.replacements = {{"teh", "the"}, {"dgo", "doggy"}};
  int area = 0;
  spellers->CheckCommand(&area);
  // Pieces end after a full stop or a paragraph end; the longer word moves
  // the later pieces; "stop" sets no continue flag and the check ends.
  EXPECT_EQ(script_.pieces, (std::vector<std::string>{"One teh.", " Two dgo.", " Three.", "\r", "Four stop."}));
  // The second piece runs from 8 to 17, and doggy makes it 2 longer, so the third starts at 19.
  // Its 7 characters lead to 26, and the paragraph end forms a piece of its own because the full
  // stop before it had already closed one.
  EXPECT_EQ(script_.piecePositions, (std::vector<int32_t>{0, 8, 19, 26, 27}));
  // One handshake comes from making the spellers, then one 1026 for each of the five pieces, and
  // 1054 once when the check is over.
  EXPECT_EQ(script_.requests, (std::vector<uint16_t>{kQZWriteHandshake, 1026, 1026, 1026, 1026, 1026, 1054}));
  EXPECT_EQ(WholeText(document), "One the. Two doggy. Three.\rFour stop. Five.");

  // Nothing to check: no piece, but the end is still told.
  script_.requests.clear();
  // The pieces must be emptied along with the requests, or the assertion below would see those of
  // the first check. Make then sends a fresh handshake, which is why the new list begins with one.
  script_.pieces.clear();
  QZWriteDocument* empty = Make("");
  empty->GetSpellers()->CheckCommand(&area);
  EXPECT_TRUE(script_.pieces.empty());
  EXPECT_EQ(script_.requests, (std::vector<uint16_t>{kQZWriteHandshake, 1054}));
}

}  // namespace qzwrite_spelling_test

// The spelling dialog on its form through the program's host chain, run by
// the area's spell check command over the speller library and hunspell's
// dictionaries: the words it stops on with their suggestions, each button's
// effect on the document, and its closing by itself after the last word.
namespace qzwrite_spelling_dialog_test {

using qzwrite_form_dialogs::FormEntry;

std::string ProgramFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

// Narrows each UTF-16 unit to one byte, which is correct only for characters below 0x100. The
// texts compared here stay within ASCII.
std::string Plain(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string Latin(const VString& text) {
  std::string out;
  // Characters of a VString are counted from 1, so the loop includes the length itself.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(char(uint8_t(text.GetUniChar(i))));
  return out;
}

// What the dialog showed for a word, and the document's text when a
// suggestion had been chosen.
struct Shown {
  std::string word, replacement;
  std::vector<std::string> suggestions;
};

// The real dialog with recording added. Each override first lets the base class do its work and
// then notes the outcome, so the behaviour under test is unchanged.
class SpellingProbe : public QZWriteSpellingDialog {
 public:
  SpellingProbe(QZWriteWinSpeller* speller, QZWriteDocument* document, std::vector<Shown>* shown,
                std::vector<std::string>* afterPick)
      : QZWriteSpellingDialog(nullptr, speller), document_(document), shown_(shown), afterPick_(afterPick) {}
  void AppendToList(const char* name, const std::string& text) override {
    QZWriteSpellingDialog::AppendToList(name, text);
    suggestions_.push_back(text);
  }
  void ClearList(const char* name) override {
    QZWriteSpellingDialog::ClearList(name);
    suggestions_.clear();
  }

 protected:
  bool LoadValues() override {
    // The base call loads the word and fills the list through the two overrides above, so
    // suggestions_ is complete only after it. One entry is recorded for each word the dialog stops
    // on.
    const bool answer = QZWriteSpellingDialog::LoadValues();
    Shown shown;
    VStr<255> text;
    GetObjectTextHandle("vWrongWord", &text);
    shown.word = Latin(text);
    GetObjectTextHandle("vCorrectWord", &text);
    shown.replacement = Latin(text);
    for (int32_t i = 1; i <= int32_t(suggestions_.size()); ++i) {
      // The texts are read back from the form's list, with rows counted from 1. suggestions_
      // supplies just the number of rows, so the record shows what the form displays and not what
      // it was told.
      GetObjectItemText("ListSuggestions", i, &text);
      shown.suggestions.push_back(Latin(text));
    }
    shown_->push_back(shown);
    return answer;
  }
  void ObjectHit(const char* name, int16_t option) override {
    // Has to run first: it copies the chosen row into vCorrectWord, which is read below.
    QZWriteSpellingDialog::ObjectHit(name, option);
    if (std::string(name) != "ListSuggestions") return;
    VStr<255> text;
    GetObjectTextHandle("vCorrectWord", &text);
    // The whole document is recorded beside the proposed word, so that a test can see whether
    // choosing a suggestion already changed the text.
    afterPick_->push_back(Latin(text) + " | " + Whole());
  }

 private:
  std::string Whole() const {
    QZWriteEngine* engine = document_->GetCurrent();
    std::string text;
    int32_t from = 0;
    while (engine->ReadPiece(&from, engine->GetLength(), 1 << 20, &text)) {
    }
    return text;
  }
  QZWriteDocument* document_;
  std::vector<Shown>* shown_;
  std::vector<std::string>* afterPick_;
  std::vector<std::string> suggestions_;
};

// The speller's host: the library and the dictionary located when asked,
// the probe as the dialog.
class ProbeSpellerHost : public QZWriteSpellerHost {
 public:
  int16_t BaseId() override { return 12100; }
  bool GetRemembered(int16_t id, std::string* text) override {
    auto found = remembered.find(id);
    if (found == remembered.end()) return false;
    *text = found->second;
    return true;
  }
  void Remember(int16_t id, const std::string& text) override { remembered[id] = text; }
  void Forget(int16_t id) override { remembered.erase(id); }
  bool AskFile(int16_t id, std::string* path) override {
    if (id == 12102) *path = "C:\\Downloads\\QZSpell.so";
    else if (id == 12101) *path = dictionary;
    else return false;
    return true;
  }
  void ShowMessage(int16_t n) override { messages.push_back(n); }
  void ShowOutOfMemory() override { messages.push_back(-1); }
  std::string StructureFolder() override { return "C:\\Base\\"; }
  std::string ListString(int16_t list, int16_t n) override {
    return list == 12110 && n == 11 ? "QZWrite Words.txt" : list == 12110 && n == 12 ? "QZWrite Exclusions.txt" : "";
  }
  QZWriteSpellingWindow* MakeSpellingDialog(QZWriteWinSpeller* speller) override {
    return new SpellingProbe(speller, document, &shown, &afterPick);
  }

  QZWriteDocument* document = nullptr;
  std::string dictionary = "D:\\en_US";
  std::map<int16_t, std::string> remembered;
  std::vector<int16_t> messages;
  std::vector<Shown> shown;
  std::vector<std::string> afterPick;
};

// Runs the real dialog on its form, driven by queued mouse clicks. The form fixture owns the
// document and this class owns the area that works on it, so the area must always be detached or
// destroyed before the document goes.
class QZWriteSpellingDialogTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<FormEntry> Forms() const override { return {{12163, "wrSpelling"}}; }
  void SetUp() override {
    FormDialogTest::SetUp();
    // A failed assertion in the base SetUp only leaves that function, so without this test the
    // code below would go on with an unfinished fixture.
    if (HasFatalFailure()) return;
    ForgetSharedService();
    const std::filesystem::path library(QZ_QZSPELL_PATH);
    std::filesystem::copy_file(library, std::filesystem::path(ProgramFolder()) / library.filename(),
                               std::filesystem::copy_options::update_existing);
    std::filesystem::create_directories(sandbox_.Path("C/Base"));
    ASSERT_EQ(SetDriveRoot('D', "/usr/share/hunspell"), 0);
    ASSERT_EQ(SetDriveRoot('E', ProgramFolder()), 0);
    // The base id 12100 is the same one that the speller host reports. The document is passed as a
    // bare pointer and stays the property of the fixture.
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, nullptr, 12100);
    area_->SetDocument(document_.get());
  }
  void TearDown() override {
    // The document may be null if SetUp stopped early. The speller is closed and the area
    // destroyed before the base class takes the document down.
    if (document_) document_->DeleteWinSpeller();
    area_.reset();
    ForgetSharedService();
    FormDialogTest::TearDown();
  }
  // A new document of the text for the area (the fixture's Load adds to
  // what a document holds).
  void Fresh(const std::u16string& text) {
    // NewDocument replaces the document the area points to. The area is detached first, so that it
    // never holds a pointer to one that has been destroyed.
    area_->SetDocument(nullptr);
    NewDocument();
    area_->SetDocument(document_.get());
    Load(text);
  }
  // The area's spell check over the text, with the hits queued.
  void Check(const std::u16string& text, const std::vector<Point>& hits, InputScript* script) {
    Fresh(text);
    // Starts each check without remembered names, messages or shown words. The dictionary is set
    // afterwards, because the new host comes with the English one.
    host_ = ProbeSpellerHost();
    host_.dictionary = dictionary_;
    host_.document = document_.get();
    document_->PrepareSpellers(&host_);
    // The clicks are queued before the command, as the command does not return until the modal
    // dialog has closed. By then host_ holds the complete record.
    for (const Point& p : hits) script->Click(p.h, p.v);
    area_->RunAreaCommand(805);
  }

  std::unique_ptr<QZWritePlugIn> area_;
  ProbeSpellerHost host_;
  std::string dictionary_ = "D:\\en_US";
};

TEST_F(QZWriteSpellingDialogTest, EachButtonActsAndTheLastWordClosesTheDialog) {
  const Point ignore = ObjectPoint("wrSpelling", "butIgnore"), ignoreAll = ObjectPoint("wrSpelling", "butIgnoreAll"),
              change = ObjectPoint("wrSpelling", "butChange"), changeAll = ObjectPoint("wrSpelling", "butChangeAll"),
              add = ObjectPoint("wrSpelling", "butAdd");
  Point second = FirstRowPoint("wrSpelling", "ListSuggestions");
  // The second row lies 13 below the point of the first; a change of the list's row height in the
  // form would need a new offset here.
  second.v = int16_t(second.v + 13);
  // The replacement each case makes of the first and second word shown
  // ("=" : the word's first suggestion, "2": its second).
  struct Case {
    const char* what;
    const char* dictionary;
    std::u16string text;
    std::vector<Point> hits;
    std::vector<std::string> words;  // stopped on, in order
    std::string result;              // with S1/S2 the first word's suggestions 1/2, T1 the second's
    std::string added;               // the user dictionary afterwards
  } cases[] = {
      {"ignore", "D:\\en_US", u"Thiss is a tset", {ignore, ignore}, {"Thiss", "tset"}, "Thiss is a tset", ""},
      {"change", "D:\\en_US", u"Thiss is a tset", {change, change}, {"Thiss", "tset"}, "S1 is a T1", ""},
      {"a suggestion chosen, then change", "D:\\en_US", u"Thiss is a tset", {second, change, ignore},
       {"Thiss", "tset"}, "S2 is a tset", ""},
      {"change all", "D:\\en_US", u"Thiss is Thiss, a tset", {changeAll, ignore}, {"Thiss", "tset"},
       "S1 is S1, a tset", ""},
      {"ignore all", "D:\\en_US", u"Thiss is Thiss, a tset", {ignoreAll, ignore}, {"Thiss", "tset"},
       "Thiss is Thiss, a tset", ""},
      {"add", "D:\\en_US", u"Thiss is Thiss, a tset", {add, ignore}, {"Thiss", "tset"}, "Thiss is Thiss, a tset",
       "Thiss\n"},
      {"nothing rejected", "D:\\en_US", u"This is a test.", {}, {}, "This is a test.", ""},
      {"French", "D:\\fr_FR", u"Bonjour le mondde", {change}, {"mondde"}, "Bonjour le S1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The add case writes Thiss into this file. Left in place, it would make the word count as
    // known and the following cases would no longer stop on it.
    std::filesystem::remove(sandbox_.Path("C/Base/QZWrite Words.txt"));
    dictionary_ = c.dictionary;
    InputScript script;
    Check(c.text, c.hits, &script);
    EXPECT_EQ(script.CancelsTyped(), 0) << "the dialog closes by itself after the last word";
    std::vector<std::string> words;
    for (const Shown& shown : host_.shown) {
      words.push_back(shown.word);
      // Must be a fatal assertion, because front on an empty vector in the next line is undefined.
      ASSERT_FALSE(shown.suggestions.empty()) << shown.word;
      EXPECT_EQ(shown.replacement, shown.suggestions.front()) << "the first suggestion is proposed";
    }
    // Fatal as well, since a dialog that stopped on other words would fill the marks below with
    // the wrong suggestions.
    ASSERT_EQ(words, c.words);
    std::string expected = c.result;
    auto put = [&](const std::string& mark, const std::string& text) {
      // Replaces each occurrence of the mark, searching from the start every time, so "S1 is S1, a
      // tset" takes the suggestion twice. It ends only because no suggestion contains a mark
      // itself.
      for (size_t at; (at = expected.find(mark)) != std::string::npos;) expected.replace(at, mark.size(), text);
    };
    // The case without a rejected word has nothing recorded, and its expected text contains no
    // marks.
    if (!host_.shown.empty()) {
      put("S1", host_.shown[0].suggestions[0]);
      if (host_.shown[0].suggestions.size() > 1) put("S2", host_.shown[0].suggestions[1]);
    }
    if (host_.shown.size() > 1) put("T1", host_.shown[1].suggestions[0]);
    EXPECT_EQ(Plain(BodyText()), expected);
    EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Base/QZWrite Words.txt")), c.added);
    EXPECT_EQ(host_.messages, std::vector<int16_t>{QZWriteWinSpeller::kMessageCheckOver});
  }
}

TEST_F(QZWriteSpellingDialogTest, HunspellsSuggestionsAreShownAndChoosingOneOnlyCopiesIt) {
  Point second = FirstRowPoint("wrSpelling", "ListSuggestions");
  second.v = int16_t(second.v + 13);
  InputScript script;
  // The first click only selects a suggestion; the two ignores then dispose of the two words, so
  // the text has to come out as it went in.
  Check(u"Thiss is a tset", {second, ObjectPoint("wrSpelling", "butIgnore"), ObjectPoint("wrSpelling", "butIgnore")},
        &script);
  ASSERT_EQ(host_.shown.size(), 2u);
  const std::vector<std::string>& thiss = host_.shown[0].suggestions;
  const std::vector<std::string>& tset = host_.shown[1].suggestions;
  EXPECT_NE(std::find(thiss.begin(), thiss.end(), "This"), thiss.end());
  EXPECT_NE(std::find(tset.begin(), tset.end(), "test"), tset.end());
  // Checked before the second suggestion is taken by index, and it also makes sure that the click
  // had a second row to land on.
  ASSERT_GT(thiss.size(), 1u);
  // A single entry, as only one row was clicked. The text after the bar still has Thiss, so at the
  // moment of choosing only the proposed word had changed.
  EXPECT_EQ(host_.afterPick, std::vector<std::string>{thiss[1] + " | Thiss is a tset"});
  EXPECT_EQ(Plain(BodyText()), "Thiss is a tset");
}

}  // namespace qzwrite_spelling_dialog_test
