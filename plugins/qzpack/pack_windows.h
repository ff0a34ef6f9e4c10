// Commands on the screen and the host's windows: dragging an outline or a
// picture with the mouse, the full-screen mode of the host's frame window,
// a palette for the front window, and the open-file dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "plugins/qzpack/pack_host.h"

namespace qzpack {

// The native frame window: the front window's native window, climbing its
// parents while they are neither null nor the desktop. Null when none.
void* FindFrameWindow();

// -1 cancelled or not moved, -2 no window under the drop point, else the
// number of the process that owns the window (0 when none); the drop point
// local to that window in h and v.
int32_t DragOutline(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t* h, int16_t* v);
// The picture follows the mouse while the button is down; h and v the
// centre where it was released.
void DragPicture(Handle picture, int16_t* h, int16_t* v);
void FullScreenOn();
void FullScreenOff();
// 0, or the resource error of the load.
int32_t SetFrontPalette(int16_t id);

// The text holds the initial folder and receives the chosen path; types is
// the language's array of file types. 1 chosen, 0 not.
int32_t SelectFile(PackText* text, void* types);
// The dialog's filter for the types ("*.TEXT;*.JPEG", NUL, the same, NUL,
// NUL); an empty type ends the list and drops the filter.
std::string FileFilterFor(const std::vector<std::string>& types);

}  // namespace qzpack
