#include "platform/ui/window_icons.h"

#include <deque>
#include <mutex>
#include <string>

namespace win {

namespace {

struct IconResourceEntry {
  HINSTANCE instance;
  uint16_t number;   // 0 when named
  std::string name;
};

// Entries never move (a deque grows at its end), so their addresses serve
// as the handles.
std::deque<IconResourceEntry>& IconResourceEntries() {
  static std::deque<IconResourceEntry> entries;
  return entries;
}

std::mutex& IconResourceLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, const char* name) {
  if (!name) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(name);
  const bool numbered = raw <= 0xFFFF;
  const uint16_t number = numbered ? uint16_t(raw) : 0;
  const std::string text = numbered ? std::string() : std::string(name);
  std::lock_guard<std::mutex> hold(IconResourceLock());
  for (IconResourceEntry& e : IconResourceEntries()) {
    if (e.instance == instance && e.number == number && e.name == text) return &e;
  }
  IconResourceEntries().push_back(IconResourceEntry{instance, number, text});
  return &IconResourceEntries().back();
}

}  // namespace win
