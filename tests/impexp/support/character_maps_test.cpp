// Character maps on the way out and in of the text formats (loaded by the
// language's LOAD CHARACTER MAP), and the ASCII map editor driven through
// a scripted dialog shell: headless, cancelled or accepted.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "impexp/support/character_maps.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

std::string MapBytes(const uint8_t* map) { return std::string(reinterpret_cast<const char*>(map), 256); }

// A map file: the identity with some bytes changed.
std::string MapFile(const std::map<int, int>& changes) {
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[size_t(i)] = char(i);
  for (const auto& [from, to] : changes) bytes[size_t(from)] = char(to);
  return bytes;
}

class CharacterMapsTest : public ImportExportTest {
 protected:
  void TearDown() override {
    Run(Lines({"LOAD CHARACTER MAP(*;0)", "LOAD CHARACTER MAP(*;1)"}));
    ImportExportTest::TearDown();
  }
};

TEST_F(CharacterMapsTest, AnExportMapAndItsInverseOnImportGiveTheRecordsBack) {
  // Lower-case letters shift by one on the way out and back on the way in;
  // the tab would become 'X' if delimiters went through the map.
  std::map<int, int> out{{'\t', 'X'}}, in;
  for (int c = 'a'; c <= 'z'; ++c) {
    out[c] = c == 'z' ? 'a' : c + 1;
    in[c == 'z' ? 'a' : c + 1] = c;
  }
  Put("out.flt", MapFile(out));
  Put("in.flt", MapFile(in));
  const std::vector<Row> rows = {MakeRow(1), MakeRow(2)};
  for (const Row& r : rows) AddRow(r);

  Run(Lines({"LOAD CHARACTER MAP(\"out.flt\";0)", "EXPORT TEXT([Kinds];\"mapped.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(Ok(), 1);
  const std::string bytes = Get("mapped.txt");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "Nbnf 1\t-1.75\t02/02/1951\topuf 1\tTsvf\t-99\t1007\t00:00:38");

  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  Run(Lines({"LOAD CHARACTER MAP(\"in.flt\";1)", "IMPORT TEXT([Kinds];\"mapped.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(Ok(), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 2);
  for (int32_t i = 0; i < 2; ++i) ExpectSameRow(ReadRow(i), rows[size_t(i)]);

  // Reset to the identity, the bytes pass as they are.
  Run(Lines({"LOAD CHARACTER MAP(*;0)", "EXPORT TEXT([Kinds];\"plain.txt\")"}));
  EXPECT_EQ(Get("plain.txt").substr(0, 7), "Name 1\t");
}

TEST_F(CharacterMapsTest, DelimitersAreFoundAfterTheImportMap) {
  Put("semi.flt", MapFile({{';', '\t'}}));
  Put("semi.txt", "Ann;1.5\r\nBob;2\r\n");
  Run(Lines({"LOAD CHARACTER MAP(\"semi.flt\";1)", "IMPORT TEXT([Kinds];\"semi.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 2);
  EXPECT_EQ(ReadRow(0).name, "Ann");
  EXPECT_DOUBLE_EQ(ReadRow(1).amount, 2);
}

// A dialog shell that plays a script of hits, answers the texts the test
// typed, and ends accepted or cancelled.
struct ScriptedMapDialog {
  static ScriptedMapDialog*& Current() {
    static ScriptedMapDialog* current = nullptr;
    return current;
  }
  ScriptedMapDialog() {
    Current() = this;
    ShellDialogServices s{};
    s.DlgNew = [] { return reinterpret_cast<DialogRecord*>(Current()); };
    s.DlgSetText = [](DialogRecord*, const char* object, ConstStringPtr text) {
      Current()->shown[object] = std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    };
    s.DlgOpen = [](const char* form, const Rect*, int16_t, int16_t, int16_t, DialogRecord*, int16_t) -> FormDialog {
      Current()->form = form;
      return Current();
    };
    s.DlgModalDialog = [](FormDialog, StringPtr hit, uint8_t* cancelled, void*) -> int16_t {
      ScriptedMapDialog* d = Current();
      *cancelled = d->cancelAtEnd ? 1 : 0;
      if (d->script.empty()) return 1;
      const auto [object, typed] = d->script.front();
      d->script.pop_front();
      d->typed[object] = typed;
      hit[0] = uint8_t(object.size());
      std::memcpy(hit + 1, object.data(), object.size());
      return 0;
    };
    s.DlgGetText = [](FormDialog, const char* object, StringPtr text) {
      const std::string t = Current()->typed[object];
      text[0] = uint8_t(t.size());
      std::memcpy(text + 1, t.data(), t.size());
    };
    s.DlgClose = [](FormDialog) {};
    s.GetProcessFields = [](ProcessFields* f) {
      *f = ProcessFields{};
      f->number = 3;
      f->noDialog = 0;
    };
    InstallShellDialogServices(&s);
  }
  ~ScriptedMapDialog() {
    InstallShellDialogServices(nullptr);
    Current() = nullptr;
  }
  std::deque<std::pair<std::string, std::string>> script;  // hit object, text it holds then
  std::map<std::string, std::string> typed, shown;
  std::string form;
  bool cancelAtEnd = false;
};

TEST_F(CharacterMapsTest, TheEditorChangesTheMapOnlyWhenItsDialogIsAccepted) {
  uint8_t input[256], output[256];
  for (int i = 0; i < 256; ++i) input[i] = output[i] = uint8_t(i);
  const std::string identity = MapBytes(input);
  InstallWebAsciiMaps(input, output);

  // Headless: no dialog, the map stays.
  EditAsciiMap(1);
  EXPECT_EQ(MapBytes(output), identity);

  Put("loaded.flt", MapFile({{'A', 'B'}, {200, 201}}));
  struct Case {
    bool cancel;
    bool load;
  } cases[] = {{true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cancel ? "cancelled" : "accepted") + (c.load ? " with a load" : ""));
    std::memcpy(output, identity.data(), 256);
    ScriptedMapDialog dialog;
    dialog.cancelAtEnd = c.cancel;
    win::ClearFileDialogAnswers();
    if (c.load) {
      win::QueueFileDialogAnswer("C:\\loaded.flt", 1);
      dialog.script.push_back({"bLoad", ""});
    }
    // Row 97 ('a') selected: the code field shows its mapped code; 300 typed
    // keeps its low byte, 44.
    dialog.script.push_back({"listeASCII", "98"});
    dialog.script.push_back({"Code", "300"});
    EditAsciiMap(1);
    EXPECT_EQ(dialog.form, "ExportASCIIMap");
    EXPECT_EQ(dialog.shown["Code"], "97");
    if (c.cancel) {
      EXPECT_EQ(MapBytes(output), identity);
    } else {
      EXPECT_EQ(output['a'], 44);
      EXPECT_EQ(output['A'], c.load ? 'B' : 'A');
      EXPECT_EQ(output[200], c.load ? 201 : 200);
    }
  }
  EXPECT_EQ(MapBytes(input), identity);
  InstallWebAsciiMaps(nullptr, nullptr);
}

TEST_F(CharacterMapsTest, MapFilesAreSavedWholeAndAShortFileIsAnError) {
  uint8_t map[256];
  for (int i = 0; i < 256; ++i) map[i] = uint8_t(255 - i);
  ScriptedMapDialog dialog;
  Put("old.flt", std::string(300, 'x'));  // a longer file is cut to the map
  win::ClearFileDialogAnswers();
  win::QueueFileDialogAnswer("C:\\old.flt", 1);
  win::QueueFileDialogAnswer("C:\\short.flt", 1);
  Put("short.flt", "abc");
  dialog.script.push_back({"bSave", ""});
  dialog.script.push_back({"bLoad", ""});
  const std::string saved = MapBytes(map);
  EditAsciiMapTable(map, false);
  EXPECT_EQ(dialog.form, "InputASCIIMap");
  EXPECT_EQ(Get("old.flt"), saved);
  // The short file's three bytes were read before the error (33) was
  // reported; the accepted dialog keeps them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map), 4), std::string("abc\xFC", 4));
}

TEST_F(CharacterMapsTest, ARowShowsTheCodeAndItsMappedCodeInTheirColumns) {
  uint8_t map[256];
  for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
  map['A'] = 'B';
  const Rect bounds{0, 0, 16, 160};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  SetTextSize(9);
  SetAsciiMapBeingEdited(map);
  // Ink in the columns h0..h1 of the row.
  auto inked = [&](int h0, int h1) {
    const gfx::Surface* surface = PortSurface(world);
    int dark = 0;
    for (int v = 0; v < 16; ++v)
      for (int h = h0; h < h1; ++h) dark += (surface->PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF;
    return dark;
  };
  DrawAsciiMapRow('A', &bounds, false);
  EXPECT_GT(inked(0, 12), 0);     // "A"
  EXPECT_GT(inked(30, 41), 0);    // "65", ending at 40
  EXPECT_EQ(inked(42, 79), 0);
  EXPECT_GT(inked(80, 92), 0);    // "B"
  EXPECT_GT(inked(110, 121), 0);  // "66", ending at 120
  EXPECT_EQ(inked(122, 160), 0);
  // Selected, the row is drawn highlighted.
  DrawAsciiMapRow('A', &bounds, true);
  EXPECT_GT(inked(122, 160), 16 * 38 / 2);
  SetAsciiMapBeingEdited(nullptr);
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
}

}  // namespace
