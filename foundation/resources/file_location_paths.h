// File specifications and path texts.
//
// Most of the system names files by specification (volume, folder id, name);
// the framework's file classes and the operating system take paths. Both
// conversions also convert the text: the system keeps its texts in the Mac
// character set, the layer's path calls take and give the Windows set.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Room for a path text, its terminating zero included.
constexpr int32_t kPathTextLimit = 260;
// The longest path FileSpecFromPath converts; the rest is cut off.
constexpr int32_t kPathConvertLimit = 4000;

// The full path of a specification ("C:\Data\Base.QZB"), zero-terminated, in
// the Mac set, into `path` of `limit` bytes (kPathTextLimit at most is used).
// Answers the layer's error; on any error the text is empty. A path that does
// not fit gives -37 rather than a cut path naming some other file.
OSErr PathFromFileSpec(const FileSpec* spec, char* path, int32_t limit);

// The file specification of a zero-terminated path in the Mac set; at most its
// first 4000 characters are read. The name is cleared first; the layer's
// error is answered as it is (-43 fills the file specification of a file that does
// not exist yet).
OSErr FileSpecFromPath(const char* path, FileSpec* spec);
