// The resource-file manager: the table of open resource files, the file that
// operations work on, opening (with every count and offset of the file
// checked before use), creating, updating and closing.
//
// Files are numbered 1.. in the order they were opened; lookups that search
// several files go from the current file down to file 1. The current file is
// the default file whenever its index is below 1. Every call reports through
// RFError (0 = none) and keeps the last file call's result in RFIOError.
//
// Errors: -1 not a resource file (or marked open and refused), 4 a version-0
// file marked open and refused, -2 page table or map damaged or unreadable,
// -4 unknown reference number, -6 no current and no default file, -48 create
// found and opened an existing file (success), -108 memory, -47 another
// program has the file open for writing; other file errors pass through.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/resources/res_format.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

extern OSErr RFError;
extern OSErr RFIOError;

// One open file. The header fields are kept up to date in memory; `disk` is
// the header as last written, so that marking the file open or closed between
// updates never makes it point at structures not yet written.
struct ResFileRec {
  uint32_t tag;
  int32_t dataLength;
  int32_t mapPosition;
  int32_t pageTablePosition;
  int32_t mapSize;
  Handle pagePositions;      // int32_t file offset per bitmap page
  Handle loadedPages;        // Handle per page, null until loaded
  uint8_t pageTableChanged;
  Handle map;                // res_map.h
  int16_t refNum;
  uint8_t native;
  uint8_t readOnly;
  int32_t swapMode;          // -1 native, 0 other order
  ResHeader disk;
};

// Switches of the lookups (res_access.h): the load switch (initially 1) and
// the one-file switch (while set, lookups stop after the current file).
extern uint8_t RFLoadSwitch;
extern uint8_t RFOneFileSwitch;

void RFInit();
int16_t RFOpenFile(const FileSpec* spec, bool readOnly, bool openEvenIfInUse);
int16_t RFOpenFileByPath(const char* path);
int16_t RFCreateFile(const FileSpec* spec, OSType creator, OSType fileType);
// A file whose tag is exactly "DDUU" in machine order, opened for
// conversion: it becomes version 1 in memory and its map is marked changed.
int16_t RFOpenVersion0File(const FileSpec* spec);
// 0, or -1 when no file remains open. An update that fails keeps its error in
// RFError; the file closes all the same, its disk image as last written.
int16_t RFCloseFile(int16_t refNum, bool updateFirst);
// Writes every change (see res_update.cpp for the order); answers RFError.
OSErr RFUpdateFile(int16_t refNum);
// Called at the start of every update of a file (also the one a close
// makes), before anything is written: the owner of a file may add or change
// resources that must go with the others (a check over them).
using RFUpdateNotice = void (*)(int16_t refNum);
void RFSetUpdateNotice(RFUpdateNotice notice);

int16_t RFCurrentFile();
int16_t RFUseFile(int16_t refNum);
int16_t RFSetDefaultFile(int16_t refNum);
int16_t RFFileIndex(int16_t refNum);
// Tags outside "DDUU".."DDUY" are refused with -50.
OSErr RFSetFileVersion(int16_t refNum, uint32_t tag);
int16_t RFFileIsNative(int16_t refNum);
// Type count; per type: count n, type, n ids, n time stamps (machine order).
Handle RFMapSummary(int16_t refNum);
// Frees loaded, purgeable, unchanged, unlocked resources until more than four
// times `bytesWanted` are freed; answers the bytes freed.
int32_t RFPurge(int32_t bytesWanted);
int16_t RFWantsCopies(int16_t refNum);

// Inside the manager.
int16_t RFFileCount();
int16_t RFCurrentIndex();
int16_t RFDefaultIndex();
// The record at a 1-based index, null when out of range. Valid until a file
// is opened or closed.
ResFileRec* RFFileAt(int16_t index);
// The current index, falling back to the default; below 1 when neither.
int16_t RFTargetIndex();
OSErr RFSetFilePos(int16_t index, int32_t position);
// The steps of an update (res_update.cpp): the data of every changed
// resource, in map order, stopping at the first error (that resource stays
// changed); the map's bytes (res_map.h) at a position, in one write.
OSErr RFWriteChangedResources(int16_t index);
OSErr RFWriteMap(int16_t index, int32_t position, const std::vector<uint8_t>& bytes);
// Writes a header (nothing for a read-only file); on success it becomes the
// record's disk image.
OSErr RFWriteHeader(int16_t index, const ResHeader& header);
// The disk image with other flags: marking a file open or closed.
OSErr RFWriteHeaderFlags(int16_t index, int32_t flags);
// Converts resource data between the file's order and the machine's by type
// (nothing for a native file).
void RFConvertData(const ResFileRec* rec, ResType type, void* data, int32_t size, bool toFile);
