// The host's two tables: packages (one PackageRecord per package, numbered
// from 1 in order of registration) and plug-in commands (one CommandEntry per
// command, numbered from 1 over all packages).
//
// The package table is one fixed block that grows by 10 records, so a
// record's address (and its data slot, handed to the package on every call)
// holds until the table grows; the command table is a handle that grows by
// 100 entries. The host owns both; UnloadAllPackages frees them with the
// libraries and resource files the packages hold.
//
// Errors: RegisterPackage answers 0 when a table cannot be allocated (the
// table stays as it was). A bad parameter letter in a declaration shows an
// alert (list 162) and adds nothing for it.
#pragma once

#include <cstdint>

#include "platform/fs/file_locations.h"
#include "platform/mod/modules.h"
#include "plugins/host/loader/pack_init_block.h"

constexpr int32_t kMaxPackageParameters = 25;
constexpr int16_t kFirstNamedPackageId = 15000;  // ids from here are told apart by name
constexpr int32_t kEntryKindStdcall = 2;
constexpr int16_t kLibraryBuiltIn = 1;
constexpr int16_t kLibraryPlugin = 2;
// Module of a built-in package: it has no library.
inline win::HMODULE BuiltInModule() { return reinterpret_cast<win::HMODULE>(intptr_t(-1)); }

// Fields and order of the stored record; pointer fields widened.
struct PackageRecord {
  uint8_t name[32];           // PString, at most 31 characters
  int16_t packageId;
  int16_t commandListId;
  int16_t reserved36;
  int16_t firstCommandOffset;
  int32_t accessGroup;
  Handle data;                // the package's data slot
  uint8_t noMemoryNotices;
  uint8_t enabled;
  int16_t themeCount;
  Handle themeLists;          // themeCount handles: i16 count, i16 indexes
  int32_t entryKind;
  uint8_t started;
  uint8_t reserved61;
  int16_t libraryKind;
  win::HMODULE module;
  QuzenPackProc entry;
  int16_t resourceFile;
  int16_t folderIndex;
  uint8_t areaMessages;
  uint8_t processNotices;
  uint8_t reserved82;
  uint8_t loadMode;
  uint8_t thirdCapability;
  FileSpec fileSpec;
};

struct CommandEntry {
  uint8_t name[32];  // PString
  int32_t entryKind;
  int16_t commandListId;
  int16_t packageNumber;
  int16_t commandNumber;
  int16_t parameterCount;
  uint8_t resultType;
  uint8_t hidden;
  uint8_t underscore;
  uint8_t textConversion;
  uint8_t parameterTypes[kMaxPackageParameters];
};

// Type codes of parameters and results (0: none or not a letter of the table).
uint8_t ParameterTypeOfLetter(uint8_t letter);
uint8_t ResultTypeOfLetter(uint8_t letter);

int16_t PackageCount();
// Null outside 1..PackageCount().
PackageRecord* PackageAt(int16_t number);
// The index of the first package with that id ('QBNX' id), 0 when none.
int16_t PackageIndexByNumber(int16_t packageId);
// Puts a copy of the table (PackageCount() records) in the host's place for
// a call; answers what stood there, to be put back the same way. No package
// registers while a copy stands in.
PackageRecord* StandInPackageTable(PackageRecord* table);
int16_t PackageCommandCount();
// A copy of entry `index` (1-based); false outside the table.
bool GetPackageCommand(int16_t index, CommandEntry* entry);
// Turns the character set conversion around entry `index` on or off (every
// entry starts with it off); false outside the table.
bool SetPackageCommandTextConversion(int16_t index, uint8_t on);

// Package number, 0 when the table cannot hold it. The record starts
// enabled, not started, with memory notices off for plug-ins.
int16_t RegisterPackage(ConstStringPtr name, const FileSpec& spec, int16_t resourceFile,
                        int16_t packageId, int16_t commandListId, uint8_t loadMode,
                        int16_t folderIndex, win::HMODULE module, QuzenPackProc entry,
                        int16_t libraryKind, int32_t entryKind);
// Appends one entry from a declaration "NAME(&a;&b):r"; empty adds nothing.
void AddPackageCommand(int16_t commandListId, int16_t packageNumber, int16_t commandNumber,
                       ConstStringPtr declaration);
// Theme lists from the current resource chain's 'FON#' and 'THM#' of the id.
void BuildPackageThemes(int16_t packageNumber, int16_t firstCommandOffset);
// Cuts the command table to its entries once loading ends.
void TrimCommandTable();
// Frees theme lists, releases libraries, closes resource files, empties both
// tables. The teardown selector is the caller's to send first.
void UnloadAllPackages();
