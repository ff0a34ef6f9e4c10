// VKeyEvent: one key press as the frames receive it: the character typed (a
// UTF-16 code unit; 0 for keys that type nothing and for control characters),
// the framework key code (key_codes.h: characters are themselves, keypad
// digits 128-137, navigation and editing keys 138-157, F1-F12 158-169), and
// the modifier byte below. An owner (a window, an area) keeps one event and
// feeds it every key record, so that a double-byte character can arrive in
// two records: the first byte waits as pending until the second comes.
//
// VShortcut (also called VKeyShortcut): a key event bound to a command, with
// the modifiers that must match marked significant; the areas read lists of
// them from 'XKEY' resources (key_shortcuts.h) and run the command of the
// first one that matches a key.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/tbx/events.h"

class VString;

// The modifier byte. Bits 6 and 7 belong to no setter and keep their value.
constexpr uint8_t kKeyCommandDown = 0x01;
constexpr uint8_t kKeyCommandSignificant = 0x02;
constexpr uint8_t kKeyOptionDown = 0x04;
constexpr uint8_t kKeyOptionSignificant = 0x08;
constexpr uint8_t kKeyShiftDown = 0x10;
constexpr uint8_t kKeyShiftSignificant = 0x20;
constexpr uint8_t kKeyModifierBits = 0x3F;

class VKeyEvent : public VObject {
 public:
  // At most this many bytes wait for the rest of a character.
  static constexpr int32_t kMaxPendingBytes = 2;

  VKeyEvent() = default;
  // Each flag from bit 0 of its argument.
  VKeyEvent(char16_t character, uint16_t keyCode, uint8_t command, uint8_t option, uint8_t shift);
  // Command from bit 8 of the toolbox modifiers, option from bit 11, shift
  // from bit 9.
  VKeyEvent(char16_t character, uint16_t keyCode, uint16_t toolboxModifiers);
  explicit VKeyEvent(const EventRecord& record);
  ~VKeyEvent() override = default;

  // True when the record completes a character or a key; false while the
  // first byte of a double-byte character waits (the event is then empty).
  virtual bool SetFromEventRecord(const EventRecord& record);
  // The character in the program's (Mac) character set: the byte the layer
  // delivered when there is a record.
  virtual uint8_t GetMacChar() const;
  virtual bool HasRecord() const { return hasRecord_ != 0; }

  // False when there is no record.
  bool GetEventRecord(EventRecord* out) const;

  char16_t GetCharacter() const { return character_; }
  uint16_t GetKeyCode() const { return keyCode_; }
  uint8_t GetModifiers() const { return modifiers_; }
  bool IsCommandKey() const { return (modifiers_ & kKeyCommandDown) != 0; }
  bool IsOptionKey() const { return (modifiers_ & kKeyOptionDown) != 0; }
  bool IsShiftKey() const { return (modifiers_ & kKeyShiftDown) != 0; }
  void SetCharacter(char16_t character) { character_ = character; }
  void SetKeyCode(uint16_t keyCode) { keyCode_ = keyCode; }
  void SetCommandKey(bool flag) { SetBit(kKeyCommandDown, flag); }
  void SetOptionKey(bool flag) { SetBit(kKeyOptionDown, flag); }
  void SetShiftKey(bool flag) { SetBit(kKeyShiftDown, flag); }
  // Which modifiers a match compares.
  void SetSignificant(bool command, bool option, bool shift);

  // Same key code, and the same state of every modifier that either side
  // marks significant; characters are not compared.
  bool Matches(const VKeyEvent& other) const;
  bool DiffersFrom(const VKeyEvent& other) const { return !Matches(other); }

  // Bytes waiting for the rest of a character (0 to 2).
  int32_t GetPendingCount() const { return pending_[0]; }

 protected:
  void SetBit(uint8_t bit, bool flag) { modifiers_ = uint8_t(flag ? modifiers_ | bit : modifiers_ & ~bit); }
  // Modifier bits 0 to 5 from toolbox modifiers; 6 and 7 stay.
  void SetToolboxModifiers(uint16_t toolboxModifiers);

 private:
  void ClearKey();

  EventRecord record_{};
  uint8_t hasRecord_ = 0;
  EventRecord pendingRecord_{};
  uint8_t pending_[5] = {};  // a length byte and the bytes
  char16_t character_ = 0;
  uint16_t keyCode_ = 0;
  uint8_t modifiers_ = 0;
};

class VShortcut : public VKeyEvent {
 public:
  // Character 0, no significant modifiers.
  VShortcut(int32_t command, uint16_t keyCode, bool commandKey, bool optionKey, bool shiftKey,
            bool toggle);
  ~VShortcut() override = default;

  // Modifier names and the key name joined by "+", from 'STR#' 9000 of the
  // framework's resource file: "Ctrl+Shift+A".
  virtual void GetText(VString* out) const;

  int32_t GetCommand() const { return command_; }
  void SetCommand(int32_t command) { command_ = command; }
  // Set: running the shortcut flips its command's value between 0 and 1.
  bool IsToggle() const { return toggle_ != 0; }
  void SetToggle(bool flag) { toggle_ = flag; }
  bool SameCommand(const VShortcut& other) const { return command_ == other.command_; }
  // Index of the key's name in 'STR#' 9000; 0 when it has none.
  int16_t GetKeyNameIndex() const;
  // The name from the list, else the key code as one character (keypad
  // digits as the digits).
  void GetKeyName(VString* out) const;

 private:
  void AppendKeyName(VString* out) const;

  int32_t command_;
  uint8_t toggle_;
};

using VKeyShortcut = VShortcut;

// The framework key code of a Windows virtual key (the same codes as the
// toolbox keys give); 0 for a key the table does not name.
uint16_t FrameworkKeyOfVirtualKey(int32_t virtualKey);

// 'STR#' 9000 of the framework's resource file: 2 to 4 the command, option
// and shift modifiers' names, then the key names (key_codes.h).
constexpr int16_t kKeyNameList = 9000;
