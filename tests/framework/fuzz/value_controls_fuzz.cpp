// Fuzz target: the resources of the controls that show their command's
// value, of any bytes. The first input byte chooses the control; the rest
// is cut into parts (FrameworkFuzzParts): the control's resource ('XEDT',
// 'XDRP', 'XCCH' or 'XMBU' 128), a 'STR#' 128 (":128,n" titles and a
// drop-down's string list) and an 'XMNU' 128 (an item menu). Every command
// number a control names exists. The control is made, drawn into an
// off-screen port in several values of its command, duplicated under
// another parent, the copy drawn, and both deleted. Seeds are written by
// the code when QZ_FRAMEWORK_FUZZ_SEEDS_OUT names a folder (value_controls/).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/controls/vchooser_view.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/controls/vedit_field_view.h"
#include "framework/views/controls/vmenu_button_view.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework_fuzz_world.h"
#include "platform/rsrc/resource_files.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

// The top of the controls' tree: answers every command number with a
// command of its own, made on request.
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

enum Kind : uint8_t { kEditField, kDropDown, kColorChooser, kPatternChooser, kLineChooser, kMenuButton, kKinds };

const char* ResourceType(uint8_t kind) {
  switch (kind) {
    case kEditField: return "XEDT";
    case kDropDown: return "XDRP";
    case kMenuButton: return "XMBU";
    default: return "XCCH";
  }
}

VControlView* MakeControl(uint8_t kind, VView* parent, VPort* port, VResFile* file) {
  switch (kind) {
    case kEditField: return new VEditFieldView(parent, port, file, 128, nullptr);
    case kDropDown: return new VDropDownView(parent, port, file, 128, nullptr);
    case kColorChooser: return new VColorChooserView(parent, port, file, 128, nullptr);
    case kPatternChooser: return new VPatternChooserView(parent, port, file, 128, nullptr);
    case kLineChooser: return new VLineChooserView(parent, port, file, 128, nullptr);
    default: return new VMenuButtonView(parent, port, file, 128, nullptr);
  }
}

// Drawn in an off-screen port of its size (kept within reason).
void DrawControl(VFrame* control) {
  const int32_t width = std::clamp(control->GetWidth(), 8, 256), height = std::clamp(control->GetHeight(), 8, 256);
  VOffscreenPort port(width, height, 32);
  port.SetLook(2);
  control->Draw(&port);
}

void UseControl(uint8_t kind, VResFile* file) {
  FuzzCommandPanel panel, other;
  VMeasuringPort measuring;
  VControlView* control = MakeControl(kind, &panel, &measuring, file);
  FrameworkFuzzMust(control->GetParent() == &panel, "a control outside its parent");
  DrawControl(control);
  if (VCommand* command = control->GetCommand()) {
    for (int32_t value : {0, 1, 2, -1, 255, 0x7FFFFFFF}) {
      command->SetLongValue(nullptr, value, kInvalNone);
      DrawControl(control);
    }
    VUniString text;
    text.SetAnsiCString("a text longer than the control is wide, and then some more");
    command->SetStringValue(nullptr, &text, kInvalNone);
    DrawControl(control);
    command->SetEnabled(false, kInvalNone);
    DrawControl(control);
    command->SetEnabled(true, kInvalNone);
  }
  VFrame* copy = control->Duplicate(&other, &measuring);
  FrameworkFuzzMust(copy != nullptr, "a control did not duplicate");
  FrameworkFuzzMust(copy->GetWidth() == control->GetWidth() && copy->GetHeight() == control->GetHeight(),
                    "a copy of another size");
  DrawControl(copy);
  // The copy goes first: a copy shares its source's menu.
  copy->Close();
  delete copy;
  control->Close();
  delete control;
}

// Big-endian bytes in the layouts the controls' headers give.
struct Bytes {
  std::string b;
  Bytes& Be32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(char(v >> s));
    return *this;
  }
  Bytes& Be16(uint16_t v) {
    b.push_back(char(v >> 8));
    b.push_back(char(v));
    return *this;
  }
  Bytes& Byte(uint8_t v) {
    b.push_back(char(v));
    return *this;
  }
  // A length-prefixed text in a slot of `slot` bytes.
  Bytes& Text(const std::string& text, size_t slot) {
    std::string t = std::string(1, char(text.size())) + text;
    t.resize(std::max(slot, t.size()), '\0');
    b += t;
    return *this;
  }
  Bytes& Head(uint32_t command, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    return Be32(command).Be32(x).Be32(y).Be32(width).Be32(height);
  }
};

std::string Seed(uint8_t kind, const std::vector<std::string>& parts) {
  std::string out(1, char(kind));
  for (const std::string& part : parts) {
    out.push_back(char(part.size() & 0xFF));
    out.push_back(char(part.size() >> 8));
    out += part;
  }
  return out;
}

void WriteSeeds() {
  const char* folder = std::getenv("QZ_FRAMEWORK_FUZZ_SEEDS_OUT");
  static bool written = false;
  if (!folder || written) return;
  written = true;
  const std::string strings = Bytes().Be16(2).b + "\x05" "First" "\x06" "Second";
  const auto write = [&](const char* name, uint8_t kind, const std::vector<std::string>& parts) {
    std::ofstream(std::string(folder) + "/value_controls/" + name, std::ios::binary) << Seed(kind, parts);
  };
  // An 'XMNU': a title, a number, the item count and 48-byte items (a
  // title, two numbers, the command and its value).
  const auto menu = [](uint32_t command, std::vector<const char*> items) {
    Bytes m;
    m.Text("Menu", 32).Be32(0).Be16(uint16_t(items.size()));
    uint32_t value = 0;
    for (const char* item : items) m.Text(item, 32).Be16(0).Be16(0).Be32(command).Be32(++value).Be16(0).Be16(0);
    return m.b;
  };
  write("edit-field", kEditField, {Bytes().Head(40, 10, 10, 100, 20).Text("Name", 32).Be16(0).Be16(0).b});
  write("edit-field-kind", kEditField,
        {Bytes().Head(41, 10, 40, 100, 20).Text("Amount", 32).Be16(0).Be16(uint16_t(-2)).b});
  Bytes drop;
  drop.Head(50, 10, 10, 100, 20).Text("Fruit", 32).Be16(0).Be16(0).Be16(0).Be32(FourCC("TEXT")).Byte(0).Byte(0);
  drop.Be16(3).Be16(0);
  for (const char* fruit : {"Apple", "Banana", "Cherry"}) drop.Text(fruit, 66);
  write("drop-down-texts", kDropDown, {drop.b});
  Bytes editable;
  editable.Head(51, 10, 40, 100, 20).Text("", 32).Be16(0).Be16(0).Be16(uint16_t(-1)).Be32(FourCC("STR#"));
  editable.Byte(3).Byte(0x90).Be16(1).Be16(0).Text(":128", 66);
  write("drop-down-strings", kDropDown, {editable.b, strings});
  Bytes fonts;
  fonts.Head(52, 0, 0, 0, 0).Text("", 32).Be16(0).Be16(0).Be16(0).Be32(FourCC("FONT")).Byte(0).Byte(0);
  fonts.Be16(0).Be16(0);
  write("drop-down-fonts", kDropDown, {fonts.b});
  write("color-chooser", kColorChooser, {Bytes().Head(60, 0, 0, 30, 20).Be16(0).Be16(0).Be16(0).b});
  write("pattern-chooser", kPatternChooser, {Bytes().Head(61, 0, 0, 40, 20).Be16(0).Be16(0).Be16(0).b});
  write("line-chooser-menu", kLineChooser,
        {Bytes().Head(62, 0, 0, 40, 20).Be16(0).Be16(0).Be16(128).b, strings, menu(62, {"Thin", "Thick"})});
  write("menu-button-colour", kMenuButton,
        {Bytes().Head(70, 0, 0, 0, 0).Text("Colour", 32).Be16(0).Be16(0).Be32(FourCC("HCOL")).Be16(0).b});
  write("menu-button-items", kMenuButton,
        {Bytes().Head(71, 0, 0, 0, 0).Text(":128,2", 32).Be16(0).Be16(0).Be32(FourCC("TEXT")).Be16(128).b, strings,
         menu(71, {"One", "Two", "Three"})});
}

// The looks keep what they draw frames, arrows and rows with from their
// first use on: each control drawn once from a file without its resource,
// before any input, is not counted.
void WarmLooks() {
  static bool warm = false;
  if (warm) return;
  warm = true;
  for (uint8_t kind = 0; kind < kKinds; ++kind) {
    const int16_t number = FrameworkFuzzOpenResources({});
    FrameworkFuzzMust(number > 0, "the resource image did not open");
    {
      VResFile file(number);
      UseControl(kind, &file);
    }
    CloseResourceFile(number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  FrameworkFuzzUseGraphics();
  WriteSeeds();
  WarmLooks();
  FrameworkFuzzBegin(bytes, size);
  const uint8_t kind = uint8_t(bytes[0] % kKinds);
  const std::vector<std::string> parts = FrameworkFuzzParts(bytes + 1, size - 1, 3);
  std::vector<Res> list;
  for (size_t i = 0; i < parts.size(); ++i)
    list.push_back({i == 0 ? ResourceType(kind) : i == 1 ? "STR#" : "XMNU", 128, parts[i]});
  const int16_t number = FrameworkFuzzOpenResources(list);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    UseControl(kind, &file);
  }
  CloseResourceFile(number);
  FrameworkFuzzEnd();
  return 0;
}
