// Every entry code, sent with a block of nothing and with a block of lies
// (numbers no table, field, record or list has; texts that claim more than
// their room; a data size larger than its data), with and without a
// database open: the call-back answers and never crashes, hangs, leaks or
// trips the sanitizers. What a package hands as the address of its own
// buffer is taken as given (a wild address crashes any in-process host), so
// those codes get null there, which must be safe.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "foundation/text/dialog_services.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/text_edit.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/processes/host_flags.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tools/formcomp/form_compiler.h"

namespace {

// Codes that do not come back by design, or wait for a person.
bool EntryRobustSkipped(int32_t code) {
  switch (code) {
    case 86:   // ends the calling process: it never returns to the caller
    case 136:  // quits the server
    case 552:  // the connection assistant waits for the user's answer
    case 39:   // raises the host flag word for the whole run: nothing lowers it
      return true;
    default: return false;
  }
}

// Codes that read or write through an address the package gives at
// +272..+284 or +304 (its own buffer, text, rectangle, value record, handle,
// routine or event): with a number there they would touch memory at
// random, so they get null. A dialog record or a window there is checked
// against the live ones, so those codes get numbers.
const std::set<int32_t>& EntryRobustAddressCodes() {
  static const std::set<int32_t> codes = {
      EX_TEXT_COMPARE, EX_LOG_RECORD_REPLAY, EX_STRUCTURE_FILE_LOCATION, EX_FORMULA_TO_TEXT_EDIT,
      Ex_GetLogInfo, EX_FORMULA_TO_TEXT, EX_DIALOG_OPEN, EX_DIALOG_OBJECT_RECT_GET, EX_DIALOG_LIST_FIELDS,
      EX_DIALOG_STRUCTURE_LIST, EX_DIALOG_ARRAY_PICTURES_FROM_IDS, EX_ALERT, EX_CONFIRM, EX_CONTROL_TRACK,
      EX_LOOK_DRAW, EX_HELP_TIP_SHOW, EX_DIALOG_MODELESS_OPEN, EX_WINDOW_NEW, EX_DIALOG_OBJECT_APPLY,
      EX_PICTURE_CONVERT, EX_DIALOG_EVENT, EX_DIALOG_EVENT_FILTERED, EX_CONVERSION_ROUTINES, EX_REQUEST,
      EX_VALUE_CLEAR, EX_TEXT_CONVERT, EX_REGISTERED_OWNER, EX_NETWORK_OPTION, EX_ARRAY_DECLARE,
      EX_COMPRESSION,
  };
  return codes;
}

// Codes that hand the package something new it owns: given back here as a
// package would give it back. Anything else must leave the handles in use
// as they were.
void EntryRobustGiveBack(int32_t code, EntryParamBlock* b) {
  switch (code) {
    case 112: case 145: case 581:  // user or group names; the exchange record
    case 324: case 325: case 326:  // resource ids, names and types
    case 513:                      // a pointer value
      if (b->handle) FreeHandle(static_cast<Handle>(b->handle));
      break;
    case 116:  // a text-edit record, empty when the formula was bad
      if (b->handle) TextEditDispose(static_cast<TextEditRecord*>(b->handle));
      break;
    case 200:  // a dialog record, closed and freed with 336
      if (b->long1) {
        EntryParamBlock close{};
        close.long1 = b->long1;
        HostEntryDispatch(EX_DIALOG_DISPOSE, &close);
      }
      break;
    case 442:  // the form names and their ids
      if (b->handle) FreeHandle(static_cast<Handle>(b->handle));
      if (b->long1) FreeHandle(reinterpret_cast<Handle>(b->long1));
      break;
    case 28: case 75: {  // the named set of the name at +10, cleared by 76
      EntryParamBlock clear{};
      clear.first = b->first;
      std::memcpy(clear.text, b->text, sizeof clear.text);
      HostEntryDispatch(EX_SET_CLEAR, &clear);
      break;
    }
    case 226: {  // a dialog's update, which the package ends with 227 before closing it
      EntryParamBlock end{};
      end.long1 = b->long1;
      HostEntryDispatch(EX_DIALOG_UPDATE_END, &end);
      break;
    }
    case 514:  // the variable it declared, which lives until the language is cleared
      ClearVariableTable(&CurrentLanguageState()->variables);
      break;
    case 558: {  // the print driver, opened for the package: 557 closes it
      EntryParamBlock close{};
      HostEntryDispatch(EX_PRINTER_DRIVER_CLOSE, &close);
      break;
    }
    default: break;
  }
}

// The host-wide values packages set, put back when a test ends: they live
// for the whole run, and other tests read them from their start.
struct EntryRobustHostValues {
  bool mode = HostModeFlag();
  int32_t value = HostValue();
  int32_t pair[2] = {};
  bool busy = ServerBusyState();
  std::string path = HostFilePath();
  EntryRobustHostValues() { GetHostValuePair(&pair[0], &pair[1]); }
  ~EntryRobustHostValues() {
    SetHostModeFlag(mode);
    SetHostValue(value);
    SetHostValuePair(pair[0] == kHostPairFirstDefault ? 0 : pair[0], pair[1] == kHostPairSecondDefault ? 0 : pair[1]);
    SetServerBusyState(busy);
    SetHostFilePath(path);
  }
};

// With QZ_ENTRY_ROBUST_TRACE set, each code is named before it is sent: a
// sanitizer's report ends the program before the test can say which.
void EntryRobustTrace(const char* format, int32_t code, int16_t table, int16_t number, const char* name) {
  static const bool on = std::getenv("QZ_ENTRY_ROBUST_TRACE") != nullptr;
  if (!on) return;
  std::fprintf(stderr, format, int(code), int(table), int(number), name ? name : "-");
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

enum class EntryRobustKind { kZero, kHostile };

// A block as a package would pass it, with one list item.
struct EntryRobustBlock {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(sizeof(EntryParamBlock));
  Handle given = nullptr;  // the data handle the test gave, still the test's
  EntryParamBlock* get() { return reinterpret_cast<EntryParamBlock*>(bytes.data()); }
  ~EntryRobustBlock() {
    if (given) FreeHandle(given);
  }
};

// The table at +0, the record at +4 and the number put everywhere else.
struct EntryRobustNumbers {
  int16_t table;
  int16_t number;
  int32_t record = -5;
};

void EntryRobustFill(EntryRobustBlock& b, EntryRobustKind kind, EntryRobustNumbers numbers, int32_t code) {
  EntryParamBlock* p = b.get();
  if (kind == EntryRobustKind::kZero) return;
  const int16_t number = numbers.number;
  p->first = numbers.table;
  p->second = number;
  p->record = numbers.record;
  p->flag = 0xFF;
  p->flag2 = 0xFF;
  std::memset(p->text, 'A', sizeof(p->text));
  p->text[0] = 255;
  std::memset(p->text2, 'A', sizeof(p->text2));  // no terminator anywhere
  p->text2[0] = 255;                              // and a length beyond its room
  p->handle = nullptr;
  p->error = 1234;
  bool address = EntryRobustAddressCodes().count(code) != 0;
  intptr_t n = address ? 0 : intptr_t(number);
  p->long1 = n;
  p->long2 = n;
  p->long3 = n;
  p->long4 = n;
  p->value.real = 9999.5;
  std::memset(p->date, 0xFF, sizeof(p->date));
  p->objectValue = n;
  p->shortValue = number;
  b.given = AllocZeroedHandle(8);
  p->data = b.given;
  p->dataSize = 4096;  // larger than the data
  p->convert = 1;
  p->itemCount = 1;
  std::memset(p->items[0], 0xFF, kEntryListItemSize);
}

// Sends every code (and a few outside the range) with blocks of the kind,
// and checks that handles in use come back to where they were.
void EntryRobustRun(EntryRobustKind kind) {
  EntryRobustHostValues kept;
  std::vector<int32_t> codes = {0, 585, -584};
  for (int32_t c = 1; c <= kLastEntryCode; ++c) codes.push_back(c);
  // Table 1 exists when a database is open: the codes then reach the checks
  // of fields, records and indices behind the table's.
  const std::vector<EntryRobustNumbers> numbers =
      kind == EntryRobustKind::kZero
          ? std::vector<EntryRobustNumbers>{{0, 0}}
          : std::vector<EntryRobustNumbers>{{9999, 9999}, {-1, -1}, {0, 0}, {1, 9999}, {1, -1}, {1, 0},
                                            {1, 9999, 9999}, {1, 0, 9999}};
  // 93 and 122 yield to the scheduler, whose timed upkeep makes its own
  // state the first time it is due: once per run at most.
  int32_t schedulerGrowth = 0;
  for (EntryRobustNumbers number : numbers) {
    for (int32_t code : codes) {
      if (EntryRobustSkipped(code < 0 ? -code : code)) continue;
      EntryRobustTrace("entry %d table %d number %d", code, number.table, number.number, nullptr);
      int32_t handles = LiveHandleCount();
      {
        EntryRobustBlock b;
        EntryRobustFill(b, kind, number, code < 0 ? -code : code);
        handles = LiveHandleCount() - (b.given ? 1 : 0);
        HostEntryDispatch(int16_t(code), b.get());
        EXPECT_EQ(b.get()->entered, 1) << code;
        EXPECT_EQ(b.get()->data, b.given) << code;  // the package's data handle stays its own
        EntryRobustGiveBack(code < 0 ? -code : code, b.get());
      }
      int32_t now = LiveHandleCount();
      if (code == EX_PROCESS_SCHEDULE || code == EX_PROCESS_YIELD) {
        schedulerGrowth += now - handles;  // see below
      } else {
        EXPECT_EQ(now, handles) << "code " << code << " table " << number.table << " number " << number.number;
      }
    }
  }
  EXPECT_LE(schedulerGrowth, 1);
}

class EntryRobustNoDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPluginHost();
    OpenHostPrintSettings();  // the host's own, made once on first use
  }
  void TearDown() override { RemovePluginHost(); }
  Sandbox sandbox_;
};

TEST_F(EntryRobustNoDatabaseTest, EveryCodeAnswersAZeroedBlock) { EntryRobustRun(EntryRobustKind::kZero); }
TEST_F(EntryRobustNoDatabaseTest, EveryCodeAnswersAHostileBlock) { EntryRobustRun(EntryRobustKind::kHostile); }

class EntryRobustDatabaseTest : public TestPackRoadTest {
 protected:
  void SetUp() override {
    TestPackRoadTest::SetUp();
    OpenHostPrintSettings();
    EntryParamBlock shared{};
    HostEntryDispatch(EX_FOLDER_PATH, &shared);  // the shared folder's path, found once and kept
  }
  void PrepareDatabase() override { LoadPeople(6); }
};

// Codes whose +272 is an address of the package's other than a dialog
// record's: the live dialog is not put there.
bool EntryRobustOtherAddressAtLong1(int32_t code) {
  static const std::set<int32_t> dialogAtLong1 = {
      EX_DIALOG_OPEN, EX_DIALOG_OBJECT_RECT_GET, EX_DIALOG_LIST_FIELDS, EX_DIALOG_STRUCTURE_LIST,
      EX_DIALOG_ARRAY_PICTURES_FROM_IDS, EX_DIALOG_MODELESS_OPEN, EX_DIALOG_EVENT, EX_DIALOG_EVENT_FILTERED,
      EX_DIALOG_OBJECT_APPLY,
  };
  return EntryRobustAddressCodes().count(code) != 0 && dialogAtLong1.count(code) == 0;
}

// A live dialog record at +272 with bad numbers everywhere else, and at
// +310 either an overlong unterminated name or the name of one of its
// objects: the dialog codes get past their record and name checks to the
// pages, elements, lists and values behind them. `open` makes the record;
// 336 frees it.
template <typename Open>
void EntryRobustRunOnDialog(Open open, const std::vector<const char*>& names, int32_t first = 1,
                            int32_t last = kLastEntryCode) {
  EntryRobustHostValues kept;
  for (EntryRobustNumbers number : {EntryRobustNumbers{9999, 9999}, EntryRobustNumbers{1, -1}}) {
    for (const char* name : names) {
      for (int32_t code = first; code <= last; ++code) {
        // 203 runs the dialog's modal loop: it waits for the user.
        if (EntryRobustSkipped(code) || code == EX_DIALOG_MODAL || EntryRobustOtherAddressAtLong1(code)) continue;
        EntryRobustTrace("dialog entry %d table %d number %d name %s", code, number.table, number.number, name);
        const int32_t handles = LiveHandleCount();
        const intptr_t dialog = open();
        ASSERT_NE(dialog, 0);
        {
          EntryRobustBlock b;
          EntryRobustFill(b, EntryRobustKind::kHostile, number, code);
          b.get()->long1 = dialog;
          if (name) {
            std::memset(b.get()->text2, 0, sizeof b.get()->text2);
            std::memcpy(b.get()->text2, name, std::strlen(name));
          }
          HostEntryDispatch(int16_t(code), b.get());
          EntryRobustGiveBack(code, b.get());
        }
        EntryParamBlock close{};
        close.long1 = dialog;
        HostEntryDispatch(EX_DIALOG_DISPOSE, &close);  // answers -1 when the code closed it already
        if (code != EX_PROCESS_SCHEDULE && code != EX_PROCESS_YIELD) {
          EXPECT_EQ(LiveHandleCount(), handles) << "code " << code << " name " << (name ? name : "-");
        }
      }
    }
  }
}

TEST_F(EntryRobustDatabaseTest, EveryCodeAnswersAZeroedBlock) { EntryRobustRun(EntryRobustKind::kZero); }
TEST_F(EntryRobustDatabaseTest, EveryCodeTakesAnEmptyDialogRecordWithBadArguments) {
  EntryRobustRunOnDialog(
      [] {
        EntryParamBlock made{};
        HostEntryDispatch(EX_DIALOG_NEW, &made);
        return made.long1;
      },
      {nullptr});
}
TEST_F(EntryRobustDatabaseTest, EveryCodeAnswersAHostileBlock) { EntryRobustRun(EntryRobustKind::kHostile); }

// The dialogs as the program has them, and a form for one in a resource
// file of the chain.
class EntryRobustDialogTest : public EntryRobustDatabaseTest {
 protected:
  static constexpr const char* kForm = R"(form "Robust Dialog" size 240 120
page 0
page 1
  variable "eName" 10 10 30 200 var "vName" type 0
  variable "bOK" 80 140 100 210 var "bOK" type 28 action 2
)";
  void SetUp() override {
    EntryRobustDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileFormText(kForm, &bytes, &error)) << error;
    const ConstStringPtr path = reinterpret_cast<ConstStringPtr>("\x0D" "C:\\Robust.RSR");
    CreateResourceFile(path);
    forms_ = OpenResourceFile(path);
    ASSERT_GT(forms_, 0);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResourceEntry(h, FourCC("FOQZ"), 30100, reinterpret_cast<ConstStringPtr>("\x0C" "RobustDialog"));
    static DialogShellHooks hooks{};
    hooks = DialogShellHooks{};
    hooks.canShowDialogs = [] { return true; };
    InstallDialogShellHooks(&hooks);
    static ShellDialogServices services{};
    services = ShellDialogServices{};
    services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
    InstallShellDialogServices(&services);
    InstallProgramFormHandlers();
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    DlgClose(Open());  // what the first dialog makes once stays out of the counts
  }
  void TearDown() override {
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallShellDialogServices(nullptr);
    InstallDialogShellHooks(nullptr);
    if (forms_ > 0) CloseResourceFile(forms_);
    EntryRobustDatabaseTest::TearDown();
  }
  static DialogRecord* Open() {
    const Rect none{0, 0, 0, 0};
    return DlgOpen("RobustDialog", &none, 0, 0, 0, nullptr, 0);
  }
  int16_t forms_ = -1;
};

TEST_F(EntryRobustDialogTest, EveryCodeTakesAFormsDialogWithBadArguments) {
  // The codes of dialogs and their objects lie in 200..553; the others met
  // a dialog's address already in the test above.
  EntryRobustRunOnDialog([] { return reinterpret_cast<intptr_t>(Open()); }, {nullptr, "eName", "bOK", "vName"}, 200,
                         553);
}

}  // namespace
