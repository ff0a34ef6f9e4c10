// Finding, checking and loading packages: the built-in ones (chart, OLE
// tools, quick report) and the plug-ins of the three "WinQZX" folders
// (beside the structure, beside the program, in the shared folder).
//
// A plug-in is a shared library whose file type is 'QZPX' or 'QZPY' (a file
// without a type whose name ends in ".so" counts as 'QZPX'), with a
// companion resource file of the same name and the extension "RSR" that
// declares the package ('QBNX'), its commands ('STR#') and its themes. Its
// library must export `QuzenPack` (and may export "SwapRsrcProc" and, for
// the backup package, "BackupEntry"). Loading keeps the plug-in's resource
// file open until UnloadAllPackages.
//
// Errors: a file that is not a package, that fails the identity check or
// whose library does not bind is skipped. A duplicate package (same id below
// 15000, same name from 15000 on) is reported with -9983 and stops all
// loading: LoadAllPackages then answers false, and the server must not go on
// with the database. Reports are shown only while ReportPackageLoadErrors is
// set.
#pragma once

#include <cstdint>

#include "platform/fs/file_locations.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/plugins.h"

constexpr int16_t kDuplicatePackage = -9983;
// The built-in packages' numbers (kChartPackageId, ...): plugins/plugins.h.

// 1 while load errors are shown (the default).
extern uint8_t ReportPackageLoadErrors;

// The backup package's export and its resource file (-1 / null: none).
using BackupEntryProc = void (*)(void* block, HostEntryProc hostEntry);
extern BackupEntryProc PackageBackupEntry;
extern int16_t PackageBackupResourceFile;

// SetBuiltInPackageEntry, the built-in packages' entries: plugins/plugins.h.

bool LoadAllPackages();
bool ScanPackageFolder(int16_t folderIndex, uint8_t mode);
bool LoadPackageFile(const FileSpec& spec, int16_t folderIndex, uint8_t mode, bool* duplicate);
bool PackBind(const FileSpec& spec, int16_t packageId, win::HMODULE* module, QuzenPackProc* entry,
              int16_t* libraryKind, int32_t* entryKind);
// 0 passes; -1 same signature or no accepted version, -2 plug-in too old,
// -3 host too old, -4 host unidentified, -5 plug-in unidentified, else the
// resource error of the last read.
int16_t CheckPackageIdentity(int16_t hostFile, int16_t packageFile);

// The structure's package list ('CPEL' 0): read when the data file opens,
// each entry's resource file set to -1; bound as packages register.
void LoadPackageList();
void BindPackageListEntries(ConstStringPtr packageName, int16_t resourceFile);
// The resource file of list entry `index` (1-based); -1 when none.
int16_t PackageListResourceFile(int16_t index);
void FreePackageList();
