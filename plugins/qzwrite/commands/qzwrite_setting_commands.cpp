// Document settings by selector (108 reads, 109 sets): numbers and flags
// as they are, lengths in the document's unit, colours as 0xRRGGBB. The
// document checks the ranges and runs what a change sets off.
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace qzwrite_setting_commands {

// The text width is computed: setting it takes only 0, which changes nothing.
constexpr int16_t kComputedWidth = 59;

void GetSetting(QZWriteCommandCall& call) {
  call.ResultReal(0);
  const int16_t selector = call.Integer(2);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  double value = 0;
  const int16_t error = document->GetProperty(selector, &value);
  if (error == 0) call.ResultReal(value);
  call.CloseArea(error);
}

void SetSetting(QZWriteCommandCall& call) {
  const int16_t selector = call.Integer(2);
  const double value = call.Real(3);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  if (selector == kComputedWidth && value == 0) {
    call.CloseArea(0);
    return;
  }
  const int16_t error = document->SetProperty(selector, value);
  if (error == 0) document->Update(true, false, false);
  call.CloseArea(error);
}

}  // namespace qzwrite_setting_commands

bool QZWriteSettingCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_setting_commands;
  switch (call.command) {
    case 108: GetSetting(call); return true;
    case 109: SetSetting(call); return true;
    default: return false;
  }
}
