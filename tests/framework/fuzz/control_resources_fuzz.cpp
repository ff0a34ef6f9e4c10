// Fuzz target: the control items' resources of any bytes, through the
// controls' harness: the item class's resource ('XBUT', 'XCHK', 'XICO',
// 'XTXT' or 'XKLI' 128), an 'XIC#' 128 (a button's icon set) and a 'STR#'
// 128 (":128,n" titles).
#include "control_fuzz_harness.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vcheck_box_view.h"

namespace {

template <typename Item>
VControlView* Make(VView* parent, VPort* port, VResFile* file) {
  return new Item(parent, port, file, 128, nullptr);
}

const ControlFuzzTarget kItems = {
    {{"XBUT", Make<VButtonView>, false},
     {"XCHK", Make<VCheckBoxView>, false},
     {"XCHK", Make<VRadioButtonView>, false},
     {"XICO", Make<VStateIconView>, false},
     {"XTXT", Make<VLabelView>, false},
     {"XKLI", Make<VKeyLockView>, true}},
    {"XIC#", "STR#"},
    {0, 1, 2, -100, -99, 7, -1},
    false,
    false,
};

// The looks keep the pictures of check boxes and radio buttons from their
// first use on: drawn once before any input, they are not counted.
void WarmLooks() {
  static bool warm = false;
  if (warm) return;
  warm = true;
  FuzzCommandPanel panel;
  VCommand* command = panel.GetAttachedObject(1);
  for (int16_t part : {kControlPartCheckBox, kControlPartRadioButton}) {
    for (bool enabled : {true, false}) {
      command->SetEnabled(enabled, kInvalNone);
      for (int32_t value : {0, 1, 2, -100, -99, -97, 7, -1}) {
        command->SetLongValue(nullptr, value, kInvalNone);
        auto* box = new VCheckBase(&panel, part);
        box->SetCommand(1);
        box->SetSize(20, 20, kInvalNone);
        DrawControl(box);
        box->Close();
        delete box;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  return RunControlFuzz(kItems, WarmLooks, bytes, size);
}
