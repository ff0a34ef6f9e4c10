// Where methods live in the structure file: the project method list ('TPQZ'
// 0) and the code of each method or form ('CCQZ' of the method's id).
//
// 'TPQZ' 0: 44-byte entries, one per project method (numbered from 1):
//   +0 name (PString of at most 31 characters, 32 bytes), +32 i16 method id,
//   +34 32-bit slot kept 0 on file, +38 i16 access group (0 = everybody),
//   +40 attribute byte (0x02 web service, 0x04 in the WSDL, 0x08 refused to
//   method URLs), +41 3 bytes kept 0.
// 'CCQZ' id: an 8-byte head, an i16 block count (its absolute value is used),
// then per block an i16 length n (the block's used token bytes + 18) and the
// n bytes of a token stream (token.h).
//
// Both are read through the resource-file manager, which hands them over in
// machine order (a big-endian file's are converted by type on the way,
// 'CCQZ' blocks through SwapTokenStream). What comes in is checked before it
// is used: a list whose size is not a whole number of entries or whose names
// are too long is refused with -10502 (damaged structure); a code resource
// whose blocks run past its end, are shorter than a token stream's head and
// end, or hold a token that cannot be read is refused with -1, keeping
// nothing. The method table that LoadFormCCQZ answers belongs to the caller
// (free it with MemDisposeHandleList and the count).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/types.h"

constexpr ResType kMethodListType = FourCC("TPQZ");
constexpr ResType kMethodCodeType = FourCC("CCQZ");
constexpr int32_t kMethodEntrySize = 44;
constexpr int32_t kMethodCodeHeadSize = 8;
constexpr OSErr kMethodCodeDamaged = -1;

constexpr uint8_t kMethodWebService = 0x02;
constexpr uint8_t kMethodInWsdl = 0x04;
constexpr uint8_t kMethodNoWebUrl = 0x08;

// One entry of a method list, decoded.
struct MethodEntry {
  uint8_t name[32];
  int16_t id;
  int16_t accessGroup;
  uint8_t attributes;
};

// The open structure's project methods: the 'TPQZ' 0 handle (the resource
// manager's) and its entry count; null and 0 when none is loaded.
extern Handle ProjectMethods;
extern int16_t ProjectMethodCount;

// Reads 'TPQZ' 0 from the structure file (none: an empty list, 0) and makes
// it the project method list. 0, -10502 or the manager's error; on an error
// the list is left empty.
OSErr LoadProjectMethods();
// Makes a method-list handle (machine order) the project method list after
// checking it; -10502 when it is damaged (the list is then left empty).
OSErr UseProjectMethodList(Handle list);
// Rebuilds the sorted name index of the project method list.
void ReloadProcessList(int16_t flag);
void ForgetProjectMethods();
// Changes whenever the project method list is set, rebuilt or forgotten:
// what is kept from a look-up in it is good while this stays put.
uint64_t MethodListGeneration();

// Entry `number` (from 1) of a list; false outside it.
bool GetMethodEntry(Handle methods, int16_t number, MethodEntry* entry);
// The code id of entry `number` alone, as GetMethodEntry reads it (the
// call path reads nothing else); false outside the list.
bool MethodEntryId(Handle methods, int16_t number, int16_t* id);
// The number of the method of that name, 0 when none. exact: names compare
// equal (case and diacritics aside); otherwise as patterns ("@").
// On the project method list the sorted index is searched by halves.
int16_t FindMethodByName(Handle methods, int16_t count, ConstStringPtr name, int16_t exact);
int16_t FindMethodById(Handle methods, int16_t id);

// The code blocks of method or form `id`: a handle of Handles, one token
// stream per block, with their count and the 8-byte head (head may be null).
// Null with count 0 for id 0 or a missing resource (LastOSError holds the
// manager's error), null with LastOSError -1 for damaged code. From the
// structure file while one is open, else from the program's own resources.
Handle LoadFormCCQZ(int16_t id, int16_t* count, uint8_t* head);
// The blocks of code bytes held in `code` (machine order, the layout of a
// 'CCQZ' resource) split as LoadFormCCQZ splits them: a handle of Handles,
// or null with LastOSError -1 (damaged, nothing kept) or -108.
Handle SplitFormCCQZ(Handle code, int16_t* count, uint8_t* head);
// The debugger learns of every structure method table loaded (its id and
// the table), so that its breakpoints can mark their statements. Null
// removes the hook.
using MethodCodeLoadedHook = void (*)(int16_t id, Handle statements);
// test seam; default: none: no debugger hears of loaded methods.
void InstallMethodCodeLoadedHook(MethodCodeLoadedHook hook);

// A called method's code kept between calls: the table of method `id` as
// LoadFormCCQZ makes it, loaded on the first call and answered again while
// nothing in the open resource files changed since (RFResourcesGeneration:
// every save of a method, every resource a client adds, replaces or removes,
// every file opened or closed). One run at a time uses a kept table; a call
// made while it is in use (recursion, another process), with `keep` false
// (the interpreter's debugger hooks are installed) or with the code-loaded
// hook installed (breakpoints mark the statements of each table loaded) gets
// a table of its own, as LoadFormCCQZ gives it. Null as LoadFormCCQZ answers
// null. Every table taken goes back through GiveBackMethodCode.
Handle TakeMethodCode(int16_t id, int16_t* count, bool keep);
void GiveBackMethodCode(Handle table, int16_t count);
// What the interpreter keeps with a kept table (the form it runs the
// statements from), dropped with the table; null for a table not kept.
std::shared_ptr<void>* KeptCodeAttachment(Handle table);
// A kept table's record, for a caller that runs the same method over and
// over: it stays at its address until it is dropped, which changes
// KeptMethodCodeDrops. Its table and attachment are those above.
struct KeptMethodCode {
  int16_t id = 0;
  int16_t structure = 0;
  uint64_t generation = 0;  // RFResourcesGeneration when loaded
  Handle table = nullptr;
  int16_t count = 0;
  bool countHeld = false;  // the table holds count statements
  bool inUse = false;
  bool stale = false;  // freed when its run ends
  std::shared_ptr<void> attachment;
  // A parameter block kept for the next call (its values cleared, $1..$n
  // for parameterCount), freed with the table.
  Handle parameters = nullptr;
  int16_t parameterCount = 0;
};
uint64_t KeptMethodCodeDrops();
// The record of kept code `id`, null when none is kept.
KeptMethodCode* FindKeptMethodCode(int16_t id);
// The record of a kept table, null for a table not kept.
KeptMethodCode* KeptCodeRecord(Handle table);
// Takes a kept table as TakeMethodCode would hand it over; false, nothing
// done, where TakeMethodCode would do more than hand it over (in use, no
// longer current, the code-loaded hook installed) or the table holds fewer
// statements than its count. A table taken goes back through
// GiveBackKeptMethodCode.
bool TakeKeptMethodCode(KeptMethodCode* kept);
void GiveBackKeptMethodCode(KeptMethodCode* kept);
// Frees the kept tables not in use (the others when their run ends); done
// when the project method list is forgotten.
void ForgetKeptMethodCode();

// Writes the blocks into the 'CCQZ' resource *methodId of the resource file
// refNum, adding one under a new unique id (given back in *methodId) when
// the id is 0 or missing. Updates the file. 0 or an error, also left in
// LastOSError; -50 for a block that is no token stream or longer than 32767
// bytes once stored.
OSErr SaveFormCCQZ(int16_t refNum, int16_t* methodId, Handle methodTable, int16_t count,
                   const uint8_t* head);
