// The undo log over real engines: typing merged into one action, actions
// split by caret moves, redo dropped by a new action, redo in log order,
// groups, a disabled log, and a failed action rolled back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Runs one undo log over two engines and compares their texts after undoing and redoing. Text
// turns an engine into a string in which records show as [kind=value], so a lost or misplaced
// record fails a comparison just as a wrong letter does. Document plays the log's owner: it hands
// out engines by number and notes what the log reports, for the tests to read. Titles come as a
// list and an item and are compared as list * 100 + item, so 405 is item 5 of list 4.
std::string Text(const QZWriteEngine& engine) {
  std::string out;
  for (int32_t offset = 0;;) {
    const QZWriteEngine::Item item = engine.ItemAt(offset);
    // A broken item ends the walk like the real end, so the result is then only the part before
    // it.
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kCharacter) out += char(item.unit);
    if (item.kind == QZWriteEngine::Item::kRecord)
      out += "[" + std::to_string(item.unit) + "=" + std::to_string(item.value) + "]";
    offset += item.size;
  }
  return out;
}

class Document : public QZWriteUndoOwner {
 public:
  Document() : undo(this) {
    for (QZWriteEngine& engine : engines) engine.SetUndoLog(&undo);
  }
  QZWriteEngine* EngineAt(int32_t index) override { return index >= 0 && index < 2 ? &engines[index] : nullptr; }
  int32_t IndexOf(const QZWriteEngine* engine) override { return engine == &engines[1] ? 1 : 0; }
  void MarkModified() override { modified = true; }
  void MakeCurrent(int32_t index) override { current = index; }
  // Before and after calls must pair up: the count is back at 0 once an undo is done.
  void RelayoutBefore() override { ++brackets; }
  void RelayoutAfter() override { --brackets; }
  void Alert(int16_t list, int16_t item) override { alerts.push_back(list * 100 + item); }
  void Type(int32_t engine, const char* text) {
    for (const char* c = text; *c != 0; ++c) ASSERT_EQ(engines[engine].InsertChar(uint16_t(*c)), 0);
  }

  // The order matters: members are destroyed from the last to the first, so the engines go before
  // the log they point to, and the memory goes last.
  FrameworkMemory memory;
  QZWriteUndo undo;
  QZWriteEngine engines[2];
  bool modified = false;
  int32_t current = -1;
  int32_t brackets = 0;
  std::vector<int32_t> alerts;
};

TEST(UndoTest, TypingIsOneActionAndACaretMoveStartsAnother) {
  Document doc;
  doc.Type(0, "abc");
  EXPECT_TRUE(doc.modified);
  bool can = false;
  int16_t list = 0, item = 0;
  doc.undo.GetUndoText(&can, &list, &item);
  EXPECT_TRUE(can);
  EXPECT_EQ(list * 100 + item, 405);  // typing
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "");
  EXPECT_FALSE(doc.undo.CanUndo());
  EXPECT_EQ(doc.brackets, 0);
  doc.undo.Redo();
  EXPECT_EQ(Text(doc.engines[0]), "abc");
  int32_t start = 0, end = 0;
  doc.engines[0].GetSelection(&start, &end);
  // Redo also puts the caret back behind the restored text.
  EXPECT_EQ(start, 3);

  // The caret move closes the first action, so "XY" is undone without touching "abc".
  doc.engines[0].SetSelection(1, 1);
  doc.Type(0, "XY");
  EXPECT_EQ(Text(doc.engines[0]), "aXYbc");
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "abc");
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "");
  doc.undo.GetUndoText(&can, &list, &item);
  EXPECT_FALSE(can);
  // A title is given even when nothing can be undone, here item 3 of list 4.
  EXPECT_EQ(list * 100 + item, 403);
}

TEST(UndoTest, ANewActionAfterAnUndoDropsRedoAndRedoKeepsLogOrder) {
  Document doc;
  doc.Type(0, "abcd");
  doc.engines[0].SetSelection(1, 3);
  ASSERT_EQ(doc.engines[0].SetProperty(0, 1), 0);  // bold: removals and inserts
  doc.engines[0].SetSelection(0, 2);
  ASSERT_EQ(doc.engines[0].DeleteSelection(), 0);
  const std::string done = Text(doc.engines[0]);
  // Selection positions skip records: 0 to 2 is "ab", although the bold record stands between the
  // two letters. That record stays, because the "c" after it is still bold.
  EXPECT_EQ(done, "[0=1]c[0=0]d");
  doc.undo.Undo();
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "abcd");
  doc.undo.Redo();
  doc.undo.Redo();
  EXPECT_EQ(Text(doc.engines[0]), done);
  EXPECT_FALSE(doc.undo.CanRedo());

  doc.undo.Undo();
  EXPECT_TRUE(doc.undo.CanRedo());
  bool can = false;
  int16_t list = 0, item = 0;
  doc.undo.GetRedoText(&can, &list, &item);
  EXPECT_EQ(list * 100 + item, 406);  // deletion
  // Both engines share the log, so typing in the second drops the deletion waiting for redo in the
  // first.
  doc.engines[1].SetSelection(0, 0);
  doc.Type(1, "z");
  EXPECT_FALSE(doc.undo.CanRedo());
  doc.undo.Undo();
  EXPECT_EQ(doc.current, 1);
  EXPECT_EQ(Text(doc.engines[1]), "");
  doc.undo.Undo();
  // The next step back is the bold change in the first engine, and the log makes that engine
  // current again.
  EXPECT_EQ(doc.current, 0);
  EXPECT_EQ(Text(doc.engines[0]), "abcd");
}

// Characters replaced in place (a case change) undo and redo as one step,
// and the walk's remembered state follows the text back.
TEST(UndoTest, ACaseChangeUndoesAsOneStep) {
  Document doc;
  std::string text;
  for (int32_t i = 0; i < 150; ++i) text += "word ";
  doc.Type(0, text.c_str());
  QZWriteEngine& engine = doc.engines[0];
  engine.SetSelection(0, 0);
  ASSERT_EQ(engine.SetProperty(0, 1), 0);  // the typing look only
  // The range 2 to 12 holds the word starts at 5 and 10 but not the one at 0, so only the second
  // and third words get a capital.
  engine.SetSelection(2, 12);
  ASSERT_EQ(engine.ChangeCase(2), 0);
  EXPECT_EQ(Text(engine).substr(0, 20), "word Word Word word ");
  bool can = false;
  int16_t list = 0, item = 0;
  doc.undo.GetUndoText(&can, &list, &item);
  EXPECT_EQ(list * 100 + item, 409);  // change case
  // Moving far into the 750 characters takes the remembered state past the start; the undo changes
  // text before it, so it has to fall back to 0.
  engine.SetSelection(700, 700);
  ASSERT_NE(engine.GetScanStatePosition(), 0);
  doc.undo.Undo();
  EXPECT_EQ(Text(engine), text);
  EXPECT_EQ(engine.GetScanStatePosition(), 0);
  doc.undo.Redo();
  EXPECT_EQ(Text(engine).substr(0, 20), "word Word Word word ");
  doc.undo.Undo();
  // Two steps empty the text, the case change and the typing, so the bold set at the caret added
  // no action of its own.
  doc.undo.Undo();
  EXPECT_EQ(Text(engine), "");
}

TEST(UndoTest, GroupsUndoAtOnceAndEmptyGroupsLeaveNoMarker) {
  Document doc;
  doc.Type(0, "ab");
  doc.undo.BeginGroup(14);
  doc.engines[0].SetSelection(0, 1);
  ASSERT_EQ(doc.engines[0].DeleteSelection(), 0);
  doc.engines[0].SetSelection(0, 1);
  ASSERT_EQ(doc.engines[0].DeleteSelection(), 0);
  doc.undo.EndGroup();
  // The log's end is kept here to show that a group without changes adds nothing.
  const int32_t logged = doc.undo.GetLogEnd();
  doc.undo.BeginGroup(14);
  doc.undo.EndGroup();
  EXPECT_EQ(doc.undo.GetLogEnd(), logged);
  EXPECT_EQ(Text(doc.engines[0]), "");
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "ab");
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "");

  // A replacement of bytes undoes as one change of the text.
  doc.Type(0, "xy");
  doc.engines[0].BeginUndoAction(9, 0);
  const uint16_t z = 'z';
  // Offsets and sizes are in bytes: 2 bytes at 0 are the whole first character.
  ASSERT_EQ(doc.engines[0].ReplaceBytes(0, &z, 2), 0);
  doc.engines[0].EndUndoAction(0);
  EXPECT_EQ(Text(doc.engines[0]), "zy");
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "xy");
  // "xy" is 4 bytes long, and 2 bytes from 3 would end at 5.
  EXPECT_EQ(doc.engines[0].ReplaceBytes(3, &z, 2), kQZWriteBadRange);

  doc.undo.ResetAndDisable();
  // With the log off, typing still replaces the selection, but the undo that follows changes
  // nothing.
  doc.engines[0].SelectAll();
  doc.Type(0, "q");
  doc.undo.Undo();
  EXPECT_EQ(Text(doc.engines[0]), "q");
  EXPECT_FALSE(doc.undo.CanUndo());
}

}  // namespace
