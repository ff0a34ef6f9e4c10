// The view-layer services that the framework core calls before the views
// exist: the current look and the file and folder choosers. They answer as
// the views would with nothing on screen: no look, and every chooser
// cancelled. The views replace this file when they arrive.
#pragma once

#include <cstdint>

class VFileDialogDesc;
class VFileSystemItem;
class VFolder;
class VString;

// The appearance object: its standard colours and its element drawing.
class VLook {
 public:
  virtual ~VLook() = default;
  virtual int32_t GetStandardColor(int16_t index) = 0;
  virtual int32_t DrawElement(void* deviceContext, int16_t element, const char* text,
                              const void* rect, uint8_t* flagA, uint8_t* flagB) = 0;
};

// A key shortcut: a command and the key (character and flag byte) that
// gives it. The four flags of the constructor are bits 7, 6, 5 and 4 of the
// flag byte; bits 0-2 hold the modifier bits.
class VKeyShortcut {
 public:
  VKeyShortcut(int32_t command, uint8_t character, bool flag7, bool flag6, bool flag5, bool flag4);
  virtual ~VKeyShortcut() = default;

  int32_t GetCommand() const { return command_; }
  uint8_t GetCharacter() const { return character_; }
  uint8_t GetFlags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }

 private:
  int32_t command_;
  uint8_t character_;
  uint8_t flags_;
};

// Null: no look is ever chosen without the views.
VLook* GetCurrentLook();

// The open dialog built from a description; the chosen item (the caller's)
// or null when cancelled.
VFileSystemItem* ChooseFileDialog(VFileDialogDesc* description);
// The hook procedure of the system's file dialogs (the type menu and the
// custom part); it reports nothing without the views.
intptr_t FileDialogHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The folder picker with a prompt; null when cancelled.
VFolder* ChooseFolderDialog(const VString* prompt);
