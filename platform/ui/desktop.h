// The virtual desktop as one picture: the visible top-level windows' surfaces
// composed back to front over a grey background, and written as PNG.
#pragma once

#include "platform/base/types.h"
#include "platform/gfx/surface.h"

namespace win {

OSErr ComposeDesktop(gfx::Surface* out);
// A native (POSIX) path.
OSErr SaveDesktopPng(const char* path);

}  // namespace win
