/*
 * Records each box and beep in file-level state that tests read and reset; nothing here waits for
 * a user.
 */
#include "platform/ui/message_box.h"

#include <cstdio>

namespace win {

namespace {
MessageBoxRecord lastBox;
int32_t beeps = 0;
}  // namespace

int32_t MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  // Null becomes an empty string, because a std::string cannot be assigned from a null pointer.
  lastBox.text = text ? text : "";
  lastBox.caption = caption ? caption : "";
  lastBox.type = type;
  ++lastBox.count;
  std::fprintf(stderr, "%s: %s\n", lastBox.caption.c_str(), lastBox.text.c_str());
  // The same answer for each type, MB_OKCANCEL included.
  return IDOK;
}

const MessageBoxRecord& LastMessageBox() { return lastBox; }

void ResetMessageBoxes() {
  lastBox = MessageBoxRecord{};
  beeps = 0;
}

BOOL MessageBeep(UINT) {
  ++beeps;
  return 1;
}

int32_t MessageBeepCount() { return beeps; }

}  // namespace win
