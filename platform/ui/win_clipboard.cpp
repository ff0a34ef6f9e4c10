#include "platform/ui/win_clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "platform/ui/native_windows.h"

namespace win {

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr uint32_t kEnhancedTokenBit = 0x40000000u;

struct ClipboardState {
  std::vector<std::pair<UINT, Handle>> blocks;
  std::vector<std::string> names;  // registered format 0xC000 + i
  std::map<uint32_t, std::vector<uint8_t>> metafiles;
  uint32_t nextMetafile = 1;
  uint32_t sequence = 1;
  bool open = false;
  uint32_t sequenceAtOpen = 0;
  HWND viewer = nullptr;  // the first window of the viewer chain
};

ClipboardState& WinClipboardState() {
  static ClipboardState s;
  return s;
}

std::string FoldedFormatName(const char* name) {
  std::string s(name);
  for (char& c : s) c = char(FoldAnsiCase(uint8_t(c)));
  return s;
}

// The metafile a block names, deleted with the block.
void DropClipboardBlock(UINT format, Handle data) {
  if (data && *data && format == CF_METAFILEPICT && HandleByteSize(data) >= 16) {
    DeleteMetaFile(LoadLE32(*data + 12));
  } else if (data && *data && format == CF_ENHMETAFILE && HandleByteSize(data) >= 4) {
    ForgetEnhMetafile(LoadLE32(*data));
  }
  if (data) FreeHandle(data);
}

uint32_t KeepMetafile(uint32_t size, const uint8_t* bits, uint32_t kind) {
  if (!bits || size == 0) return 0;
  ClipboardState& s = WinClipboardState();
  const uint32_t token = (s.nextMetafile++ & 0x3FFFFFFFu) | kind;
  s.metafiles[token] = std::vector<uint8_t>(bits, bits + size);
  return token;
}

uint32_t CopyMetafile(uint32_t token, uint32_t kind, uint32_t size, uint8_t* bits) {
  auto it = WinClipboardState().metafiles.find(token);
  if (token == 0 || (token & kEnhancedTokenBit) != kind || it == WinClipboardState().metafiles.end()) return 0;
  if (bits) std::memcpy(bits, it->second.data(), std::min<size_t>(size, it->second.size()));
  return uint32_t(it->second.size());
}

BOOL ForgetMetafile(uint32_t token, uint32_t kind) {
  if ((token & kEnhancedTokenBit) != kind) return 0;
  return WinClipboardState().metafiles.erase(token) ? 1 : 0;
}

}  // namespace

BOOL OpenClipboard(HWND) {
  if (WinClipboardState().open) return 0;
  WinClipboardState().open = true;
  WinClipboardState().sequenceAtOpen = WinClipboardState().sequence;
  return 1;
}

BOOL CloseClipboard() {
  const bool was = WinClipboardState().open;
  WinClipboardState().open = false;
  // The viewers learn of a change once the writer is done with it.
  const ClipboardState& now = WinClipboardState();
  if (was && now.sequence != now.sequenceAtOpen && IsWindow(now.viewer)) {
    SendMessageA(now.viewer, WM_DRAWCLIPBOARD, 0, 0);
  }
  return was ? 1 : 0;
}

BOOL EmptyClipboard() {
  ClipboardState& s = WinClipboardState();
  for (auto& b : s.blocks) DropClipboardBlock(b.first, b.second);
  s.blocks.clear();
  ++s.sequence;
  return 1;
}

Handle SetClipboardData(UINT format, Handle data) {
  if (!data || format == 0) return nullptr;
  ClipboardState& s = WinClipboardState();
  for (auto& b : s.blocks) {
    if (b.first != format) continue;
    if (b.second != data) DropClipboardBlock(b.first, b.second);
    b.second = data;
    ++s.sequence;
    return data;
  }
  s.blocks.emplace_back(format, data);
  ++s.sequence;
  return data;
}

Handle GetClipboardData(UINT format) {
  for (auto& b : WinClipboardState().blocks)
    if (b.first == format) return b.second;
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) { return GetClipboardData(format) ? 1 : 0; }

UINT EnumClipboardFormats(UINT format) {
  const auto& blocks = WinClipboardState().blocks;
  if (format == 0) return blocks.empty() ? 0 : blocks.front().first;
  for (size_t i = 0; i + 1 < blocks.size(); ++i)
    if (blocks[i].first == format) return blocks[i + 1].first;
  return 0;
}

UINT RegisterClipboardFormatA(const char* name) {
  if (!name || !*name) return 0;
  ClipboardState& s = WinClipboardState();
  const std::string key = FoldedFormatName(name);
  for (size_t i = 0; i < s.names.size(); ++i)
    if (FoldedFormatName(s.names[i].c_str()) == key) return UINT(kFirstRegistered + i);
  if (s.names.size() >= 0x3FFF) return 0;
  s.names.push_back(name);
  return UINT(kFirstRegistered + s.names.size() - 1);
}

int32_t GetClipboardFormatNameA(UINT format, char* name, int32_t size) {
  const auto& names = WinClipboardState().names;
  if (format < kFirstRegistered || format - kFirstRegistered >= names.size() || !name || size <= 0) return 0;
  const std::string& n = names[format - kFirstRegistered];
  const int32_t length = std::min<int32_t>(int32_t(n.size()), size - 1);
  std::memcpy(name, n.data(), size_t(length));
  name[length] = 0;
  return length;
}

uint32_t GetClipboardSequenceNumber() { return WinClipboardState().sequence; }

HMETAFILE SetMetaFileBitsEx(uint32_t size, const uint8_t* bits) { return KeepMetafile(size, bits, 0); }

uint32_t GetMetaFileBitsEx(HMETAFILE metafile, uint32_t size, uint8_t* bits) {
  return CopyMetafile(metafile, 0, size, bits);
}

BOOL DeleteMetaFile(HMETAFILE metafile) { return ForgetMetafile(metafile, 0); }

ClipboardEnhMetafile KeepEnhMetafileBits(uint32_t size, const uint8_t* bits) {
  if (!bits || size < 88 || LoadLE32(bits) != 1 || LoadLE32(bits + 40) != 0x464D4520u) return 0;
  return KeepMetafile(size, bits, kEnhancedTokenBit);
}

uint32_t ClipboardEnhMetafileBits(ClipboardEnhMetafile metafile, uint32_t size, uint8_t* bits) {
  return CopyMetafile(metafile, kEnhancedTokenBit, size, bits);
}

BOOL ForgetEnhMetafile(ClipboardEnhMetafile metafile) { return ForgetMetafile(metafile, kEnhancedTokenBit); }

BOOL ClipboardEnhMetafileBounds(ClipboardEnhMetafile metafile, RECT* bounds) {
  auto it = WinClipboardState().metafiles.find(metafile);
  if (!bounds || (metafile & kEnhancedTokenBit) == 0 || it == WinClipboardState().metafiles.end()) return 0;
  const uint8_t* b = it->second.data();
  *bounds = {int32_t(LoadLE32(b + 8)), int32_t(LoadLE32(b + 12)), int32_t(LoadLE32(b + 16)),
             int32_t(LoadLE32(b + 20))};
  return 1;
}

int32_t LiveMetafileCount() { return int32_t(WinClipboardState().metafiles.size()); }

HWND SetClipboardViewer(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  HWND next = WinClipboardState().viewer;
  WinClipboardState().viewer = hwnd;
  return IsWindow(next) ? next : nullptr;
}

HWND GetClipboardViewer() {
  HWND v = WinClipboardState().viewer;
  return IsWindow(v) ? v : nullptr;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
  ClipboardState& s = WinClipboardState();
  if (s.viewer == remove) {
    s.viewer = next;
    return 1;
  }
  if (IsWindow(s.viewer)) SendMessageA(s.viewer, WM_CHANGECBCHAIN, WPARAM(remove), LPARAM(next));
  return 1;
}

void ResetWinClipboard() {
  EmptyClipboard();
  WinClipboardState() = ClipboardState{};
}

}  // namespace win
