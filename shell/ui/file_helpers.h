// Files, folders and volumes for the server's Mac-style code, over the layer's
// Windows-style file calls (platform/fs/win_folders.h).
//
// Paths arrive as length-prefixed texts in the Mac character set; each call
// converts them to the Windows character set and terminates them before the
// layer sees them, and names coming back are converted again and cut to 255
// characters. Results are Mac-style codes: 0 done, -43 no such file (or
// folder), -35 no such drive; calls that the callers only test for -43 pass
// other failures on as the layer's Windows error number, the others as the
// nearest Mac code (-48 the destination exists, -61 no write permission, -36
// anything else). Nothing is kept between calls except a search handle, which
// belongs to the caller until the search is closed.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/win_files.h"

// Local calendar fields of a file time; written and read in this order.
struct DateTimeRecord {
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
};

// File time (universal) <-> local calendar fields. DateTimeToFileTime leaves
// the file time untouched for a null record or fields out of range.
void FileTimeToDateTime(const win::FILETIME& fileTime, DateTimeRecord* record);
void DateTimeToFileTime(const DateTimeRecord* record, win::FILETIME* fileTime);

// Size in bytes as a double (files above 4 GiB keep every byte). A folder is 0.
OSErr GetFileSize64(ConstStringPtr path, double* size);
OSErr GetFileDates(ConstStringPtr path, DateTimeRecord* created, DateTimeRecord* modified);
// The modification time goes to both the last access and the last write; a
// record that is no date (month 13, before 1601) gives -50 and changes nothing.
OSErr SetFileDates(ConstStringPtr path, const DateTimeRecord* created, const DateTimeRecord* modified);
// Locked is the file without write permission; hidden is the kept flag.
OSErr GetFileFlags(ConstStringPtr path, bool* locked, bool* hidden);
// Change the attribute only when it differs from `flag`.
OSErr SetFileHidden(ConstStringPtr path, bool flag);
OSErr SetFileLocked(ConstStringPtr path, bool flag);
// Refused (-48) onto an existing file unless `replace` is set; a file is never
// copied onto itself.
OSErr CopyFileTo(ConstStringPtr source, ConstStringPtr destination, bool replace);
// Renames, or copies and removes across file systems; an existing destination
// gives -48.
OSErr MoveFileTo(ConstStringPtr source, ConstStringPtr destination);

// Entries matching `pattern` (wildcards '*' and '?', case ignored) of one kind:
// folders when `folders` is set, else files; "." and ".." are not entries.
// FindFirstEntry gives -43 when nothing matches at all, else 0 with `found`
// telling whether an entry of the kind was there; without one the search is
// closed and *search is null. FindNextEntry gives the next one, or closes the
// search (null handle, empty name) at the end.
OSErr FindFirstEntry(ConstStringPtr pattern, StringPtr name, bool folders, win::HANDLE* search,
                     bool* found);
void FindNextEntry(win::HANDLE* search, StringPtr name, bool folders);

// A volume name other than a network name ("\\server...") becomes its drive's
// root, "X:\"; true when that drive has a root folder.
bool VolumeExists(StringPtr volume);
// Total and free bytes of the volume (name changed as VolumeExists does);
// -35 for a drive that does not exist.
OSErr GetVolumeSpace(StringPtr volume, double* total, double* free);

// The full path of a name, with a final backslash for a folder; answers the
// result's length (0 when the name is on no drive).
int32_t ResolveShellPath(ConstStringPtr path, StringPtr result, int32_t capacity);

// Position (1-based) of the "." among the last four characters, or 0; the
// name is cut before it.
int16_t FindFileExtension(StringPtr name);
// Drops an extension of up to three characters and appends "." and `extension`
// (three characters). Names over 251 characters are left as they are.
void ReplaceFileExtension(StringPtr name, const char* extension);
