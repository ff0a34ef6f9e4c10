// Small native routines shared by the framework's windows, controls, menu
// bars and the plug-in loader: 32-bit window values, the menu bar's height,
// the standard 256-colour palette, and the file inside a folder given by
// alias.
#pragma once

#include <cstdint>

#include "platform/fs/file_locations.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/native_types.h"

// Each setter answers the previous value.
int32_t GetWindowId(win::HWND window);
int32_t SetWindowId(win::HWND window, int32_t value);
intptr_t GetWindowUserData(win::HWND window);
intptr_t SetWindowUserData(win::HWND window, intptr_t value);
// Subclassing: the caller keeps the previous procedure and calls it for the
// messages it does not handle.
intptr_t GetWindowProc(win::HWND window);
intptr_t SetWindowProc(win::HWND window, intptr_t procedure);

// The height of the window's menu bar; 0 when it has none (the layer's
// windows carry no native menu bar).
int32_t MenuBarHeight(win::HWND window);

// The stock default palette's entries followed by a 6 x 6 x 6 colour cube
// (components 0, 51, ... 255; red outermost, blue innermost). The caller
// owns the palette; null without memory.
win::HPALETTE CreateStandardPalette();

// The first usable entry of a folder given by its file location (an alias
// chain to a folder is followed): the first alias, or the first entry that
// is not invisible (the hidden flag or a name starting with a dot), itself
// resolved. False, with the output untouched, when the input is no folder,
// nothing usable is found, or the entry resolves to a folder.
bool ResolveFolderAlias(const FileSpec* folder, FileSpec* file);
