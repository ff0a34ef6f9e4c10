// What the framework's fuzz targets share: one world for the process (a
// sandbox with the virtual printers, the framework's memory, the text
// converter, a host on which the driver opens, a memory budget of 64 MiB
// beyond what the world holds) and a check of what each
// input left behind: framework memory, handles and fixed blocks back where
// they were before it. A broken check leaves the input in the file
// QZ_FRAMEWORK_FUZZ_FAILED_OUT names and aborts (and every input goes to
// that name + ".current" first, for a crash to leave it behind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/views/frames/vview.h"

class FakeHost;
class VView;
struct Res;
struct TextEditRecord;

// Sets the world up on the first call; then notes what is in use.
void FrameworkFuzzBegin(const uint8_t* bytes, size_t size);
// Aborts when memory or handles are not back where FrameworkFuzzBegin found
// them.
void FrameworkFuzzEnd();
// Aborts with the message unless ok.
void FrameworkFuzzMust(bool ok, const char* what);

// A resource file served from memory for the command tables: the input is
// a series of resources, each a name (a length byte and its bytes), a
// 16-bit little-endian size and that many bytes (cut to what is there).
// The first is 'XCOM' 128; later ones are 'XCOM' 129, 130, ... by their
// names, the members of the groups titled so; a "STR#" 9100 of a few titles
// comes with them. Answers the file's number, -1 when it could not open.
int16_t FrameworkFuzzOpenCommandFile(const uint8_t* bytes, size_t size);
void FrameworkFuzzCloseCommandFile(int16_t file);

// The input cut into parts, each a 16-bit little-endian size and that many
// bytes (cut to what is there); at most `most` parts.
std::vector<std::string> FrameworkFuzzParts(const uint8_t* bytes, size_t size, size_t most);
// A resource file served from memory with the resources listed, swapped on
// loading as the framework's files are (stored big-endian). Answers the
// file's number, -1 when it could not open; one such file at a time.
int16_t FrameworkFuzzOpenResources(const std::vector<Res>& list);

// Starts the graphics (looks, screen), the system object and its font
// lists for the rest of the process; from then on FrameworkFuzzEnd also
// checks GDI objects and native menus.
void FrameworkFuzzUseGraphics();
// The recording host the world installs (gHostEntry): targets add answers.
FakeHost& FrameworkFuzzHost();

// Starts the layer's toolbox and a window with a root view over it (the
// frames' root: it answers the window record and native window and lends
// buffered ports, as a framework window does) for the rest of the process; answers the root.
// Implies FrameworkFuzzUseGraphics.
VView* FrameworkFuzzUseWindow();

// Aborts unless the record holds together: 0 <= start <= end <= length <=
// the most a record holds, the text handle as long as the length, line
// starts increasing from 0 to the length, runs from 0 in increasing order
// inside the text, each naming an entry of the style table.
void FrameworkFuzzCheckTextRecord(const TextEditRecord* te);

// The top of a tree of controls or bars: answers every command number with
// a command of its own, made on request and deleted with the panel.
class FuzzCommandPanel : public VView {
 public:
  FuzzCommandPanel();
  ~FuzzCommandPanel() override;
  VCommand* GetAttachedObject(int32_t id) override;

 private:
  std::map<int32_t, VCommand*> commands_;
};
