// The choice-list dialogs run by a scripted stand-in for the shell's form
// dialogs: each modal round takes one scripted step (work on the dialog's
// list as the list object would, a key given to the dialog's filter, the
// object hit), and the forms themselves are compiled from their text.
#include "forms/lists/choice_list_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/forms/form_internals.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist_display.h"
#include "forms/runtime/form_values.h"
#include "tests/foundation/resources/res_fixture.h"
#include "tools/formcomp/form_compiler.h"

namespace choice_list_dialog_tests {

// The strings here carry their length in byte 0 and their characters from byte 1, with no closing
// zero, so the length byte alone bounds the copy.
std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// One round of DlgModalDialog. Its parts take effect in a fixed order: the work on the list, the
// hit, the cancel and last the key. A step with cancel set never hands its key to the filter.
struct Step {
  std::string hit;                     // the object hit ("" none)
  std::function<void(HList*)> work = nullptr; // what the user did in the list first
  uint8_t key = 0;                     // a key handed to the filter
  bool cancel = false;                 // the cancel button
};

// Holds the script that answers the dialogs and the log of what they asked for. The service
// lambdas capture nothing, so they reach the running test's instance through Current(), which
// SetUp fills and TearDown empties.
struct StandIn {
  static StandIn*& Current() {
    static StandIn* current = nullptr;
    return current;
  }
  std::vector<Step> script;
  size_t next = 0;
  std::vector<std::string> forms;  // each with the window kind asked for it: "GetEnumList 6"
  // Set by SetNextWindowKind and used up by the next DlgOpen, which puts it back to 0. A form
  // opened without a request of its own would be logged with kind 0.
  int16_t nextKind = 0;
  std::map<std::string, std::string> texts, values;
  std::set<std::string> disabled;
  std::vector<std::string> focused;
  // The dialog hands over its list as a number, the value given to "MyEnumList". List() looks that
  // number up afresh at every call, so it can answer null once the list has been disposed of.
  int32_t listToken = 0;
  int32_t rounds = 0;
  HList* List() { return HListFromToken(uint32_t(listToken)); }
};

class ChoiceListDialogs : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    StructureFileRefNum = Create("Base.4DB");
    StructureReadOnly = false;
    ForgetChoiceListDirectory();
    StandIn::Current() = &standIn_;
    ShellDialogServices s{};
    // The instance doubles as the dialog record and, in DlgOpen, as the open dialog. It is an
    // opaque token: no service here reads a DialogRecord through it.
    s.DlgNew = [] { return reinterpret_cast<DialogRecord*>(StandIn::Current()); };
    s.DlgSetText = [](DialogRecord*, const char* object, ConstStringPtr text) {
      StandIn::Current()->texts[object] = Str(text);
    };
    s.DlgOpen = [](const char* form, const Rect*, int16_t, int16_t, int16_t, DialogRecord*, int16_t) -> FormDialog {
      StandIn* in = StandIn::Current();
      in->forms.push_back(std::string(form) + " " + std::to_string(in->nextKind));
      in->nextKind = 0;
      // The set describes the form opened last: when the picker opens the editor, what the picker
      // had disabled is forgotten.
      in->disabled.clear();
      return in;
    };
    s.DlgEnableObject = [](FormDialog, const char* object, bool enabled) {
      if (enabled)
        StandIn::Current()->disabled.erase(object);
      else
        StandIn::Current()->disabled.insert(object);
    };
    s.SetNextWindowKind = [](int16_t kind) { StandIn::Current()->nextKind = kind; };
    s.DlgSelectObject = [](FormDialog, const char* object) { StandIn::Current()->focused.push_back(object); };
    // Answers 1 to end the dialog and 0 to go on. The 1 comes from a cancel, from a filter that
    // answers true, or from "bOk"; a hit on another object answers 0 and leaves the reaction to
    // the dialog code.
    s.DlgModalDialog = [](FormDialog dialog, StringPtr hit, uint8_t* cancelled, void* filter) -> int16_t {
      StandIn* in = StandIn::Current();
      ++in->rounds;
      // A script that is one step short must still end the dialog, or its loop could ask for
      // rounds for ever.
      if (in->next >= in->script.size()) {  // nothing left: a display would cancel
        *cancelled = 1;
        return 1;
      }
      // Nested dialogs share this position: an editor opened from the picker goes on in the script
      // where the picker stopped.
      const Step& step = in->script[in->next++];
      if (step.work) step.work(in->List());
      hit[0] = uint8_t(step.hit.size());
      std::memcpy(hit + 1, step.hit.data(), step.hit.size());
      if (step.cancel) {
        *cancelled = 1;
        return 1;
      }
      // The filter gets the hit already filled in. That is what tells a Return on the list from
      // one elsewhere: key 13 with "MyEnumList" accepts, while with an empty hit the dialog goes
      // on.
      if (step.key != 0) {
        EventRecord key{};
        key.kind = kKeyDown;
        key.message = step.key;
        if (reinterpret_cast<ChoiceListFilterProc>(filter)(dialog, &key, hit, cancelled)) return 1;
      }
      return step.hit == "bOk" ? 1 : 0;
    };
    s.DlgClose = [](FormDialog) {};
    s.GetProcessFields = [](ProcessFields* f) {
      *f = ProcessFields{};
      f->number = 3;
      f->noDialog = 0;
    };
    InstallShellDialogServices(&s);
    FormProcessHost host{};
    host.dlgSetValue = [](FormDialog, const char* object, const TaggedValue* value) {
      StandIn* in = StandIn::Current();
      if (std::string(object) == "MyEnumList") in->listToken = ValueLongint(value);
      // The list itself arrives as a longint, so it leaves no entry in values.
      if (value->tag == kTagAlpha) in->values[object] = Str(ValueString(value));
    };
    InstallFormProcessHost(&host);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // Compared before anything is taken down, since the directory and the open file may own
    // handles that were counted in the baseline.
    EXPECT_EQ(LiveHandleCount(), handles_);
    InstallFormProcessHost(nullptr);
    InstallShellDialogServices(nullptr);
    StandIn::Current() = nullptr;
    ForgetChoiceListDirectory();
    ResFileTest::TearDown();
    StructureFileRefNum = 0;
  }
  // Enters a list of texts under the name and saves it; answers its id.
  int16_t MakeList(const char* name, std::vector<std::string> texts, bool editable) {
    Str255 p;
    p[0] = uint8_t(std::strlen(name));
    std::memcpy(p + 1, name, p[0]);
    // An id of 0 asks AddChoiceList to pick a free one. The empty handle passed with it is a
    // placeholder until SaveChoiceList writes the real list under that id.
    int16_t id = 0, index = 0;
    AddChoiceList(AllocHandle(0), p, &id, &index);
    HList list;
    HListInit(&list, 0, 255);
    list.editAllowed = editable ? 1 : 0;
    for (const std::string& t : texts) {
      p[0] = uint8_t(t.size());
      std::memcpy(p + 1, t.data(), t.size());
      HListAppendItem(&list, p, 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
    }
    EXPECT_EQ(SaveChoiceList(id, &list), 0);
    HListDispose(&list);
    // Adding and saving may leave handles alive, so the baseline is taken again here. TearDown
    // then measures what the dialogs themselves leave behind.
    handles_ = LiveHandleCount();
    return id;
  }
  // Reads the saved resource and not the dialog's list, so it shows what was really written. A
  // failed load gives an empty vector, just as an empty list does.
  std::vector<std::string> Stored(int16_t id) {
    HList list;
    HListInit(&list, 0, 255);
    std::vector<std::string> texts;
    if (HListLoadChoiceList(id, &list, false) == 0)
      for (Handle h = list.firstItem; h; h = reinterpret_cast<Handle>(HItem(h)->next)) texts.push_back(Str(HItem(h)->text));
    HListDispose(&list);
    return texts;
  }
  // A click on the row: it ends any typing in place first.
  static std::function<void(HList*)> Select(int16_t row) {
    // Rows count from 1. The row is captured by value because the step runs long after this call
    // has returned.
    return [row](HList* list) {
      HListCloseEdit(list);
      HListUpdateRows(list);
      list->currentRow = row;
    };
  }
  // Typing: into the in-place editor when one is open, else the row's text.
  static std::function<void(HList*)> Type(const char* text) {
    return [text](HList* list) {
      if (list->editRecord != nullptr) {
        TextEditSetText(reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)), list->editRecord);
        return;
      }
      Str255 p;
      p[0] = uint8_t(std::strlen(text));
      std::memcpy(p + 1, text, p[0]);
      HListSetItemText(list, HListCurrentItem(list), p);
    };
  }

  // Tests start afresh by assigning a new StandIn to this member. Its address stays the same, so
  // Current() remains valid.
  StandIn standIn_;
  int32_t handles_ = 0;
};

TEST_F(ChoiceListDialogs, ThePickerAnswersTheChosenRow) {
  const int16_t id = MakeList("Colours", {"Red", "Green", "Blue"}, false);
  Str255 chosen;
  standIn_.script = {{"MyEnumList", Select(2)}, {"bOk"}};
  EXPECT_TRUE(PickChoiceListItem(id, chosen));
  EXPECT_EQ(Str(chosen), "Green");
  EXPECT_EQ(standIn_.forms, std::vector<std::string>{"GetEnumList 6"});
  EXPECT_EQ(standIn_.texts["mess0"], "Colours");
  // "bModify" is disabled because the list was saved with editAllowed 0; the editable list in the
  // next test leaves it enabled.
  EXPECT_EQ(standIn_.disabled, (std::set<std::string>{"GetEnumList", "bModify"}));
  EXPECT_EQ(standIn_.List(), nullptr);  // the dialog's list is gone with it
}

TEST_F(ChoiceListDialogs, TabCancelsAndReturnOnTheListAccepts) {
  const int16_t sizes = MakeList("Sizes", {"S", "M", "L"}, true);
  struct Case {
    const char* what;
    std::vector<Step> script;
    bool result;
    const char* text;
  } cases[] = {
      {"Tab", {{"MyEnumList", Select(3)}, {"MyEnumList", nullptr, 9}}, false, ""},
      {"Return on the list", {{"MyEnumList", Select(3)}, {"MyEnumList", nullptr, 13}}, true, "L"},
      {"Return elsewhere goes on", {{"MyEnumList", Select(1)}, {"", nullptr, 13}, {"bOk"}}, true, "S"},
      {"Cancel", {{"MyEnumList", Select(1)}, {"bCancel", nullptr, 0, true}}, false, ""},
  };
  for (const Case& c : cases) {
    standIn_ = StandIn{};
    standIn_.script = c.script;
    Str255 chosen;
    EXPECT_EQ(PickChoiceListItem(sizes, chosen), c.result) << c.what;
    EXPECT_EQ(Str(chosen), c.text) << c.what;
    EXPECT_EQ(standIn_.disabled.count("bModify"), 0u) << c.what;
  }
  // Tab ends the editor as cancelled too.
  standIn_ = StandIn{};
  // The append has already put a fourth, empty row into the dialog's list when Tab comes. The
  // stored list must still have its three items.
  standIn_.script = {{"bAppend"}, {"EnumList", nullptr, 9}};
  int16_t id = sizes;
  Str255 text;
  EXPECT_FALSE(EditChoiceList(&id, text));
  EXPECT_EQ(Stored(sizes), (std::vector<std::string>{"S", "M", "L"}));
}

TEST_F(ChoiceListDialogs, MissingListsOpenNoDialog) {
  Str255 text;
  EXPECT_FALSE(PickChoiceListItem(404, text));
  int16_t id = 404;
  EXPECT_FALSE(EditChoiceList(&id, text));
  // The id is also an output: -1 reports that there was no list to edit.
  EXPECT_EQ(id, -1);
  EXPECT_TRUE(standIn_.forms.empty());
}

TEST_F(ChoiceListDialogs, TheEditorInsertsAppendsDeletesSortsAndSaves) {
  const int16_t towns = MakeList("Towns", {"York", "Bath"}, true);
  // Traced row by row: York, Bath, Ely after the append; York, Hull, Bath, Ely after the first
  // insert; Deal, York, Hull, Bath, Ely after the second. Deleting row 2 and sorting leaves Bath,
  // Deal, Ely, Hull, so row 3 is Ely.
  standIn_.script = {
      {"bAppend", nullptr},                   // row 3, empty
      {"MyEnumList", Type("Ely")},            // typed in place
      {"MyEnumList", Select(2)},
      {"bInsert"},                            // before Bath: row 2
      {"MyEnumList", Type("Hull")},
      {"MyEnumList", Select(1)},
      {"bInsert"},                            // row 1 inserts at the top
      {"MyEnumList", Type("Deal")},
      {"MyEnumList", Select(2)},
      {"bDelete"},                            // York goes
      {"bSort"},
      {"MyEnumList", Select(3)},
      {"EnumList"},
      {"bOk"},
  };
  int16_t id = towns;
  Str255 text;
  EXPECT_TRUE(EditChoiceList(&id, text));
  EXPECT_EQ(id, towns);
  EXPECT_EQ(Str(text), "Ely");
  EXPECT_EQ(Stored(towns), (std::vector<std::string>{"Bath", "Deal", "Ely", "Hull"}));
  EXPECT_EQ(standIn_.forms, std::vector<std::string>{"ModifyEnumList 4"});
  EXPECT_EQ(standIn_.values["EnumList"], "Ely");
  // "bAppend" is enabled again before every round.
  EXPECT_EQ(standIn_.disabled.count("bAppend"), 0u);
}

TEST_F(ChoiceListDialogs, InsertAndAppendKeepWhatWasTypedAndTypeInTheNewRow) {
  const int16_t towns = MakeList("Towns", {"York", "Bath"}, true);
  int16_t editedRow = 0;
  // A failed ASSERT leaves just this lambda, not the test. editedRow then stays 0 and the check
  // for row 3 fails as well.
  const auto editing = [&editedRow](HList* list) {
    ASSERT_NE(list->editRecord, nullptr);
    editedRow = list->currentRow;
  };
  standIn_.script = {
      {"bAppend"},
      {"MyEnumList", Type("Ely")},  // into the editor of row 3
      {"bInsert"},                  // before row 3: Ely is kept in row 4
      {"MyEnumList", editing},
      {"MyEnumList", Type("Hull")},
      {"bOk"},                      // accepted while typing: Hull is kept
  };
  int16_t id = towns;
  Str255 text;
  EXPECT_TRUE(EditChoiceList(&id, text));
  // The new row takes the number of the row it was inserted before, and Ely moves from 3 to 4.
  EXPECT_EQ(editedRow, 3);
  // One entry for the append and one for the insert: both put the focus back on the list so that
  // typing reaches the new row.
  EXPECT_EQ(standIn_.focused, (std::vector<std::string>{"MyEnumList", "MyEnumList"}));
  EXPECT_EQ(Str(text), "Hull");
  EXPECT_EQ(Stored(towns), (std::vector<std::string>{"York", "Bath", "Hull", "Ely"}));
}

TEST_F(ChoiceListDialogs, AnEmptyListGetsOneItemAndAReadOnlyStructureNoOk) {
  int16_t id = MakeList("Empty", {}, true);
  StructureReadOnly = true;
  Str255 text;
  // Even a list saved with no items is shown with one row, which gives the user something to type
  // into.
  standIn_.script = {{"MyEnumList", [](HList* list) {
                        HListUpdateRows(list);
                        EXPECT_EQ(list->rowCount, 1);
                      }},
                     {"bCancel", nullptr, 0, true}};
  EXPECT_FALSE(EditChoiceList(&id, text));
  EXPECT_EQ(standIn_.disabled.count("bOk"), 1u);
  // Return on the list accepts even with "bOk" disabled: nothing is written
  // to a read-only structure, and the answer says the list was not saved.
  const int16_t towns = MakeList("Towns", {"York"}, true);
  standIn_ = StandIn{};
  standIn_.script = {{"bAppend"}, {"MyEnumList", Type("Ely")}, {"MyEnumList", nullptr, 13}};
  id = towns;
  // MakeList saved York while StructureReadOnly was already true, so the refusal comes from the
  // editor and not from SaveChoiceList. Code that calls SaveChoiceList directly has to check the
  // flag itself.
  EXPECT_FALSE(EditChoiceList(&id, text));
  StructureReadOnly = false;
  EXPECT_EQ(Stored(towns), std::vector<std::string>{"York"});
}

TEST_F(ChoiceListDialogs, ModifyInThePickerRunsTheEditor) {
  const int16_t pets = MakeList("Pets", {"Cat"}, true);
  // The picker takes the first step and the editor the other three. The picker gets no further
  // round, since an empty script would cancel it: accepting in the editor also accepts in the
  // picker, with the editor's text.
  standIn_.script = {{"bModify"}, {"bAppend"}, {"MyEnumList", Type("Dog")}, {"bOk"}};
  Str255 text;
  EXPECT_TRUE(PickChoiceListItem(pets, text));
  EXPECT_EQ(Str(text), "Dog");
  EXPECT_EQ(standIn_.forms, (std::vector<std::string>{"GetEnumList 6", "ModifyEnumList 4"}));
  EXPECT_EQ(Stored(pets), (std::vector<std::string>{"Cat", "Dog"}));
}

// The dialogs address their objects by name, so a name changed in a form's text would break them
// without a compile error. The sets must match exactly: an extra or unnamed object on page 1 fails
// too.
TEST(ChoiceListForms, BothFormsCompileWithTheObjectsTheDialogsName) {
  struct Case {
    const char* file;
    std::set<std::string> objects;
  } cases[] = {
      {"GetEnumList.qzform", {"mess0", "MyEnumList", "GetEnumList", "bModify", "bOk", "bCancel"}},
      {"ModifyEnumList.qzform",
       {"mess0", "MyEnumList", "EnumList", "bInsert", "bAppend", "bDelete", "bSort", "bOk", "bCancel"}},
  };
  for (const Case& c : cases) {
    std::ifstream in(std::string(QZ_FORMS_SOURCES) + "/lists/dialogs/" + c.file);
    ASSERT_TRUE(in) << c.file;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileFormText(text.str(), &bytes, &error)) << c.file << ": " << error;
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    FormReadResult result;
    ASSERT_EQ(ReadChunkForm(h, FormReadOptions{}, &result), 0) << c.file;
    // The compiled bytes can go once the form is read; the object list in result is used after
    // this and is disposed of separately.
    FreeHandle(h);
    const auto* f = ObjectAs<FormHeader>(result.header);
    std::set<std::string> names;
    for (Handle o = HandleFromBits(f->pages[1].first); o; o = HandleFromBits(ObjectHead(o)->next))
      names.insert(Str(ObjectHead(o)->name));
    EXPECT_EQ(names, c.objects) << c.file;
    ASSERT_EQ(0, DisposeObjectList(result.header));
  }
}

}  // namespace choice_list_dialog_tests
