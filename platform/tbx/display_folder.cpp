#include "platform/tbx/display_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/qd/regions.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/native_menus.h"

namespace {

struct Display {
  bool running = false;
  std::string folder;
  int64_t offset = 0;  // bytes of the input file taken
  uint32_t quietSince = 0;  // ticks: the last input, or the last update seen
};

constexpr uint32_t kSettleTicks = 30;
constexpr int32_t kDragStepPixels = 4;
constexpr int32_t kDragMostSteps = 64;

Display& TheDisplay() {
  static Display display;
  return display;
}

struct KeyName {
  const char* name;
  int32_t key;
};
constexpr KeyName kKeyNames[] = {{"RETURN", win::VK_RETURN}, {"TAB", win::VK_TAB},     {"ESCAPE", win::VK_ESCAPE},
                                 {"SPACE", win::VK_SPACE},   {"BACK", win::VK_BACK},   {"LEFT", win::VK_LEFT},
                                 {"RIGHT", win::VK_RIGHT},   {"UP", win::VK_UP},       {"DOWN", win::VK_DOWN}};

int32_t VirtualKey(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return name[0];
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return name[0] - 'a' + 'A';
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    const int32_t n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12 && name.find_first_not_of("0123456789", 1) == std::string::npos) return win::VK_F1 + n - 1;
  }
  for (const KeyName& k : kKeyNames)
    if (name == k.name) return k.key;
  return 0;
}

void Inject(win::InputKind kind, int32_t x, int32_t y, int32_t key) {
  TheDisplay().quietSince = CurrentTicks();
  win::InjectInput(win::InputRecord{kind, win::POINT{x, y}, key});
}

void Hold(const std::vector<int32_t>& modifiers, bool down) {
  for (int32_t key : modifiers) Inject(down ? win::InputKind::kKeyDown : win::InputKind::kKeyUp, 0, 0, key);
}

// The modifier words at the front of the line.
std::vector<int32_t> Modifiers(std::istringstream& words, std::string* next) {
  std::vector<int32_t> held;
  while (words >> *next) {
    if (*next == "shift") held.push_back(win::VK_SHIFT);
    else if (*next == "ctrl") held.push_back(win::VK_CONTROL);
    else if (*next == "alt") held.push_back(win::VK_MENU);
    else return held;
  }
  next->clear();
  return held;
}

bool SafeShotName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

bool UpdatesPending() {
  for (WindowPtr w = FirstWindowRecord(); w != nullptr; w = w->nextWindow)
    if (w->visible && w->updateRgn != nullptr && !EmptyRegion(w->updateRgn)) return true;
  return false;
}

void Refuse(const std::string& line) {
  std::fprintf(stderr, "QZServer: display input not understood: %s\n", line.c_str());
}

// Carries out one line; false when it must wait for a later pass.
bool TakeLine(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  if (!(words >> verb)) return true;
  if (verb == "shot") {
    std::string name, extra;
    if (!(words >> name) || (words >> extra) || !SafeShotName(name)) {
      Refuse(line);
      return true;
    }
    // Taken once nothing waited to be drawn for a while since the last
    // input: what that input made the program do has been drawn.
    Display& d = TheDisplay();
    if (UpdatesPending()) d.quietSince = CurrentTicks();
    if (CurrentTicks() - d.quietSince < kSettleTicks) return false;
    const std::string path = TheDisplay().folder + "/" + name + ".png";
    const std::string partial = path + ".part";
    if (win::SaveDesktopPng(partial.c_str()) != 0 || std::rename(partial.c_str(), path.c_str()) != 0) {
      std::remove(partial.c_str());
      std::fprintf(stderr, "QZServer: display: the desktop could not be written to %s\n", path.c_str());
    }
    return true;
  }
  std::string word, extra;
  std::vector<int32_t> held = Modifiers(words, &word);
  if (verb == "key") {
    const int32_t key = word.empty() ? 0 : VirtualKey(word);
    if (key == 0 || (words >> extra)) {
      Refuse(line);
      return true;
    }
    Hold(held, true);
    Inject(win::InputKind::kKeyDown, 0, 0, key);
    Inject(win::InputKind::kKeyUp, 0, 0, key);
    Hold(held, false);
    return true;
  }
  if (verb == "click" || verb == "drag") {
    const bool right = verb == "click" && word == "right";
    if (right && !(words >> word)) word.clear();
    const int32_t button = right ? win::VK_RBUTTON : win::VK_LBUTTON;
    // Two points for a drag (press at the first, release at the second),
    // one for a click.
    int32_t points[4] = {};
    const int32_t count = verb == "drag" ? 4 : 2;
    bool read = !word.empty();
    for (int32_t i = 0; read && i < count; ++i) {
      if (i > 0 && !(words >> word)) read = false;
      char* after = nullptr;
      if (read) points[i] = int32_t(std::strtol(word.c_str(), &after, 10));
      if (read && (after == word.c_str() || *after != 0)) read = false;
    }
    if (!read || (words >> extra)) {
      Refuse(line);
      return true;
    }
    const int32_t x1 = points[0], y1 = points[1];
    const int32_t x2 = count == 4 ? points[2] : x1, y2 = count == 4 ? points[3] : y1;
    Hold(held, true);
    Inject(win::InputKind::kButtonDown, x1, y1, button);
    if (count == 4) {
      // The way between as a hand would move it: steps of a few pixels, so
      // that a tracker sees the mouse leave the press and cross what lies
      // between before the release.
      const int32_t dx = x2 - x1, dy = y2 - y1;
      const int32_t longest = std::max(std::abs(dx), std::abs(dy));
      const int32_t steps = std::clamp(longest / kDragStepPixels, 1, kDragMostSteps);
      for (int32_t i = 1; i <= steps; ++i)
        Inject(win::InputKind::kMouseMove, x1 + dx * i / steps, y1 + dy * i / steps, 0);
    }
    Inject(win::InputKind::kButtonUp, x2, y2, button);
    Hold(held, false);
    return true;
  }
  Refuse(line);
  return true;
}

void OnIdle(uint32_t) { PollDisplayFolder(); }

// --- pop-up menus ---------------------------------------------------------------

constexpr int32_t kMenuWaitMilliseconds = 30000;
constexpr int32_t kMenuPollMilliseconds = 20;

// The first whole line of the input not yet taken, with its length in the
// file; false when there is none.
bool NextInputLine(std::string* line, int64_t* length) {
  Display& d = TheDisplay();
  FILE* file = std::fopen((d.folder + "/input").c_str(), "rb");
  if (file == nullptr) return false;
  std::string text;
  if (fseeko(file, off_t(d.offset), SEEK_SET) == 0) {
    char buffer[4096];
    size_t n = 0;
    while (text.find('\n') == std::string::npos && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      text.append(buffer, n);
  }
  std::fclose(file);
  const size_t end = text.find('\n');
  if (end == std::string::npos) return false;
  *line = text.substr(0, end);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  *length = int64_t(end + 1);
  return true;
}

struct MenuItem {
  win::MENUITEMINFOA info{};
  std::string text;
};

MenuItem ReadMenuItem(win::HMENU menu, int32_t position) {
  char buffer[512] = {};
  MenuItem item;
  item.info.cbSize = sizeof item.info;
  item.info.fMask = win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU | win::MIIM_TYPE;
  item.info.dwTypeData = buffer;
  item.info.cch = sizeof buffer;
  win::GetMenuItemInfoA(menu, win::UINT(position), 1, &item.info);
  item.info.dwTypeData = nullptr;
  item.text = buffer;
  return item;
}

// The menu as the display shows it: one line an item, its position first;
// sub-menus indented under their item.
void DescribeMenu(win::HMENU menu, const std::string& indent, std::string* text) {
  const int32_t count = win::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    const MenuItem item = ReadMenuItem(menu, i);
    *text += indent + std::to_string(i + 1) + "\t";
    if (item.info.fType & win::MFT_SEPARATOR) *text += "-";
    else *text += item.text;
    if (item.info.fState & win::MFS_GRAYED) *text += "\t(off)";
    if (item.info.fState & win::MFS_CHECKED) *text += "\t(checked)";
    *text += "\n";
    if (item.info.hSubMenu) DescribeMenu(item.info.hSubMenu, indent + "\t", text);
  }
}

// The identifier of the item the positions name (1-based, through
// sub-menus); kMenuTrackCancelled when it is no item that can be chosen.
int32_t ChosenItem(win::HMENU menu, std::istringstream& positions) {
  int32_t position = 0;
  while (menu != nullptr && positions >> position) {
    if (position < 1 || position > win::GetMenuItemCount(menu)) return win::kMenuTrackCancelled;
    const MenuItem item = ReadMenuItem(menu, position - 1);
    if ((item.info.fType & win::MFT_SEPARATOR) || (item.info.fState & win::MFS_GRAYED)) break;
    if (item.info.hSubMenu == nullptr) {
      std::string extra;
      return positions >> extra ? win::kMenuTrackCancelled : int32_t(item.info.wID);
    }
    menu = item.info.hSubMenu;
  }
  return win::kMenuTrackCancelled;
}

// A pop-up menu shown on the display: written to <folder>/menu.txt, it
// waits for the line that chooses an item. Any other line closes it
// unchosen and is taken afterwards as usual; so does a wait of 30 seconds.
int32_t TrackMenuOnDisplay(win::HMENU menu, win::UINT, int32_t, int32_t, win::HWND, void*) {
  Display& d = TheDisplay();
  std::string text;
  DescribeMenu(menu, "", &text);
  const std::string path = d.folder + "/menu.txt";
  const std::string partial = path + ".part";
  if (FILE* file = std::fopen(partial.c_str(), "wb")) {
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0) std::remove(partial.c_str());
  }
  // The menu takes the release of the click that opened it, as a menu
  // tracking the mouse would: the view under it never sees the button go
  // up, and would take the next press for the end of this one.
  win::InputRecord pending;
  while (win::PeekInput(&pending) && pending.kind == win::InputKind::kButtonUp) {
    win::MSG taken;
    (void)win::TakeInputMessage(&taken);
  }
  int32_t chosen = win::kMenuTrackCancelled;
  for (int32_t waited = 0; waited < kMenuWaitMilliseconds; waited += kMenuPollMilliseconds) {
    std::string line;
    int64_t length = 0;
    if (!NextInputLine(&line, &length)) {
      usleep(kMenuPollMilliseconds * 1000);
      continue;
    }
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "choose") {
      d.offset += length;
      chosen = ChosenItem(menu, words);
      if (chosen == win::kMenuTrackCancelled) Refuse(line);
    }
    break;
  }
  std::remove(path.c_str());
  d.quietSince = CurrentTicks();
  return chosen;
}

}  // namespace

bool StartDisplayFolder(const std::string& posixFolder) {
  struct stat status;
  if (posixFolder.empty() || stat(posixFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  Display& d = TheDisplay();
  d.running = true;
  d.folder = posixFolder;
  d.offset = 0;
  win::SetInputIdleHook(&OnIdle);
  win::SetMenuTracker(&TrackMenuOnDisplay, nullptr);
  return true;
}

void StopDisplayFolder() {
  if (!TheDisplay().running) return;
  win::SetInputIdleHook(nullptr);
  win::SetMenuTracker(nullptr, nullptr);
  TheDisplay() = Display{};
}

bool DisplayFolderRunning() { return TheDisplay().running; }

void PollDisplayFolder() {
  Display& d = TheDisplay();
  if (!d.running || win::InputPending()) return;
  FILE* file = std::fopen((d.folder + "/input").c_str(), "rb");
  if (file == nullptr) return;
  std::string text;
  // A file written anew starts again from its beginning.
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && int64_t(status.st_size) < d.offset) d.offset = 0;
  if (fseeko(file, off_t(d.offset), SEEK_SET) == 0) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (1u << 20)) text.append(buffer, n);
  }
  std::fclose(file);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string verb = line.substr(0, line.find(' '));
    if (!TakeLine(line)) break;
    d.offset += int64_t(end + 1 - start);
    // One input line per pass: the program takes it before the next one.
    if (verb == "key" || verb == "click" || verb == "drag") break;
  }
}
