// The editor's dialogs on the host's forms, answered by a scripted host:
// what each form is filled with, what the user's answers change, the live
// checks that keep a dialog open, and the texts a dialog offers or leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_editor_dialogs.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_text_block.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

std::string DlgText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
std::string DlgName(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }

// One modal step of the user: values typed or clicked, the object hit,
// and whether the dialog ends (accepted or cancelled).
struct UserStep {
  std::map<std::string, int32_t> longs;
  std::map<std::string, std::string> texts;
  std::string hit;
  bool ends = false, cancels = false;
};

// The host's side of a form dialog: the objects by name, the steps of the
// user in turn (a dialog that runs out of them is cancelled), and what the
// plug-in asked for while it ran.
struct ScriptedDialogs {
  intptr_t context = 0x6000;
  std::deque<UserStep> steps;
  std::map<std::string, int32_t> longs;
  std::map<std::string, std::string> texts, longTexts, lists;
  std::vector<std::string> events;
  std::string form, title;
  int32_t modalSteps = 0;
  intptr_t closed = 0, openDuringRun = 0;
  Handle area = nullptr;
} gDialogs;

void ScriptedDialogEntry(int16_t code, EntryParamBlock* b) {
  ScriptedDialogs& h = gDialogs;
  const std::string name = DlgName(b);
  switch (code) {
    case EX_DIALOG_NEW: b->long1 = h.context; break;
    case EX_DIALOG_OPEN:
      h.form = reinterpret_cast<const char*>(b->text);
      h.title = DlgText(b->text2);
      b->long1 = b->long4;
      // Opening a form sets its buttons and boxes to 0, as the host's forms
      // do.
      for (auto& [k, v] : h.longs)
        if (k.rfind("dVT_cb", 0) == 0 || k.rfind("dVT_rb", 0) == 0 || k.rfind("eVT_rb", 0) == 0) v = 0;
      break;
    case EX_DIALOG_MODAL: {
      ++h.modalSteps;
      if (h.area != nullptr) h.openDuringRun = VTContext(h.area)->openDialog;
      UserStep s;
      if (h.steps.empty()) {
        s.ends = s.cancels = true;
      } else {
        s = h.steps.front();
        h.steps.pop_front();
      }
      for (auto& [k, v] : s.longs) h.longs[k] = v;
      for (auto& [k, v] : s.texts) h.texts[k] = v;
      b->text2[0] = uint8_t(s.hit.size());
      std::memcpy(b->text2 + 1, s.hit.data(), s.hit.size());
      b->flag2 = s.ends ? 1 : 0;
      b->flag = s.cancels ? 1 : 0;
      break;
    }
    case EX_DIALOG_CLOSE: h.closed = b->long1; break;
    case EX_DIALOG_LONG_SET: h.longs[name] = int32_t(b->objectValue); break;
    case EX_DIALOG_LONG_GET: b->objectValue = h.longs.count(name) ? h.longs[name] : 0; break;
    case EX_DIALOG_TEXT_SET: h.texts[name] = DlgText(b->text); break;
    case EX_DIALOG_TEXT_GET: {
      const std::string t = h.texts[name];
      b->text[0] = uint8_t(t.size());
      std::memcpy(b->text + 1, t.data(), t.size());
      break;
    }
    case EX_DIALOG_TEXT_SET_FROM_HANDLE: h.longTexts[name] = BytesOf(static_cast<Handle>(b->handle)); break;
    case EX_DIALOG_OBJECT_HANDLE_GET: {
      const std::string t = h.longTexts[name];
      Handle copy = AllocHandle(int32_t(t.size()));
      if (!t.empty()) std::memcpy(*copy, t.data(), t.size());
      b->handle = copy;
      break;
    }
    case EX_DIALOG_OBJECT_VALUE_SET: {
      const auto* v = static_cast<const TaggedValue*>(b->handle);
      h.lists[name] = BytesOf(ValueDataHandle(v));
      break;
    }
    case EX_DIALOG_OBJECT_ENABLE: h.events.push_back("enable " + name + " " + std::to_string(b->flag)); break;
    case EX_DIALOG_UPDATE_BEGIN: h.events.push_back("begin"); break;
    case EX_DIALOG_UPDATE_END: h.events.push_back("end"); break;
    case EX_DIALOG_OBJECT_ACTIVATE: h.events.push_back("current " + name); break;
    case EX_DIALOG_TEXT_SELECT:
      h.events.push_back("select " + std::to_string(b->long2) + " " + std::to_string(b->long3));
      break;
    default: break;
  }
}

UserStep Typed(std::map<std::string, int32_t> longs, const std::string& hit) { return UserStep{longs, {}, hit}; }
UserStep Accept() {
  UserStep s;
  s.hit = "dVT_btnOK";
  s.ends = true;
  return s;
}

Handle NewHandleOf(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The four parts of a text block, as texts.
std::vector<std::string> PartsOf(Handle* block) {
  Handle parts[4] = {};
  EXPECT_GE(VTUnpackTextBlock(block, parts), 0);
  std::vector<std::string> out;
  for (Handle p : parts) out.push_back(BytesOf(p));
  EXPECT_EQ(VTPackTextBlock(block, parts, false), 0);
  return out;
}

Handle BlockOf(const std::string& script, const std::string& pre, const std::string& post, const std::string& html) {
  Handle parts[4] = {NewHandleOf(script), NewHandleOf(pre), NewHandleOf(post), NewHandleOf(html)};
  Handle block = nullptr;
  EXPECT_EQ(VTPackTextBlock(&block, parts, false), 0);
  return block;
}

class VTEditorDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    saved_ = CurrentResourceFile();
    own_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "VTPro.RSR");
    ASSERT_GT(own_, 0);
    SelectResourceFile(own_);
    kept_ = gVTHostCallBack;
    gVTHostCallBack = ScriptedDialogEntry;
    gDialogs = ScriptedDialogs{};
    ASSERT_EQ(VTInitPackage(&package_), 0);
    const Rect bounds{0, 0, 300, 400};
    ASSERT_EQ(NewOffscreenWorld(&screen_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentPort(screen_);
    EventRecord creation{};
    creation.modifiers = 1;
    area_ = VTNewAreaContext(creation, {0, 0, 300, 400}, reinterpret_cast<ConstStringPtr>("\x04" "Area"), package_, false);
    ASSERT_NE(area_, nullptr);
    Doc()->unitKind = 1;  // points: lengths go to texts and back unrounded
    gDialogs.area = area_;
  }
  void TearDown() override {
    VTDisposeAreaContext(area_);
    VTDisposePackage(package_);
    DisposeOffscreenWorld(screen_);
    gVTHostCallBack = kept_;
    SelectResourceFile(saved_);
    CloseResourceFile(own_);
  }

  VTReportDocument* Doc() { return VTDoc(VTContext(area_)->document); }

  std::vector<uint8_t> image_;
  int16_t saved_ = 0, own_ = 0;
  HostEntryProc kept_ = nullptr;
  Handle package_ = nullptr, area_ = nullptr;
  GrafPtr screen_ = nullptr;
};

}  // namespace

// Every form the editor opens ships in the plug-in's resources.
TEST_F(VTEditorDialogsTest, TheFormsShipInThePlugInsResources) {
  for (const char* form : {"VT_Adjust_d", "VT_ChangeObj_d", "VT_PositionObj_d", "VT_SectPosition_d",
                           "VT_SectionList_d", "VT_TableOpts_d", "VT_PrintOpts_d", "VT_PrintPreviewOpts_d",
                           "VT_StdOpts_d", "VT_RectOpts_d", "VT_FontSize_d", "VT_ScriptEditor_d",
                           "VT_TextObjProps_d", "VT_PICTOpts_d", "VT_FieldOptions_d", "VT_VarOptions_d",
                           "VT_SectionOptions_d"}) {
    uint8_t name[64];
    name[0] = uint8_t(std::strlen(form));
    std::memcpy(name + 1, form, name[0]);
    EXPECT_NE(FetchNamedResource(FourCC("FOQZ"), name), nullptr) << form;
  }
}

// The font size dialog starts at 9 for a size it cannot show; a size out
// of 1 to 144 disables the accept button and an accept then keeps the
// dialog running, until a good size enables it again.
TEST_F(VTEditorDialogsTest, FontSizeOutOfRangeDisablesAcceptUntilAGoodSize) {
  gDialogs.steps = {Typed({{"dVT_iSize", 0}}, "dVT_iSize"), Accept(), Typed({{"dVT_iSize", 12}}, "dVT_iSize"), Accept()};
  int16_t size = 200;
  gVTHostCallBack = [](int16_t code, EntryParamBlock* b) {
    if (code == EX_DIALOG_OPEN) gDialogs.texts["start"] = std::to_string(gDialogs.longs["dVT_iSize"]);
    ScriptedDialogEntry(code, b);
  };
  EXPECT_EQ(VTFontSizeDialog(area_, &size), 1);
  EXPECT_EQ(gDialogs.texts["start"], "9");
  EXPECT_EQ(gDialogs.form, "VT_FontSize_d");
  EXPECT_EQ(size, 12);
  EXPECT_EQ(gDialogs.modalSteps, 4);
  EXPECT_EQ(gDialogs.events,
            (std::vector<std::string>{"begin", "end", "begin", "enable dVT_btnOK 0", "end", "begin", "enable dVT_btnOK 1",
                                      "end"}));
  EXPECT_EQ(gDialogs.openDuringRun, gDialogs.context);
  EXPECT_EQ(VTContext(area_)->openDialog, 0);
  EXPECT_EQ(gDialogs.closed, gDialogs.context);

  // Cancelled: the size stays; no dialog context: not shown.
  gDialogs = ScriptedDialogs{};
  size = 30;
  EXPECT_EQ(VTFontSizeDialog(area_, &size), 0);
  EXPECT_EQ(size, 30);
  gDialogs = ScriptedDialogs{};
  gDialogs.context = 0;
  EXPECT_EQ(VTFontSizeDialog(area_, &size), -1);
  EXPECT_TRUE(gDialogs.form.empty());
}

// Rows and columns must lie in 1 to 31999; the eight flags follow their
// boxes.
TEST_F(VTEditorDialogsTest, RectangleOptionsCheckTheGridAndSetTheEightFlags) {
  VTObjectRecord o{};
  o.kind = kVTRectangle;
  o.objectFlags = kVTFixH | 0x1 | 0x4 | 0x20000;
  gDialogs.steps = {Typed({{"dVT_iRows", 32000}}, "dVT_iRows"), Accept(),
                    Typed({{"dVT_iRows", 3}, {"dVT_cbFixH", 0}, {"dVT_cbGrowV", 1}, {"dVT_cbBottom", 1}}, "dVT_iRows"),
                    Accept()};
  EXPECT_EQ(VTRectangleOptionsDialog(area_, &o), 1);
  EXPECT_EQ(gDialogs.longs["dVT_iCols"], 1);  // a count of 0 shown as 1
  EXPECT_EQ(o.rowCount, 3);
  EXPECT_EQ(o.columnCount, 1);
  EXPECT_EQ(o.objectFlags, 0x1 | 0x4 | 0x8 | kVTGrowV | 0x20000);
  EXPECT_EQ(gDialogs.modalSteps, 4);
}

// A height of 0 is refused: the old height comes back, current and
// selected whole, with a beep; the dialog goes on and a good value is
// taken. Top and left may be 0.
TEST_F(VTEditorDialogsTest, PositionRefusesAHeightOfZeroAndBeeps) {
  VTRect r{10, 20, 60, 120};
  Str255 old;
  VTLengthToText(50, 1, old);
  Str255 zero, top0, good;
  VTLengthToText(0, 1, zero);
  VTLengthToText(0, 1, top0);
  VTLengthToText(30, 1, good);
  UserStep typed;
  typed.texts = {{"dVT_sObjectHeight", DlgText(zero)}, {"dVT_sObjectTop", DlgText(top0)}};
  typed.hit = "dVT_btnOK";
  typed.ends = true;
  UserStep fixed;
  fixed.texts = {{"dVT_sObjectHeight", DlgText(good)}};
  fixed.hit = "dVT_btnOK";
  fixed.ends = true;
  gDialogs.steps = {typed, fixed};
  const int32_t beeps = BeepCount();
  EXPECT_EQ(VTPositionDialog(area_, &r, 1), 1);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(gDialogs.events,
            (std::vector<std::string>{"begin", "end", "begin", "end", "current dVT_sObjectHeight", "select 1 255"}));
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_EQ(r.right, 120);

  // Cancelled after a refusal: the rectangle stays.
  gDialogs = ScriptedDialogs{};
  gDialogs.steps = {typed};
  VTRect kept = r;
  EXPECT_EQ(VTPositionDialog(area_, &r, 1), 0);
  EXPECT_EQ(std::memcmp(&kept, &r, sizeof r), 0);
  EXPECT_EQ(gDialogs.texts["dVT_sObjectHeight"], DlgText(good));  // put back as it was
}

// The section list: 16 items with references 1 to 16, checked by their
// icon; mode 1 shows the sections always there in bold and keeps them
// active whatever is unchecked; mode 0 sets the printing only, the
// inactive sections in italic.
TEST_F(VTEditorDialogsTest, SectionListKeepsTheFourSectionsActiveInModeOne) {
  Handle table = VTCopySectionTable(Doc()->sectionTable);
  ASSERT_NE(table, nullptr);
  VTSectionTable* t = VTSections(table);
  for (int i = 0; i < kVTSectionCount; ++i) t->records[i].sectionActive = t->records[i].printSection = 1;
  t->records[3].sectionActive = 0;
  gDialogs.steps = {Typed({{"dVT_lActiveSections", 0x0002}}, "dVT_oSectionList"), Accept()};
  EXPECT_EQ(VTSectionListDialog(area_, table, 1), 1);
  EXPECT_EQ(gDialogs.form, "VT_SectionList_d");
  Handle list = NewHandleOf(gDialogs.lists["dVT_oSectionList"]);
  const std::vector<std::string> rows = HierListRows(list);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(LoadBE16(reinterpret_cast<const uint8_t*>(*list) + 42), 16);  // the head's item count
  FreeHandle(list);
  const std::string label0 = DlgText(t->labels[0].text), label3 = DlgText(t->labels[3].text);
  EXPECT_EQ(rows[0], "0:1 15401 " + label0 + " *1");
  EXPECT_EQ(rows[3], "0:4 15400 " + label3);
  EXPECT_EQ(gDialogs.longs.count("dVT_lActiveSections"), 1u);
  for (int i = 0; i < kVTSectionCount; ++i) {
    const bool on = i == 0 || i == 1 || i == 7 || i == 14 || i == 15;
    EXPECT_EQ(t->records[i].sectionActive, on ? 1 : 0) << i;
    EXPECT_EQ(t->records[i].printSection, on ? 1 : 0) << i;
  }

  // Mode 0: only the printing changes; an inactive section is italic.
  gDialogs = ScriptedDialogs{};
  gDialogs.steps = {Typed({{"dVT_lActiveSections", 0x0080}}, "dVT_oSectionList"), Accept()};
  EXPECT_EQ(VTSectionListDialog(area_, table, 0), 1);
  list = NewHandleOf(gDialogs.lists["dVT_oSectionList"]);
  EXPECT_EQ(HierListRows(list)[3], "0:4 15400 " + label3 + " *2");
  FreeHandle(list);
  EXPECT_EQ(t->records[0].sectionActive, 1);
  EXPECT_EQ(t->records[0].printSection, 0);
  EXPECT_EQ(t->records[7].printSection, 1);
  VTDisposeSectionTable(table);
}

// A record source typed with "<>" is stored with the byte 215 and shown
// with "<>" again; the table list goes to the form.
TEST_F(VTEditorDialogsTest, RecordSourceKeepsTheInterprocessPrefixAsOneByte) {
  UserStep typed;
  typed.longs = {{"dVT_iType", 4}, {"dVT_iValue", 0}};
  typed.texts = {{"dVT_sVarName", "<>x"}};
  typed.hit = "dVT_btnOK";
  typed.ends = true;
  gDialogs.steps = {typed};
  EXPECT_EQ(VTReportSourceDialog(area_, VTContext(area_)->document, 1), 1);
  EXPECT_EQ(gDialogs.form, "VT_TableOpts_d");
  EXPECT_EQ(gDialogs.lists.count("dVT_oTableList"), 1u);
  EXPECT_EQ(Doc()->dataSourceKind, 4);
  EXPECT_EQ(DlgText(Doc()->sourceName), "\xD7x");

  gDialogs = ScriptedDialogs{};
  EXPECT_EQ(VTReportSourceDialog(area_, VTContext(area_)->document, 0), 0);
  EXPECT_EQ(gDialogs.texts["dVT_sVarName"], "<>x");
  EXPECT_EQ(gDialogs.longs["dVT_iType"], -4);
  EXPECT_EQ(gDialogs.longs["dVT_rb_4"], 1);
  EXPECT_EQ(gDialogs.longs["dVT_rb_1"], 0);
  EXPECT_EQ(DlgText(Doc()->sourceName), "\xD7x");
}

// Accepting the field dialog makes the flags anew from its boxes: the
// borders and the growth bits it does not show are cleared; a replaced
// empty value becomes the row's when both boxes are set; the texts of the
// block are read back into their parts.
TEST_F(VTEditorDialogsTest, FieldDialogClearsTheFlagsItDoesNotShow) {
  VTContext(area_)->optionScriptEdit = 1;
  VTObjectRecord o{};
  o.kind = kVTField;
  o.tableNumber = 2;
  o.fieldNumber = 3;
  o.sourceIndex = 5;
  o.objectFlags = 0xF | kVTGrowH | kVTGrowV | kVTFixV | kVTReplaceEmpty;
  std::memcpy(o.recordVariable, "\x02\xD7v", 3);
  o.extrasHandle = BlockOf("script", "pre", "post", "pict");
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_cbReplaceEmptyRow", 1}, {"dVT_iField", 4}};
    return s;
  }()};
  gVTHostCallBack = [](int16_t code, EntryParamBlock* b) {
    ScriptedDialogEntry(code, b);
    if (code == EX_DIALOG_OPEN) {
      gDialogs.longTexts["dVT_tPreHTML"] = "<b>";
      gDialogs.longTexts["dVT_tScript"] = "new";
    }
  };
  EXPECT_EQ(VTFieldDialog(area_, &o), 1);
  EXPECT_EQ(gDialogs.form, "VT_FieldOptions_d");
  EXPECT_EQ(gDialogs.texts["dVT_sRecordVar"], "<>v");
  EXPECT_EQ(gDialogs.longs["dVT_cbReplaceEmpty"], 1);
  EXPECT_EQ(gDialogs.longs["dVT_iStructOptions"] & 0x00A6, 0x0026);
  for (const char* list : {"dVT_oTableList", "dVT_oStructList", "dVT_oVariableList", "dVT_oCommandList"})
    EXPECT_EQ(gDialogs.lists.count(list), 1u) << list;
  EXPECT_EQ(o.objectFlags, kVTFixV | kVTReplaceEmptyRow);
  EXPECT_EQ(o.fieldNumber, 4);
  EXPECT_EQ(o.sourceIndex, -1);
  EXPECT_EQ(DlgText(o.recordVariable), "\xD7v");
  EXPECT_EQ(PartsOf(&o.extrasHandle), (std::vector<std::string>{"new", "<b>", "post", "pict"}));
  VTFreeHandle(&o.extrasHandle);
}

// The host's structure for the dialogs that pick fields: table 1 Clients
// (Name, Town), table 2 Invoices (Number, Amount, Date).
void StructureDialogEntry(int16_t code, EntryParamBlock* b) {
  static const std::vector<std::vector<std::string>> kTables = {{"Clients", "Name", "Town"},
                                                                {"Invoices", "Number", "Amount", "Date"}};
  auto put = [b](const std::string& t) {
    b->text[0] = uint8_t(t.size());
    std::memcpy(b->text + 1, t.data(), t.size());
  };
  const bool known = b->first >= 1 && b->first <= int16_t(kTables.size());
  switch (code) {
    case EX_HOST_INFO: b->long2 = 0x0706; break;
    case EX_TEXT_COMPARE: b->error = -1; break;  // names compare in the layer
    case EX_TABLE_COUNT: b->long1 = int32_t(kTables.size()); break;
    case EX_TABLE_PROPERTIES:
      if (!known) return void(b->error = -1);
      put(kTables[size_t(b->first - 1)][0]);
      b->long1 = 0;
      break;
    case EX_FIELD_COUNT:
      if (!known) return void(b->error = -1);
      b->long1 = int32_t(kTables[size_t(b->first - 1)].size() - 1);
      break;
    case EX_FIELD_PROPERTIES: {
      if (!known) return void(b->error = -1);
      const auto& t = kTables[size_t(b->first - 1)];
      if (b->second < 1 || b->second >= int16_t(t.size())) return void(b->error = -1);
      put(t[size_t(b->second)]);
      b->long1 = 1;
      b->long4 = 0;
      break;
    }
    default: ScriptedDialogEntry(code, b);
  }
}

// An area without structure menus gets them from the host's structure when
// a field or section dialog opens; the field's list opens on its table's
// fields submenu, found through the menus' map, also for an object that
// names no field yet. A typed date format gives the object its code.
TEST_F(VTEditorDialogsTest, FieldAndSectionDialogsBuildTheStructureMenusFirst) {
  gVTHostCallBack = StructureDialogEntry;
  ASSERT_EQ(VTContext(area_)->tableMenu, nullptr);
  VTSectionRecord section = VTSections(Doc()->sectionTable)->records[kVTDetailSection];
  EXPECT_EQ(VTSectionDialog(area_, &section), 0);
  ASSERT_NE(VTContext(area_)->tableMenu, nullptr);
  EXPECT_EQ(MenuItemCount(VTContext(area_)->tableMenu), 2);

  Handle& custom = VTPackage(package_)->menus[18];
  if (custom != nullptr) DisposeMenuRecord(custom);
  custom = NewMenuRecord(224, reinterpret_cast<ConstStringPtr>("\x01" "F"));
  AppendMenuItems(custom, reinterpret_cast<ConstStringPtr>("\x0C" "Quarter;Week"));
  const struct {
    int16_t table, field;
    const char* filter;
    int32_t parent;
    int16_t mode;
  } cases[] = {{2, 3, "Week", 2 * 65536 + 131, 2}, {2, 0, "Nothing", 2 * 65536 + 131, 0}, {1, 2, "", 65536 + 130, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.table) + "/" + std::to_string(k.field));
    VTObjectRecord o{};
    o.kind = kVTField;
    o.tableNumber = k.table;
    o.fieldNumber = k.field;
    o.modeIndex = 9;
    UserStep accept = Accept();
    accept.texts = {{"dVT_sDisplayFilter", k.filter}};
    gDialogs.steps = {accept};
    EXPECT_EQ(VTFieldDialog(area_, &o), 1);
    EXPECT_EQ(gDialogs.longs["dVT_lParent"], k.parent);
    EXPECT_EQ(o.modeIndex, k.mode);
    VTFreeHandle(&o.extrasHandle);
  }
}

// A variable of type 0 is shown and stored with type 1; its name keeps
// the interprocess prefix as one byte.
TEST_F(VTEditorDialogsTest, VariableOfTypeZeroBecomesTypeOne) {
  VTObjectRecord o{};
  o.kind = kVTVariable;
  o.variableElement = -3;
  std::memcpy(o.objectName, "\x03\xD7vr", 4);
  gDialogs.steps = {Accept()};
  EXPECT_EQ(VTVariableDialog(area_, &o), 1);
  EXPECT_EQ(gDialogs.form, "VT_VarOptions_d");
  EXPECT_EQ(gDialogs.longs["dVT_iVarType"], 1);
  EXPECT_EQ(gDialogs.longs["dVT_iVarElement"], 0);
  EXPECT_EQ(gDialogs.texts["dVT_sVarName"], "<>vr");
  EXPECT_EQ(o.variableType, 1);
  EXPECT_EQ(o.variableElement, 0);
  EXPECT_EQ(DlgText(o.objectName), "\xD7vr");
  // Its HTML texts were offered: the block made for them stays.
  EXPECT_NE(o.extrasHandle, nullptr);
  VTFreeHandle(&o.extrasHandle);
}

// With HTML hidden a text object's HTML is neither offered nor changed;
// a cancel leaves the text and a block the object did not have.
TEST_F(VTEditorDialogsTest, TextObjectWithHTMLHiddenLeavesTheHTMLParts) {
  VTObjectRecord o{};
  o.kind = kVTText;
  o.contentHandle = NewHandleOf("old");
  o.extrasHandle = BlockOf("", "pre", "post", "");
  VTContext(area_)->areaOptions = 4;
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_cbFixH", 1}};
    return s;
  }()};
  gVTHostCallBack = [](int16_t code, EntryParamBlock* b) {
    ScriptedDialogEntry(code, b);
    if (code == EX_DIALOG_OPEN) gDialogs.longTexts["dVT_tText"] = "new text";
  };
  EXPECT_EQ(VTTextObjectDialog(area_, &o), 1);
  EXPECT_EQ(gDialogs.longs["dVT_iShowHTML"], 0);
  EXPECT_EQ(gDialogs.longTexts.count("dVT_tPreHTML"), 0u);
  EXPECT_EQ(BytesOf(o.contentHandle), "new text");
  EXPECT_EQ(o.objectFlags, kVTFixH);
  EXPECT_EQ(PartsOf(&o.extrasHandle), (std::vector<std::string>{"", "pre", "post", ""}));

  VTContext(area_)->areaOptions = 0;
  VTFreeHandle(&o.extrasHandle);
  gVTHostCallBack = ScriptedDialogEntry;
  gDialogs = ScriptedDialogs{};
  EXPECT_EQ(VTTextObjectDialog(area_, &o), 0);
  EXPECT_EQ(gDialogs.longTexts["dVT_tPreHTML"], "");
  EXPECT_EQ(BytesOf(o.contentHandle), "new text");
  EXPECT_EQ(o.extrasHandle, nullptr);
  VTFreeHandle(&o.contentHandle);
}

// The section dialog normalises the record first, writes the minimum
// space back in the report's unit as soon as another object is clicked,
// and reads the radio groups and the break name back.
TEST_F(VTEditorDialogsTest, SectionDialogNormalisesTheMinimumSpaceOnEveryClick) {
  VTSectionRecord s = VTSections(Doc()->sectionTable)->records[kVTDetailSection];
  s.sectionIndex = kVTDetailSection;
  s.sectionExtras = nullptr;  // the document keeps its own
  s.printWhen = 3;
  s.breakSourceKind = 0;
  s.minSpace = -5;
  Str255 ten;
  VTLengthToText(10, Doc()->unitKind, ten);
  UserStep typed;
  typed.texts = {{"dVT_sMinSpace", "10"}};
  typed.hit = "dVT_cbWholeSection";
  typed.longs = {{"dVT_cbWholeSection", 1}, {"eVT_rb_1", 0}, {"eVT_rb_3", 1}};
  UserStep named = Accept();
  named.texts = {{"dVT_sBreakVarName", "<>brk"}};
  gDialogs.steps = {typed, named};
  EXPECT_EQ(VTSectionDialog(area_, &s), 1);
  EXPECT_EQ(gDialogs.form, "VT_SectionOptions_d");
  EXPECT_EQ(gDialogs.longs["dVT_rb_1"], 1);  // the detail prints every record
  EXPECT_EQ(gDialogs.longs["dVT_iBreakVarType"], 1);
  EXPECT_EQ(gDialogs.texts["dVT_sMinSpace"], DlgText(ten));
  EXPECT_EQ(gDialogs.events, (std::vector<std::string>{"begin", "end", "begin", "end", "begin", "end"}));
  EXPECT_EQ(s.minSpace, 10);
  EXPECT_EQ(s.printWhen, 1);
  EXPECT_EQ(s.pageBreakMode, 3);
  EXPECT_EQ(s.sectionOptions & 1, 1);
  EXPECT_EQ(DlgText(s.sectionName), "\xD7" "brk");
  VTFreeHandle(&s.sectionExtras);
}

// The script editor replaces the script on acceptance and hands the
// three pick lists over; the label is the kind's.
TEST_F(VTEditorDialogsTest, ScriptEditorReplacesTheScript) {
  Handle script = NewHandleOf("old");
  gVTHostCallBack = [](int16_t code, EntryParamBlock* b) {
    ScriptedDialogEntry(code, b);
    if (code == EX_DIALOG_OPEN) gDialogs.longTexts["dVT_tScript"] = "edited";
  };
  gDialogs.steps = {Accept()};
  EXPECT_EQ(VTScriptDialog(area_, 3, &script, reinterpret_cast<ConstStringPtr>("\x03obj")), 1);
  EXPECT_EQ(BytesOf(script), "edited");
  EXPECT_EQ(gDialogs.texts["dVT_sObjectName"], "obj");
  Str255 label;
  VTPluginString(label, kVTPluginStrings, 16);
  EXPECT_EQ(gDialogs.texts["dVT_sScriptType"], DlgText(label));
  for (const char* list : {"dVT_oStructList", "dVT_oVariableList", "dVT_oCommandList"})
    EXPECT_EQ(gDialogs.lists.count(list), 1u) << list;
  gDialogs = ScriptedDialogs{};
  EXPECT_EQ(VTScriptDialog(area_, 9, &script, nullptr), 0);
  EXPECT_EQ(gDialogs.texts["dVT_sScriptType"], "");
  EXPECT_EQ(BytesOf(script), "edited");
  VTFreeHandle(&script);
}

// The smaller dialogs: what each fills and reads back.
TEST_F(VTEditorDialogsTest, AdjustPrintOptionsPreviewAndChangeKind) {
  int16_t a = 5, b = 5, c = 5;
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_cbAdjustSections", 0}};
    return s;
  }()};
  EXPECT_EQ(VTAdjustDialog(area_, &a, &b, &c), 1);
  EXPECT_EQ(a * 100 + b * 10 + c, 101);
  gDialogs = ScriptedDialogs{};
  EXPECT_EQ(VTAdjustDialog(area_, &a, &b, &c), 0);
  EXPECT_EQ(a + b + c, 0);

  // HTML hidden: its button is disabled once the dialog runs.
  VTAreaContext* ctx = VTContext(area_);
  ctx->areaOptions = 4;
  ctx->textScope = 2;
  ctx->outputOptions = kVTOutputHTML | 8;
  gDialogs = ScriptedDialogs{};
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_rbAllSections", 1}, {"dVT_cbUseObjectOrder", 1}, {"dVT_iFieldDelim", 44}};
    return s;
  }()};
  EXPECT_EQ(VTPrintOptionsDialog(area_), 1);
  EXPECT_EQ(gDialogs.events, (std::vector<std::string>{"begin", "end", "enable eVT_rbOutputHTML 0"}));
  EXPECT_EQ(gDialogs.longs["eVT_rbOutputASCII"], 0);
  ctx = VTContext(area_);
  EXPECT_EQ(ctx->textScope, 1);
  EXPECT_EQ(ctx->outputOptions, kVTOutputHTML | kVTOutputObjectOrder);
  EXPECT_EQ(ctx->fieldDelimiter, 44);

  int16_t pageOnly = 0;
  gDialogs = ScriptedDialogs{};
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_rbPrintPage", 1}, {"dVT_rbPrintReport", 0}};
    return s;
  }()};
  EXPECT_EQ(VTPrintPreviewDialog(area_, &pageOnly), 1);
  EXPECT_EQ(pageOnly, 1);

  int16_t kind = 2;
  gDialogs = ScriptedDialogs{};
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_rb_2", 0}, {"dVT_rb_5", 1}};
    return s;
  }()};
  EXPECT_EQ(VTChangeObjectDialog(area_, 7, &kind), 1);
  EXPECT_EQ(gDialogs.longs["dVT_OBJECT"], 7);
  EXPECT_EQ(kind, 5);
  gDialogs = ScriptedDialogs{};
  gDialogs.steps = {[] {
    UserStep s = Accept();
    s.longs = {{"dVT_rb_1", 0}, {"dVT_rb_3", 1}};
    return s;
  }()};
  EXPECT_EQ(VTSectionPositionDialog(area_), 3);
}

// The editor's object commands reach the dialogs: the position of the
// selected object is the one the user typed.
TEST_F(VTEditorDialogsTest, TheEditorsPositionCommandUsesTheDialog) {
  VTObjectRecord o{};
  o.kind = kVTLine;
  o.bounds = {10, 10, 12, 100};
  ASSERT_GE(VTAddObject(Doc()->objectList, &o, 1), 0);
  Str255 width;
  VTLengthToText(40, Doc()->unitKind, width);
  UserStep s = Accept();
  s.texts = {{"dVT_sObjectWidth", DlgText(width)}};
  gDialogs.steps = {s};
  const int32_t first = VTObjects(Doc()->objectList)->firstObject;
  VTEditObjectPosition(area_, first);
  EXPECT_EQ(gDialogs.form, "VT_PositionObj_d");
  EXPECT_EQ(VTObjectAt(Doc()->objectList, first)->bounds.right, 50);
}
