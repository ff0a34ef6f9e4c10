// Settings kept as small resources, by type and id: in the open database (its
// structure file, through the resource-file manager) or in the preferences
// file (preferences_file.h). Also the wrappers over the layer's resource calls
// that leave the resource error in LastOSError, and the hold on the structure
// header while the database properties are edited.
//
// Contract:
// - The 32-bit, byte and text forms take the place from the id: a negative id
//   means the database, any other the preferences file.
// - Byte routines answer, from the database, 0 done, -1 no database open,
//   -2 not found, -3 too small; from the preferences file 0 done, 255 file
//   not available, 254 not found, 253 too small. Writing answers the layer's
//   resource error (or the manager's), -1 or 255 as above.
// - Reading routines answer their default (or an empty text) on any failure.
// - Every routine that switches the current resource file restores it. Data
//   are in machine order (the resource files convert them by type).
// - What these need of the shell and the engine comes through
//   InstallResourceValueServices; an entry left null answers "none".
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

constexpr int16_t kResFromDbNoDatabase = -1;
constexpr int16_t kResFromDbNotFound = -2;
constexpr int16_t kResFromDbTooSmall = -3;
constexpr int16_t kResPrefsUnavailable = 255;
constexpr int16_t kResPrefsNotFound = 254;
constexpr int16_t kResPrefsTooSmall = 253;

constexpr ResType kStructureHeaderType = FourCC("PRQZ");
constexpr ResType kLaunchMarkType = FourCC("ICN*");
constexpr int16_t kLaunchMarkId = 651;

struct ResourceValueServices {
  int16_t (*structureFile)();            // the open structure's file number, 0 when none
  int16_t (*currentUser)();              // the current user's number, 0 when none
  void (*defaultWindowRect)(Rect* rect);
  Handle* (*structureHeader)();          // the global structure header variable
  int16_t (*backupResourceFile)();       // layer file of the backup plug-in, -1 when none
  void (*flushDatabaseVolume)();
  // Quits the application (QuitApplication with 0), disposes of the process
  // table, ends the framework and runs the final clean-up.
  void (*quit)();
};
// Null uninstalls everything (tests). The table is copied.
void InstallResourceValueServices(const ResourceValueServices* services);

// Set by ClearLaunchMarkAndQuit.
extern uint8_t QuitRequested;

OSErr ResReadBytes(ResType type, int16_t id, void* buffer, int32_t length, bool fromDatabase);
// *copy := a copy of the whole resource, null when there is none.
OSErr ResReadCopy(ResType type, int16_t id, Handle* copy, bool fromDatabase);
OSErr ResWriteBytes(ResType type, int16_t id, const void* buffer, int32_t length,
                      bool fromDatabase);
OSErr ResWriteHandle(ResType type, int16_t id, Handle handle, bool fromDatabase);

int32_t ResReadLong(ResType type, int16_t id, int32_t defaultValue);
uint8_t ResReadByte(ResType type, int16_t id, uint8_t defaultValue);
OSErr ResWriteLong(ResType type, int16_t id, int32_t value);
OSErr ResWriteByte(ResType type, int16_t id, uint8_t value);
void ResReadPStr(ResType type, int16_t id, StringPtr destination);
OSErr ResWritePStr(ResType type, int16_t id, ConstStringPtr text);

// The current user's rectangle: database resource (type, -n), n the user's
// number (1 when none); the default rectangle when it is missing or short.
void GetUserWindowRect(ResType type, Rect* destination);
// Stores the window's content rectangle in global coordinates likewise and
// updates the structure file; nothing without an open database.
void SaveUserWindowRect(ResType type, WindowPtr window);

// Layer wrappers; LastOSError := the resource error.
Handle EmuGetResource(ResType type, int16_t id);
void AddResourceWithName(Handle handle, ResType type, int16_t id, ConstStringPtr name);
// ChangedResource, WriteResource, then with the flag UpdateResFile of the
// current file, stopping at the first error.
void ChangedWriteResource(Handle handle, bool update);
// RFChangedResource, then with the flag RFUpdateFile of the structure file;
// LastOSError := the manager's error.
void RFChangedAndSave(Handle handle, bool save);
int16_t RFNewResourceID(ResType type);

// True when another process holds the structure header ('PRQZ' 0). Otherwise
// the running process holds it and its fresh copy is the global header.
bool HoldStructureHeader();
void ReleaseStructureHeader();

using ResourceRoutine = void (*)(void* argument);
void CallWithBackupResourceFile(void* argument, ResourceRoutine routine);
void CallRoutine1(void* object, void (*routine)(void*));
void CallRoutine3(void* a, void* b, void* c, void (*routine)(void*, void*, void*));

// Clears the first byte of 'ICN*' 651 of the preferences file, flushes the
// volumes, sets QuitRequested and quits (see ResourceValueServices::quit).
void ClearLaunchMarkAndQuit();
