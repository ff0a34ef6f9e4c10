// Fuzz target: the resources of the controls that show their command's
// value, of any bytes, through the controls' harness: the control's
// resource ('XEDT', 'XDRP', 'XCCH' or 'XMBU' 128), a 'STR#' 128 (":128,n"
// titles and a drop-down's string list) and an 'XMNU' 128 (an item menu).
// Seeds are written by the code when QZ_FRAMEWORK_FUZZ_SEEDS_OUT names a
// folder (value_controls/).
#include <cstdlib>
#include <fstream>

#include "control_fuzz_harness.h"
#include "framework/views/controls/vchooser_view.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/controls/vedit_field_view.h"
#include "framework/views/controls/vmenu_button_view.h"

namespace {

// The kinds in the order of the table: the seeds' first bytes.
enum Kind : uint8_t { kEditField, kDropDown, kColorChooser, kPatternChooser, kLineChooser, kMenuButton };

template <typename Control>
VControlView* Make(VView* parent, VPort* port, VResFile* file) {
  return new Control(parent, port, file, 128, nullptr);
}

const ControlFuzzTarget kValueControls = {
    {{"XEDT", Make<VEditFieldView>, false},
     {"XDRP", Make<VDropDownView>, false},
     {"XCCH", Make<VColorChooserView>, false},
     {"XCCH", Make<VPatternChooserView>, false},
     {"XCCH", Make<VLineChooserView>, false},
     {"XMBU", Make<VMenuButtonView>, false}},
    {"STR#", "XMNU"},
    {0, 1, 2, -1, 255, 0x7FFFFFFF},
    true,
    true,
};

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
  WriteSeeds();
  for (uint8_t kind = 0; kind < kValueControls.kinds.size(); ++kind) UseControlOf(kValueControls, kind, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  return RunControlFuzz(kValueControls, WarmLooks, bytes, size);
}
