// Fuzz target: the control items' resources of any bytes. The first input
// byte chooses the item class; the rest is cut into parts
// (FrameworkFuzzParts): the class's resource ('XBUT', 'XCHK', 'XICO',
// 'XTXT' or 'XKLI' 128), an 'XIC#' 128 (a button's icon set) and a 'STR#'
// 128 (":128,n" titles). Every command number an item names exists (the
// parent makes them on request). The item is made, drawn into an off-screen
// port in several values of its command, duplicated under another parent,
// the copy drawn, and both deleted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework_fuzz_world.h"
#include "platform/rsrc/resource_files.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

// The top of the items' tree: answers every command number with a command
// of its own, made on request.
class FuzzCommandPanel : public VView {
 public:
  FuzzCommandPanel() : VView(nullptr, nullptr) { width_ = 400, height_ = 300; }
  ~FuzzCommandPanel() override {
    Close();
    for (auto& entry : commands_) delete entry.second;
  }
  VCommand* GetAttachedObject(int32_t id) override {
    if (id == 0) return nullptr;
    VCommand*& command = commands_[id];
    if (!command) command = new VCommand(id);
    return command;
  }

 private:
  std::map<int32_t, VCommand*> commands_;
};

enum ItemKind : uint8_t { kButton, kCheckBox, kRadioButton, kStateIcon, kLabel, kKeyLock, kKinds };

const char* ResourceType(uint8_t kind) {
  switch (kind) {
    case kButton: return "XBUT";
    case kCheckBox:
    case kRadioButton: return "XCHK";
    case kStateIcon: return "XICO";
    case kLabel: return "XTXT";
    default: return "XKLI";
  }
}

VControlView* MakeItem(uint8_t kind, VView* parent, VPort* port, VResFile* file) {
  switch (kind) {
    case kButton: return new VButtonView(parent, port, file, 128, nullptr);
    case kCheckBox: return new VCheckBoxView(parent, port, file, 128, nullptr);
    case kRadioButton: return new VRadioButtonView(parent, port, file, 128, nullptr);
    case kStateIcon: return new VStateIconView(parent, port, file, 128, nullptr);
    case kLabel: return new VLabelView(parent, port, file, 128, nullptr);
    default: return new VKeyLockView(parent, port, file, 128, nullptr);
  }
}

// Drawn in an off-screen port of its size (kept within reason).
void DrawItem(VFrame* item) {
  const int32_t width = std::clamp(item->GetWidth(), 8, 256), height = std::clamp(item->GetHeight(), 8, 256);
  VOffscreenPort port(width, height, 32);
  port.SetLook(2);
  item->Draw(&port);
}

void UseItem(uint8_t kind, VResFile* file) {
  FuzzCommandPanel panel, other;
  VMeasuringPort measuring;
  VControlView* item = MakeItem(kind, &panel, &measuring, file);
  FrameworkFuzzMust(item->GetParent() == &panel, "an item outside its parent");
  DrawItem(item);
  if (VCommand* command = item->GetCommand()) {
    for (int32_t value : {0, 1, 2, -100, -99, 7, -1}) {
      command->SetLongValue(nullptr, value, kInvalNone);
      DrawItem(item);
    }
    command->SetEnabled(false, kInvalNone);
    DrawItem(item);
    command->SetEnabled(true, kInvalNone);
  }
  if (kind == kKeyLock) item->OnIdle(0);
  VFrame* copy = item->Duplicate(&other, &measuring);
  FrameworkFuzzMust(copy != nullptr, "an item did not duplicate");
  FrameworkFuzzMust(copy->GetWidth() == item->GetWidth() && copy->GetHeight() == item->GetHeight(),
                    "a copy of another size");
  DrawItem(copy);
  // Either may go first: the source here, the copy with its parent.
  item->Close();
  delete item;
  DrawItem(copy);
}

// The looks keep the pictures of check boxes and radio buttons from their
// first use on: drawn once before any input, they are not counted.
void WarmLooks() {
  static bool warm = false;
  if (warm) return;
  warm = true;
  FuzzCommandPanel panel;
  VCommand* command = panel.GetAttachedObject(1);
  for (int16_t part : {kPartCheckBox, kPartRadioButton}) {
    for (bool enabled : {true, false}) {
      command->SetEnabled(enabled, kInvalNone);
      for (int32_t value : {0, 1, 2, -100, -99, -97, 7, -1}) {
        command->SetLongValue(nullptr, value, kInvalNone);
        auto* box = new VCheckBase(&panel, part);
        box->SetCommand(1);
        box->SetSize(20, 20, kInvalNone);
        DrawItem(box);
        box->Close();
        delete box;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  FrameworkFuzzUseGraphics();
  WarmLooks();
  FrameworkFuzzBegin(bytes, size);
  const uint8_t kind = uint8_t(bytes[0] % kKinds);
  const std::vector<std::string> parts = FrameworkFuzzParts(bytes + 1, size - 1, 3);
  std::vector<Res> list;
  for (size_t i = 0; i < parts.size(); ++i)
    list.push_back({i == 0 ? ResourceType(kind) : i == 1 ? "XIC#" : "STR#", 128, parts[i]});
  const int16_t number = FrameworkFuzzOpenResources(list);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    UseItem(kind, &file);
  }
  CloseResourceFile(number);
  FrameworkFuzzEnd();
  return 0;
}
