// Filora's selection dialogs: open file, new file, folder, volume and
// multiple files, over the layer's common dialogs. The dialogs share one
// position (60, 60 at first; a command giving both coordinates non-zero
// moves it for this and later dialogs) and a button text of at most 14
// characters (a longer one leaves the dialog's own caption).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace filora {

struct DialogPosition {
  int32_t x;
  int32_t y;
};
// Where the next dialog opens, and the button text it shows.
DialogPosition NextDialogPosition();
std::string NextButtonText();
void ResetDialogs();  // tests: back to (60, 60)

// The filter of a file-types string (Windows texts, pairs ended by a zero).
std::string BuildFilter(ConstStringPtr types);

// Each answers the chosen path in the Windows set, empty when cancelled.
// x and y 0 keep the stored position; the button text is a PString or null.
std::string SelectFile(ConstStringPtr title, ConstStringPtr types, int16_t x, int16_t y, ConstStringPtr button);
std::string SelectNewFile(ConstStringPtr title, ConstStringPtr defaultName, int16_t x, int16_t y);
// The folder with a final backslash.
std::string SelectFolder(ConstStringPtr title, int16_t x, int16_t y, ConstStringPtr button);
// Drive letter and colon.
std::string SelectVolume(ConstStringPtr title, int16_t x, int16_t y);
// The chosen files in list order; empty when cancelled.
std::vector<std::string> SelectFiles(ConstStringPtr title, ConstStringPtr types, int16_t x, int16_t y);

}  // namespace filora
