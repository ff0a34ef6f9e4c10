// The outside password module: a library "PassCode.so" looked for in the
// program's folder, then in the structure's, with one entry point
// extern "C" int16_t PassMain(PassModuleBlock*). While it is in use it answers
// who the current user is, group membership and privilege, and requests of
// clients (selectors below).
//
// A structure bound to a module keeps the module's 16-bit identity in its
// 'PWxx' 0 resource; a module that is missing, does not load, lacks PassMain
// or reports another identity makes LoadPasswordModule answer 55600.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The block handed to PassMain (pointer fields widened).
struct PassModuleBlock {
  int16_t selector;
  int16_t first;     // in or out, by selector
  int16_t second;    // in or out, by selector
  int16_t identity;  // out of selector 1
  void* buffer;      // in or out buffer
  void* out;         // out pointer
};
using PassMainEntry = int16_t (*)(PassModuleBlock* block);

enum PassSelector : int16_t {
  kPassOpen = 1,
  kPassClose = 2,
  kPassCurrentUser = 3,
  kPassUserInGroup = 4,
  kPassEntryCount = 5,
  kPassEntry = 6,
  kPassPrivileged = 7,
  kPassClientRequest = 8,
  kPassReleaseReply = 9,
};

constexpr ResType kPasswordModuleType = FourCC("PWxx");
constexpr OSErr kPasswordModuleRefused = OSErr(55600 - 65536);
constexpr char kPasswordModuleFile[] = "PassCode.so";

// 1 while the module answers.
extern uint8_t passwordModuleInUse;

// Looks for the module and binds it (see above). newStructure: the structure
// has no identity yet and its folder is not searched.
OSErr LoadPasswordModule(uint8_t newStructure);
// The same with the module's Windows path given (null: no module found).
OSErr BindPasswordModule(const char* path, uint8_t newStructure);
void ClosePasswordModule();

// The module's calls; each answers the module's result (0 success).
int16_t CallPassModule(PassModuleBlock* block);
int16_t PassModuleCurrentUser();
bool PassModuleUserInGroup(int16_t group);
int16_t PassModuleEntryCount();
// name: 256 bytes, length-prefixed.
int16_t PassModuleEntry(int16_t index, StringPtr name, int16_t* number);
bool PassModuleIsPrivileged(int16_t user);
