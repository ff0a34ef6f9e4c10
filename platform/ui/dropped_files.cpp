/*
 * Keeps the dropped paths in one table, keyed by handle. A drop is stored first and then announced
 * by a posted message; the receiver reads the paths by index and ends with DragFinish, which
 * removes the entry. A drop that is not finished stays in the table.
 */
#include "platform/ui/dropped_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace win {
namespace {

struct DropState {
  std::map<HDROP, std::vector<std::string>> drops;
  // Starts at 1 because 0 is the answer for no drop.
  HDROP next = 1;
};

DropState& Drops() {
  static DropState s;
  return s;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  const intptr_t ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  SetWindowLongA(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~intptr_t(WS_EX_ACCEPTFILES)));
}

HDROP DropFilesOnWindow(HWND hwnd, const char* const* paths, int32_t count) {
  if (!IsWindow(hwnd) || !(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) || !paths ||
      count <= 0) {
    return 0;
  }
  DropState& s = Drops();
  const HDROP drop = s.next++;
  std::vector<std::string>& files = s.drops[drop];
  // A null path is kept as an empty string, so indexes still match the caller's array.
  for (int32_t i = 0; i < count; ++i) files.emplace_back(paths[i] ? paths[i] : "");
  // Without its message the window would not learn the handle and could not finish the drop, so
  // the entry goes at once.
  if (!PostMessageA(hwnd, WM_DROPFILES, WPARAM(drop), 0)) {
    s.drops.erase(drop);
    return 0;
  }
  return drop;
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  auto it = Drops().drops.find(drop);
  if (it == Drops().drops.end()) return 0;
  const std::vector<std::string>& files = it->second;
  if (index == 0xFFFFFFFFu) return UINT(files.size());
  if (index >= files.size()) return 0;
  const std::string& path = files[index];
  if (buffer && size > 0) {
    // With size 5, a 12-character path gives 4 characters and the null, yet the answer is 12.
    const size_t n = std::min(path.size(), size_t(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
  }
  return UINT(path.size());
}

void DragFinish(HDROP drop) { Drops().drops.erase(drop); }

int32_t LiveDropCount() { return int32_t(Drops().drops.size()); }

}  // namespace win
