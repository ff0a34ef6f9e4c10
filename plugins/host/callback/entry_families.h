// Inside the call-back: one function per family of entry codes and what the
// families share. A family answers false for a code it does not serve, and
// the dispatcher then answers -1.
#pragma once

#include <cstdint>

#include "plugins/host/callback/entry_dispatch.h"

enum class EntryGuard : uint8_t { kNone, kFull, kBarOnly, kHoldOnly };

bool RecordEntry(int16_t code, EntryParamBlock* block);
bool StructureEntry(int16_t code, EntryParamBlock* block);
bool LanguageEntry(int16_t code, EntryParamBlock* block);
bool BackupLogEntry(int16_t code, EntryParamBlock* block);
bool ProcessEntry(int16_t code, EntryParamBlock* block);
// Ends every live process that a package started: its routine is the
// package's code, which must not run once the package's library is gone.
void EndPackageProcesses();
bool LanguageServiceEntry(int16_t code, EntryParamBlock* block);
bool ProcessWindowEntry(int16_t code, EntryParamBlock* block);
bool HandleEntry(int16_t code, EntryParamBlock* block);
bool SubrecordEntry(int16_t code, EntryParamBlock* block);
bool HostServiceEntry(int16_t code, EntryParamBlock* block);
bool CompressEntry(int16_t code, EntryParamBlock* block);
bool ResourceFileEntry(int16_t code, EntryParamBlock* block);
bool PictureEntry(int16_t code, EntryParamBlock* block);
bool DialogEntry(int16_t code, EntryParamBlock* block);  // dialog_entries.h
bool StructureListEntry(int16_t code, EntryParamBlock* block);  // structure_list_entries.h
bool ConnectionAssistantEntry(int16_t code, EntryParamBlock* block);  // 552
bool HostInfoEntry(int16_t code, EntryParamBlock* block);
bool HostSettingEntry(int16_t code, EntryParamBlock* block);
bool FormWindowEntry(int16_t code, EntryParamBlock* block);
bool HostWindowEntry(int16_t code, EntryParamBlock* block);
bool TextConvertEntry(int16_t code, EntryParamBlock* block);
bool DataLinkEntry(int16_t code, EntryParamBlock* block);
bool PrintSettingsEntry(int16_t code, EntryParamBlock* block);
// Gives the host its print settings when it has none: a print record made
// from the default printer's (print_settings_entries.cpp).
void OpenHostPrintSettings();
// The structure file's toolbox reference while code 334 holds it open, else
// -1 (resource_file_entries.cpp).
int16_t StructureToolboxFile();
// Closes the structure's toolbox file whatever holds it still stand: the
// packages that took them are gone (they are unloaded).
void ReleaseStructureToolboxFile();

// Whether the record guard holds for an operation of that kind: it then
// does nothing and leaves the error at 0.
bool EntryGuardHolds(EntryGuard guard);
// The table at +0 lies in 1..TableCount(); otherwise error 4001.
bool CheckEntryTable(EntryParamBlock* block);
// A failed engine call: the engine's reported error when it left one, else
// the call's own code. Nothing for 0.
void ReportEntryError(EntryParamBlock* block, OSErr err);
// The engine's reported error after the operation (0 when none).
void CopyEngineError(EntryParamBlock* block);

// Typed positions of field values in the block (by the field's type).
constexpr int32_t kEightByteValueAt = 248;  // inside the first text: block +258
