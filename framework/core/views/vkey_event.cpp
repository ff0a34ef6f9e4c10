#include "framework/core/views/vkey_event.h"

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/system/key_codes.h"
#include "platform/text/charsets.h"
#include "platform/text/script_system.h"

namespace {

// Ctrl+Backspace arrives as delete (127) on the Backspace key (0x33).
constexpr intptr_t kControlBackspace = 0x337F;
constexpr intptr_t kBackspace = 0x3308;

// Framework key codes of the keypad digits.
constexpr uint16_t kKeypadZero = 128;
constexpr uint16_t kKeypadNine = 137;

char16_t UnicodeOfNative(const uint8_t* native, int32_t count) {
  char16_t units[VKeyEvent::kMaxPendingBytes] = {};
  if (gTextConverter) {
    const uint8_t* source = native;
    char16_t* destination = units;
    gTextConverter->ToUnicodeFromAnsi(source, destination, units + VKeyEvent::kMaxPendingBytes, count);
    return units[0];
  }
  return AnsiToUnicode(native[0]);
}

void AppendKeyListString(VString* out, int16_t index) {
  if (!gHostResFile) return;
  VStr<255> text;
  gHostResFile->GetIndString(&text, kKeyNameList, index);
  out->AppendString(&text);
}

}  // namespace

uint16_t FrameworkKeyOfVirtualKey(int32_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return uint16_t(vk);
  if (vk >= 96 && vk <= 105) return uint16_t(kKeypadZero + vk - 96);  // keypad digits
  if (vk >= 112 && vk <= 123) return uint16_t(158 + vk - 112);        // F1 to F12
  switch (vk) {
    case 3: return 156;
    case 8: return 149;
    case 9: return 9;
    case 12: case 46: return 150;
    case 13: return 13;
    case 16: case 160: case 161: return 148;
    case 17: case 162: case 163: return 146;
    case 19: return 157;
    case 27: return 153;
    case 32: return 32;
    case 33: return 140;
    case 34: return 141;
    case 35: return 139;
    case 36: return 138;
    case 37: return 142;
    case 38: return 144;
    case 39: return 143;
    case 40: return 145;
    case 42: return 155;
    case 43: return 152;
    case 45: return 151;
    case 47: return 154;
    case 106: return 42;
    case 107: return 43;
    case 109: return 45;
    case 110: return 46;
    case 111: return 47;
    default: return 0;
  }
}

VKeyEvent::VKeyEvent(char16_t character, uint16_t keyCode, uint8_t command, uint8_t option,
                     uint8_t shift)
    : character_(character), keyCode_(keyCode) {
  SetCommandKey(command & 1);
  SetOptionKey(option & 1);
  SetShiftKey(shift & 1);
}

VKeyEvent::VKeyEvent(char16_t character, uint16_t keyCode, uint16_t toolboxModifiers)
    : character_(character), keyCode_(keyCode) {
  SetToolboxModifiers(toolboxModifiers);
}

VKeyEvent::VKeyEvent(const EventRecord& record) { SetFromEventRecord(record); }

void VKeyEvent::SetToolboxModifiers(uint16_t toolboxModifiers) {
  modifiers_ &= uint8_t(~kKeyModifierBits);
  SetCommandKey(toolboxModifiers & kCommandKey);
  SetOptionKey(toolboxModifiers & kOptionKey);
  SetShiftKey(toolboxModifiers & kShiftKey);
}

void VKeyEvent::SetSignificant(bool command, bool option, bool shift) {
  SetBit(kKeyCommandSignificant, command);
  SetBit(kKeyOptionSignificant, option);
  SetBit(kKeyShiftSignificant, shift);
}

void VKeyEvent::ClearKey() {
  character_ = 0;
  keyCode_ = 0;
  modifiers_ &= uint8_t(~kKeyModifierBits);
  hasRecord_ = 0;
}

bool VKeyEvent::SetFromEventRecord(const EventRecord& given) {
  EventRecord record = given;
  if ((record.message & 0xFFFF) == kControlBackspace) {
    record.message = (record.message & ~intptr_t(0xFFFF)) | kBackspace;
    record.modifiers |= kCommandKey;
  }
  const uint8_t byte = uint8_t(record.message & 0xFF);
  if (pending_[0] >= kMaxPendingBytes) pending_[0] = 0;
  pending_[++pending_[0]] = byte;
  if (ByteKindInScript(pending_ + 1, pending_[0] - 1, kSystemScript) == kByteFirst) {
    // Where the second byte of a character must come, a lead byte means the
    // first was none: it is dropped and this one waits alone. So no run of
    // lead bytes grows the pending bytes past two.
    if (pending_[0] == kMaxPendingBytes) {
      pending_[1] = byte;
      pending_[0] = 1;
    }
    pendingRecord_ = record;
    ClearKey();
    return false;
  }
  uint8_t native[kMaxPendingBytes];
  const int32_t count = pending_[0];
  TextToNative(pending_ + 1, native, count);
  character_ = UnicodeOfNative(native, count);
  pending_[0] = 0;
  if (character_ < 32) character_ = 0;
  keyCode_ = MacKeyToFrameworkKey(uint16_t((record.message >> 8) & 0xFF));
  SetToolboxModifiers(record.modifiers);
  record_ = record;
  hasRecord_ = 1;
  return true;
}

bool VKeyEvent::GetEventRecord(EventRecord* out) const {
  if (!hasRecord_) return false;
  if (out) *out = record_;
  return true;
}

uint8_t VKeyEvent::GetMacChar() const {
  if (hasRecord_) return uint8_t(record_.message & 0xFF);
  VStr<8> text;
  text.AppendUniChar(character_);
  uint8_t bytes[10] = {};
  text.GetPString(bytes, 8, 0);
  return bytes[0] ? bytes[1] : 0;
}

bool VKeyEvent::Matches(const VKeyEvent& other) const {
  const uint8_t f = modifiers_, g = other.modifiers_;
  const uint8_t significant = uint8_t(f | g);
  if ((significant & kKeyCommandSignificant) && ((f ^ g) & kKeyCommandDown)) return false;
  if ((significant & kKeyOptionSignificant) && ((f ^ g) & kKeyOptionDown)) return false;
  if ((significant & kKeyShiftSignificant) && ((f ^ g) & kKeyShiftDown)) return false;
  return keyCode_ == other.keyCode_;
}

VShortcut::VShortcut(int32_t command, uint16_t keyCode, bool commandKey, bool optionKey,
                     bool shiftKey, bool toggle)
    : VKeyEvent(0, keyCode, uint8_t(commandKey), uint8_t(optionKey), uint8_t(shiftKey)),
      command_(command),
      toggle_(toggle) {}

int16_t VShortcut::GetKeyNameIndex() const { return FrameworkKeyNameIndex(GetKeyCode()); }

void VShortcut::GetKeyName(VString* out) const {
  if (!out) return;
  out->Empty(false);
  AppendKeyName(out);
}

void VShortcut::AppendKeyName(VString* out) const {
  if (const int16_t index = GetKeyNameIndex()) {
    AppendKeyListString(out, index);
    return;
  }
  uint16_t code = GetKeyCode();
  if (code >= kKeypadZero && code <= kKeypadNine) code = uint16_t('0' + code - kKeypadZero);
  out->AppendMacChar(uint8_t(code));
}

void VShortcut::GetText(VString* out) const {
  if (!out) return;
  out->Empty(false);
  bool before = false;
  if (IsCommandKey()) {
    AppendKeyListString(out, 2);
    before = true;
  }
  if (IsOptionKey()) {
    if (before) out->AppendMacChar('+');
    AppendKeyListString(out, 3);
    before = true;
  }
  if (IsShiftKey()) {
    if (before) out->AppendMacChar('+');
    AppendKeyListString(out, 4);
    out->AppendMacChar('+');
  } else if (before) {
    out->AppendMacChar('+');
  }
  AppendKeyName(out);
}
