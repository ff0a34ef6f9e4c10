// Fuzz target: forms opened by name as dialogs, of any form bytes and any
// saved position. The first byte chooses: bit 0, the form is a compiled one
// (else the first part, FormsFuzzParts, is the form's stored bytes); bit 1,
// dialog type 1 (it never reads a saved position) instead of 0; bit 2, the
// dialog is shown. The next part is the 'x001' saved position of the form's
// name in the preferences file. The form "F" is opened, moved and closed (its
// position saved); every dialog goes, the nesting and modeless list are
// empty again, and handles are back where they were. The saved position's
// coordinates are kept to -1024 ... 1023: a resizable form reopens at the
// saved size, and the native window fills a surface of whatever size it is
// given, which costs memory, not a fault of the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/drawing/form_object_lookup.h"
#include "tests/forms/form_internals.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms_fuzz_world.h"
#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/preferences_file.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/window_placement.h"
#include "framework/root/vmem_pool.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "tools/formcomp/form_compiler.h"

namespace {

constexpr const char* kForm = R"(form "F Dialog" size 200 100 min 100 50 max 600 400 limits
page 0
page 1
  variable "Limit3:a" 10 10 50 150 var "a" type 1
  variable "b" 10 10 80 90 var "b" type 1 font "Arial" 12
page 2
  variable "bOK" 60 10 80 60 var "bOK" type 2 action 1
  text "label" 5 5 20 60 "Name" font "Arial" 12
)";
const ConstStringPtr kName = reinterpret_cast<ConstStringPtr>("\x01" "F");

int16_t gFormsFile = -1;
std::vector<uint8_t> gCompiled;

Handle AddBytes(ResType type, int16_t id, const std::string& bytes);
void RemoveNamed(ResType type);
void SetSavedPosition(const std::string* bytes);

// The layer, a resource file for the forms made current, the preferences
// file as the auxiliary one, an 800 by 600 screen and a shell without menus,
// for the rest of the process.
void UseDialogs() {
  static bool started = false;
  if (started) return;
  started = true;
  static VMemPool pool;  // kept to the process's end
  gMemPool = &pool;
  FormsFuzzMust(StartToolboxEmulation(512000) == 0, "the toolbox did not start");
  FrameKeepsToolbar = 0;
  const ConstStringPtr forms = reinterpret_cast<ConstStringPtr>("\x0d" "C:\\Forms.rsrc");
  CreateResourceFile(forms);
  gFormsFile = OpenResourceFile(forms);
  FormsFuzzMust(gFormsFile > 0, "no forms file");
  CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0c" "C:\\Prefs.RSR"));
  FormsFuzzMust(FileSpecFromPath("C:\\Prefs.RSR", &PrefsFileSpec) == 0, "no preferences file");
  static DialogShellHooks hooks{};
  hooks.canShowDialogs = [] { return true; };
  static int bar = 0;
  hooks.retainMenuBar = [] { return static_cast<void*>(&bar); };
  hooks.releaseMenuBar = [](void*) {};
  hooks.barHasMenu = [](void*, int16_t) { return false; };
  hooks.disableAllExcept = [](void*, int16_t) {};
  hooks.enableAll = [](void*) {};
  InstallDialogShellHooks(&hooks);
  static ShellDialogServices services{};
  services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
  InstallShellDialogServices(&services);
  std::string error;
  FormsFuzzMust(CompileFormText(kForm, &gCompiled, &error), "the form did not compile");
  // A first dialog sets up what every later one shares (the look, the
  // language's tables).
  SelectResourceFile(gFormsFile);
  AddBytes(FourCC("FOQZ"), 1000, std::string(gCompiled.begin(), gCompiled.end()));
  if (DialogRecord* d = DlgOpen("F", &kDialogEmptyRect, 0, 0, 0, nullptr, 0)) DlgClose(d);
  ClearVariableTable(&CurrentLanguageState()->variables);
  SelectResourceFile(gFormsFile);
  RemoveNamed(FourCC("FOQZ"));
  SetSavedPosition(nullptr);
}

// Adds the bytes as a resource of the current file; answers its handle.
Handle AddBytes(ResType type, int16_t id, const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  AddResourceEntry(h, type, id, kName);
  FormsFuzzMust(LastResourceError() == 0, "the resource was not added");
  return h;
}

// Takes every resource of the type and name out of the current file.
void RemoveNamed(ResType type) {
  while (Handle h = FetchNamedResourceFromCurrent(type, kName)) {
    RemoveResourceEntry(h);
    FreeHandle(h);
  }
}

void SetSavedPosition(const std::string* bytes) {
  FormsFuzzMust(OpenPrefsFile(), "the preferences file did not open");
  const int16_t current = CurrentResourceFile();
  SelectResourceFile(PrefsFileRef);
  RemoveNamed(kDialogPositionType);
  if (bytes) WriteResource(AddBytes(kDialogPositionType, 128, *bytes));
  SelectResourceFile(current);
  ReleasePrefsFile();
}

// The compiled form as stored bytes, shown and hidden, with saved positions
// of each kind (to refresh the corpus).
void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  const std::string compiled(gCompiled.begin(), gCompiled.end());
  const std::string moved("\x00\x5a\x00\x78\x00\xbe\x01\x40", 8);
  const std::string stretched("\x00\x10\x00\x10\x01\x00\x02\x00", 8);
  FormsFuzzWriteSeed("dialog_open", "stored-form-shown", std::string(1, '\4') + FormsFuzzJoin({compiled, moved}));
  FormsFuzzWriteSeed("dialog_open", "stored-form-cut", std::string(1, '\0') + FormsFuzzJoin({compiled.substr(0, 40), ""}));
  FormsFuzzWriteSeed("dialog_open", "saved-position", std::string(1, '\1') + FormsFuzzJoin({"", moved}));
  FormsFuzzWriteSeed("dialog_open", "saved-size", std::string(1, '\5') + FormsFuzzJoin({"", stretched}));
  FormsFuzzWriteSeed("dialog_open", "position-of-another-size", std::string(1, '\1') + FormsFuzzJoin({"", "\x00\x5a\x00"}));
  FormsFuzzWriteSeed("dialog_open", "type-one", std::string(1, '\3') + FormsFuzzJoin({"", moved}));
  FormsFuzzWriteSeed("dialog_open", "upside-down", std::string(1, '\5') + FormsFuzzJoin({"", std::string("\x7f\xff\x80\x00\x80\x00\x7f\xff", 8)}));
}

// The content size a dialog of the stored form gets (the form's stored size,
// else its objects' extent), as the dialog computes it for size page 0; 0 by
// 0 when the form does not load. The form is loaded as a dialog loads it.
void StoredFormSize(int16_t* width, int16_t* height) {
  *width = *height = 0;
  FormRunState* run = CurrentFormRunState();
  const uint8_t mode = run->dialogFormMode;
  run->dialogFormMode = 1;
  Handle header = LoadFormObjects(1000, nullptr, true);
  run->dialogFormMode = mode;
  if (!header) return;
  Handle joined = FormPageObjects(header, 1);
  const auto* f = ObjectAs<FormHeader>(header);
  *width = f->width >= 1 ? f->width : GetFormObjectsRight(joined);
  *height = f->height >= 1 ? f->height : GetFormObjectsBottom(joined);
  FormPageObjects(header, 0);
  (void)DisposeObjectList(header);  // a free that fails shows as a leak
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  FormsFuzzBegin(bytes, size);  // sets the world up
  UseDialogs();
  WriteSeeds();
  FormsFuzzBegin(bytes, size);
  const uint8_t choice = bytes[0];
  const std::vector<std::string> parts = FormsFuzzParts(bytes + 1, size - 1, 2);
  std::string form = parts.size() > 0 ? parts[0] : std::string();
  if (choice & 1) form.assign(gCompiled.begin(), gCompiled.end());
  std::string position = parts.size() > 1 ? parts[1] : std::string();
  for (size_t at = 0; at + 1 < position.size() && at < 8; at += 2) {
    const uint8_t high = uint8_t(position[at]);
    position[at] = char((high & 0x80) ? (high | 0xFC) : (high & 0x03));
  }
  SelectResourceFile(gFormsFile);
  AddBytes(FourCC("FOQZ"), 1000, form);
  SetSavedPosition(&position);
  SelectResourceFile(gFormsFile);
  // A form larger than a screen is loaded but opens no window: the native
  // window fills a surface of whatever size it is given.
  int16_t width = 0, height = 0;
  StoredFormSize(&width, &height);
  const bool opens = width <= 2048 && height <= 2048;
  DialogRecord* d = !opens ? nullptr : DlgOpen("F", &kDialogEmptyRect, int16_t((choice >> 1) & 1), 0, 0, nullptr,
                            int16_t((choice & 4) ? 0 : 1));
  if (d) {
    FormsFuzzMust(DialogRecordIsLive(d), "an open dialog that is no record");
    if (d->window) MoveWindowRecord(d->window, 30, 20, false);
    DlgClose(d);
  }
  FormsFuzzMust(DialogNestingDepth == 0 && ModelessDialogs == nullptr, "a dialog left behind");
  ClearVariableTable(&CurrentLanguageState()->variables);
  SelectResourceFile(gFormsFile);
  RemoveNamed(FourCC("FOQZ"));
  SetSavedPosition(nullptr);
  SelectResourceFile(gFormsFile);
  FormsFuzzEnd();
  return 0;
}
