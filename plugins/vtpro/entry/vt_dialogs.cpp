#include "plugins/vtpro/entry/vt_dialogs.h"

#include <algorithm>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/qd/port.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// The tag the host gives back with a package's own dialog.
constexpr intptr_t kDialogTag = 0x36353635;  // '6565'
constexpr int16_t kAboutStrings = 15003, kAboutLine = 158;

EntryParamBlock DialogBlock(intptr_t dialog, const char* name) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = dialog;
  if (name != nullptr) std::memcpy(b.text2, name, std::strlen(name) + 1);
  return b;
}

// One dialog run: the current dialog context, the objects filled, the form
// opened and run until it ends, then closed. The objects are read back by
// `readBack` when the user accepted.
struct DialogRun {
  const char* form;
  intptr_t dialogWord;  // +280 of the opening: 1 for the about box
  void (*fill)(intptr_t context, const void* data);
  const void* data;
};

int16_t RunDialog(Handle package, const DialogRun& run) {
  GrafPtr kept = CurrentPort();
  VTPushResourceFile(package);
  int16_t answer = -1;
  EntryParamBlock b = DialogBlock(0, nullptr);
  const intptr_t context = VTSendHost(EX_DIALOG_NEW, &b) == 0 ? b.long1 : 0;
  if (context != 0) {
    if (run.fill) run.fill(context, run.data);
    static const uint8_t kNoRect[8] = {};
    b = DialogBlock(0, nullptr);
    std::memcpy(b.text, run.form, std::strlen(run.form) + 1);
    b.text2[0] = 0;  // no title of its own
    b.long2 = reinterpret_cast<intptr_t>(kNoRect);
    b.long3 = run.dialogWord;
    b.shortValue = 1;
    b.long4 = context;
    b.objectValue = kDialogTag;
    const intptr_t dialog = VTSendHost(EX_DIALOG_OPEN, &b) == 0 ? b.long1 : 0;
    if (dialog != 0 && dialog == context) {
      // A dialog the host stops running counts as cancelled.
      answer = 0;
      for (;;) {
        b = DialogBlock(dialog, nullptr);
        b.long2 = 0;
        if (VTSendHost(EX_DIALOG_MODAL, &b) != 0) break;
        if (b.flag2 != 0) {
          answer = b.flag == 0 ? 1 : 0;
          break;
        }
      }
    }
    // The record of the dialog context goes with the dialog, or alone when
    // no dialog took it.
    b = DialogBlock(dialog != 0 ? dialog : context, nullptr);
    (void)VTSendHost(EX_DIALOG_CLOSE, &b);
  }
  VTPopResourceFile(package);
  SetCurrentPort(kept);
  return answer;
}

void FillAbout(intptr_t context, const void*) {
  Str255 line;
  VTPluginString(line, kAboutStrings, kAboutLine);
  Str255 version;
  VTVersionText(version);
  VTAppendText(line, version);
  EntryParamBlock b = DialogBlock(context, "dVT_sVersion");
  const uint8_t n = std::min<uint8_t>(line[0], 247);
  b.text[0] = n;
  std::memcpy(b.text + 1, line + 1, n);
  (void)VTSendHost(EX_DIALOG_TEXT_SET, &b);
}

}  // namespace

int16_t VTAboutDialog(Handle package) {
  return RunDialog(package, DialogRun{"VT_ABOUT_d", 1, FillAbout, nullptr});
}

int16_t VTConfirmBox(Handle package, ConstStringPtr message) {
  GrafPtr kept = CurrentPort();
  VTPushResourceFile(package);
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = reinterpret_cast<intptr_t>(message);
  const int16_t error = VTSendHost(EX_CONFIRM, &b);
  VTPopResourceFile(package);
  SetCurrentPort(kept);
  if (error != 0) return -1;
  return b.long2 != 0 ? 1 : 0;
}

int32_t VTAboutCommand(const VTCommandCall& call) {
  (void)VTAboutDialog(call.package);
  return 0;
}
