// Settings and flags of the open structure that the rest of the server asks
// for: the web server's port and auto-start (header +68, +71), the look
// preference ('Look' 128), the read-only flag, the special methods, whether
// compiled code is present, the module maps of structure objects, and the
// data segments dialog of a server without a screen.
//
// Header values are read and written in place in StructureHeader (machine
// order; the resource-file manager converts files of the other order).
// Errors: -10502 a damaged resource, 55564 no structure open, and the
// resource-file manager's codes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr ResType kLookType = FourCC("Look");
constexpr int16_t kLookId = 128;
constexpr uint8_t kLookAtOpen = 2;        // added to a structure opened without one
constexpr uint8_t kLookPlatform = 255;    // a new structure: the platform's own look
constexpr uint16_t kDefaultWebPort = 80;

// The web server's port: header +68, unsigned 16-bit (ports above 32767 are
// real ports), 0 standing for 80. SetWebPort stores the given value as is (0
// again meaning 80) and marks the header changed.
uint16_t WebPort();
OSErr SetWebPort(uint16_t port);
// Header +71: start the web server when the database opens.
bool WebAutoStart();
// Header +74: the other platform's default look is 5 rather than 1.
bool PlatformLookFlag();
// The web folder setting, 'path' -1 (a length-prefixed text of at most 255
// characters); empty when the structure has none, and on an error.
OSErr WebPathSetting(Str255 path);

// 'Look' 128 of the open structure (its first byte the look code), held while
// the structure is open; null when none is open or loaded.
extern Handle DatabaseLook;
// Loads 'Look' 128, adding it with kLookAtOpen when the structure has none.
// A resource with no byte is refused and left as it is.
OSErr LoadDatabaseLook();
// Writes 'Look' 128 = kLookPlatform into a new structure's open file.
OSErr CreateDatabaseLook(int16_t refNum);
// The look code: its byte, -1 when no look is loaded.
int16_t LookPreference();
// Forgets the loaded look (the handle stays with the resource map).
void ReleaseDatabaseLook();

// When set, forms and methods are not saved into the structure.
extern bool StructureReadOnly;

// The ids of the database's special methods; 0 or -1: none.
struct DatabaseMethodIds {
  int16_t startup;
  int16_t exit;
  int16_t connection;
  int16_t disconnection;
  // The web connection and web authentication methods (a resource of 12
  // bytes or more holds them; a shorter one has none).
  int16_t webConnection;
  int16_t webAuthentication;
};
extern DatabaseMethodIds DatabaseMethodTable;
// The structure keeps the ids in 'DMQZ' 0 (16-bit values in the order
// above; the two web ones only in a resource of 12 bytes or more). Loads them into DatabaseMethodTable: all 0 when the structure
// has none; a resource shorter than 8 bytes is damaged (-10502, table all 0).
constexpr ResType kMethodTableType = FourCC("DMQZ");
OSErr LoadDatabaseMethodTable();

// Set at open when the database runs compiled code.
extern bool CompiledDatabaseFlag;
// Whether the open database runs its compiled code, worked out once as the
// data file opens (the result also goes to CompiledDatabaseFlag): the
// structure's code state (StructureKind) 1 gives 1 and 0 gives 0; for 2 the
// opening's choice decides (the host's OpenModeSetting: 1 interpreted, 2
// compiled) and without one the structure's default, 'QZQZ' 4 (1 compiled).
uint8_t CompiledModeFlag();
// True when compiled code runs or the open structure holds compiled code.
bool IsCompiledDatabase();

// The structure's own id of a module's resource. Modules map nothing here:
// the id is answered unchanged.
int16_t ModuleResourceId(ConstStringPtr moduleName, ResType type, int16_t id);
// With no module map every structure object is visible and its source open.
bool ModuleObjectVisible(ResType type, int16_t id);
bool ModuleObjectSourceOpen(ResType type, int16_t id);

// The dialog of the data file's segments. A server without a screen has no
// one to answer it: it is cancelled (false) and nothing changes.
bool DataSegmentsDialog(int16_t unused);
