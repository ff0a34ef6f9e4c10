// File wrappers of the database engine over the layer's file calls: reads and
// writes that retry once on an input/output error, integers written in a
// file's byte order, positioning that grows the current data segment, a
// writability probe, and volume paths and free space.
//
// Every call leaves the layer's result in LastOSError (os_error.h) and also
// answers it; the retry is the only recovery.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Reads and writes that succeeded on their retry.
extern int32_t RetryCount;

OSErr FileReadRaw(void* buffer, int32_t count, int16_t file);
// On -36 only: wait 10 ticks, go back to where the call started and try once
// more with the same count. A count of 0 writes nothing.
OSErr FileRead(void* buffer, int32_t count, int16_t file);
OSErr FileWrite(const void* buffer, int32_t count, int16_t file);

// The value is written big-endian unless `native` is set.
OSErr FileWriteLong(int32_t value, int16_t file, bool native);
OSErr FileWriteShort(int16_t value, int16_t file, bool native);
constexpr int32_t kDataHeaderSize = 64;
// The 64-byte data header, as it is when native, else a copy converted with
// swap template 44.
OSErr FileWriteDataHeader(const void* header, int16_t file, bool native);
OSErr FileClose(int16_t file);
// The spec of a file's companion resource file: the same folder, the name
// with its extension (from the last dot) replaced by ".RSR", the stem cut so
// that the name fits 63 characters.
void CompanionName(const FileSpec* spec, FileSpec* companion);

// Absolute positioning. Past the end of the current data segment's file, but
// before that segment's end position + 512, the file is first extended.
OSErr FileSetPos(int32_t position, int16_t file);
// Grows a shorter file to `size` with zeros, in 512-byte blocks, then sets
// its end to `size` exactly.
OSErr FileExtendTo(int16_t file, int32_t size);

// Opens a file by name (Mac set, may be a path) for reading and writing;
// answers the file number, 0 with LastOSError on failure. Permission 0 is 3.
int16_t FileOpenPB(ConstStringPtr name, int16_t volume);
int16_t FileOpenPBMode(ConstStringPtr name, int16_t volume, int8_t permission);

// True when the file (with `companion`, its companion whose extension is
// "RSR") cannot be written: it is opened for writing and its first byte, when
// there is one, is read and written back. LastOSError tells why.
bool ProbeFileWrite(const FileSpec* spec, bool companion);
// The same for a name in a volume or working directory; true when the
// specification cannot be made.
bool ProbeFileWriteByName(ConstStringPtr name, int16_t volume, bool companion);

// The path of a volume's root as a length-prefixed text of the Mac set into
// 256 bytes: a drive gives "C:\", a working directory its folder's path with a
// final backslash. Empty and -35 for an unknown volume.
OSErr VolumePathText(int16_t volume, StringPtr destination);
// The volume's path followed by the name; empty when it would pass 255.
OSErr FullPathOfName(StringPtr destination, ConstStringPtr name, int16_t volume);
// The full path of a specification as a length-prefixed text of the Mac set;
// empty when the path cannot be made or has 255 characters or more.
OSErr GetFullPathPStr(StringPtr destination, const FileSpec* spec);
// Free blocks x block size, capped at 2147483646.
OSErr VolumeFreeBytes(int16_t volume, int32_t* freeBytes);
