// Resource files of the layer and the chain they form.
//
// Open files form a chain, newest on top. One of them is current: searches
// over the chain start at the current file and go down to the oldest, so a
// file opened later is not seen while an older one is current. Opening a file
// makes it current; callers that switch the current file save and restore it.
//
// A file is read-write when the file system lets us write it, else read-only;
// changes are kept in memory and reach the disk through WriteResource (one
// resource's data) and UpdateResFile (the whole file, rewritten to a temporary
// file and renamed over the old one, so a crash leaves the old or the new file,
// never a mix). Closing a file writes its changes and frees every resource
// handle still attached to it.
//
// Names are Windows paths given as length-prefixed text in the Mac character
// set (drive letters and folders as in platform/fs/volumes.h).
//
// Errors (LastResourceError, set by every call of this module and resources.h):
// -43 no such file, -48 file exists (create), -61 no write permission,
// -193 no such open file, -199 damaged file, -36 read or write failure,
// -108 not enough memory, -37/-35 bad name or drive.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Opens (or finds already open) the resource file, read-write when the file
// system allows it, else read-only; answers its file number, or -1 with the
// error.
int16_t OpenResourceFile(ConstStringPtr fileName);
// The same by file specification, with a permission: 1 read only, 2 or 3
// read-write (-61 or -5000 when refused), 0 as OpenResourceFile.
int16_t OpenResourceFileFromSpec(const FileSpec* spec, int8_t permission);
// The same call under the name the preferences file uses.
inline int16_t OpenResFileFromSpec(const FileSpec* spec, int8_t permission) {
  return OpenResourceFileFromSpec(spec, permission);
}
// Creates an empty resource file; it is not opened. -48 when it exists.
void CreateResourceFile(ConstStringPtr fileName);
// Writes the file's changes, frees its attached handles and closes it. When it
// was current, the next file down the chain (else the top one) becomes current.
void CloseResourceFile(int16_t refNum);
// Writes every change of the file: added, changed and removed resources, names
// and attributes. Nothing happens for a file without changes.
void UpdateResFile(int16_t refNum);

// The number of the open resource file that is the file `spec`
// names (the same file on disk, whatever the name), or -1.
int16_t OpenResourceFileNumber(const FileSpec* spec);

// -1 when no file is open.
int16_t CurrentResourceFile();
// -193 (and no change) for a number that is not open.
void SelectResourceFile(int16_t refNum);
// The file a resource handle belongs to, -1 (and -192) for any other handle.
int16_t HomeResourceFile(Handle resource);
OSErr LastResourceError();

// A read-only file served from bytes in memory (module resources). The bytes
// must stay valid until the file is closed. `label` names it in messages.
int16_t OpenResourceImage(const uint8_t* image, uint32_t byteCount, const char* label);
// The same, joining the chain at the bottom, below every open file; it becomes
// current only when no file was.
int16_t OpenResourceImageBelow(const uint8_t* image, uint32_t byteCount, const char* label);
