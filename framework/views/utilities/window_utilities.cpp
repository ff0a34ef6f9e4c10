/*
 * Wraps per-window 32-bit values, builds a 256-colour palette and finds the file a folder stands
 * for. The window accessors go straight to the system and keep no state here. The folder search
 * first resolves its input and checks that it is a folder, then walks the catalogue by index,
 * using the two local helpers to judge entries.
 */
#include "framework/views/utilities/window_utilities.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/catalog.h"
#include "platform/fs/file_meta.h"
#include "platform/ui/native_windows.h"

int32_t GetWindowId(win::HWND window) { return int32_t(win::GetWindowLongA(window, win::GWL_ID)); }
int32_t SetWindowId(win::HWND window, int32_t value) { return int32_t(win::SetWindowLongA(window, win::GWL_ID, value)); }
intptr_t GetWindowUserData(win::HWND window) { return win::GetWindowLongA(window, win::GWL_USERDATA); }
intptr_t SetWindowUserData(win::HWND window, intptr_t value) { return win::SetWindowLongA(window, win::GWL_USERDATA, value); }
intptr_t GetWindowProc(win::HWND window) { return win::GetWindowLongA(window, win::GWL_WNDPROC); }
intptr_t SetWindowProc(win::HWND window, intptr_t procedure) { return win::SetWindowLongA(window, win::GWL_WNDPROC, procedure); }

int32_t MenuBarHeight(win::HWND window) {
  (void)window;
  return 0;
}

win::HPALETTE CreateStandardPalette() {
  auto* stock = static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE));
  // With a null buffer the call only counts. For n = 20 the block is 952 bytes and the finished
  // palette has 20 + 216 = 236 entries.
  const uint32_t n = win::GetPaletteEntries(stock, 0, 0, nullptr);
  // A LOGPALETTE of n + 216 entries (the block holds 4 x n + 872 bytes).
  std::vector<uint8_t> block(4 * n + 872, 0);
  auto* palette = reinterpret_cast<win::LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  win::GetPaletteEntries(stock, 0, n, palette->palPalEntry);
  uint32_t at = n;
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t g = 0; g < 6; ++g)
      for (int32_t b = 0; b < 6; ++b)
        palette->palPalEntry[at++] = win::PALETTEENTRY{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0};
  palette->palNumEntries = uint16_t(at);
  return win::CreatePalette(palette);
}

namespace {

// Index 0 looks the entry up by name inside block.folderId; on success that same field is read
// back as the folder's own id. The id is left unset on failure.
bool IsFolder(const FileSpec& spec, int32_t* id) {
  CatInfoBlock block{};
  Str63 name;
  std::memcpy(name, spec.name, sizeof name);
  block.name = name;
  block.volume = spec.volume;
  block.folderId = spec.folderId;
  block.index = 0;
  if (PBGetCatInfo(&block) != 0 || !(block.attributes & kCatFolder)) return false;
  if (id) *id = block.folderId;
  return true;
}

// Names are length-prefixed, so the first character is at index 1. An entry without a native path
// counts as visible.
bool IsInvisible(const FileSpec& spec) {
  if (spec.name[0] > 0 && spec.name[1] == '.') return true;
  std::string path;
  return NativePathOfSpec(&spec, &path) == 0 && GetHiddenFlag(path);
}

}  // namespace

bool ResolveFolderAlias(const FileSpec* folder, FileSpec* file) {
  if (!folder || !file) return false;
  FileSpec spec = *folder;
  bool wasAlias = false;
  int32_t folderId = 0;
  if (ResolveAliasFile(&spec, &wasAlias) != 0 || !IsFolder(spec, &folderId)) return false;
  // The scan normally ends when the catalogue call fails past the last entry.
  for (int16_t index = 1; index > 0; ++index) {
    Str63 name{};
    CatInfoBlock block{};
    block.name = name;
    block.volume = spec.volume;
    block.folderId = folderId;
    block.index = index;
    if (PBGetCatInfo(&block) != 0) return false;
    FileSpec entry{};
    if (MakeFileSpec(spec.volume, folderId, name, &entry) != 0) continue;
    FileSpec resolved = entry;
    bool isAlias = false;
    const OSErr resolveError = ResolveAliasFile(&resolved, &isAlias);
    // Aliases skip this test, so a hidden alias can still be chosen.
    if (!isAlias && IsInvisible(entry)) continue;
    // The first candidate decides: a broken alias or a folder ends the search, and later entries
    // are not tried.
    if (resolveError != 0 || IsFolder(resolved, nullptr)) return false;
    *file = resolved;
    return true;
  }
  return false;
}
