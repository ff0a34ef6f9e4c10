// Files of the web folder named by URL paths. Whatever the path says, the
// file resolved lies inside the web root:
// - the path is taken apart lexically first: empty and "." elements are
//   skipped, ".." and "__" go up one element and stop at the root, and an
//   element holding a backslash, a colon or a NUL byte, or longer than 255
//   bytes, is refused (so volume names, "_" forms and drive letters never
//   reach the file system); the path is never decoded again here;
// - every element is then opened beneath the root folder's descriptor with
//   openat and O_NOFOLLOW, so no symbolic link is followed, and only a
//   regular file is answered. Names are matched exactly first, then with
//   ASCII letter case ignored.
// Errors: -43 not found or refused, -108 no memory, -120 no web folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "web/server/web_page_cache.h"

// The POSIX path of a folder reference, without a final "/" (but "/"
// itself); false when the reference names no folder.
bool NativeFolderPath(int16_t volume, int32_t folder, std::string* path);

// The lexical form of a URL path: its elements joined by "/", without a
// leading "/". -43 for a refused path or one without a file name.
OSErr NormalizeWebPath(const void* path, int32_t length, StringPtr name);

// Opens the normalized name beneath the folder; *openFile (may be null)
// receives a read-only descriptor the caller closes, *modDate the file's
// modification time (UTC seconds), *size its length.
int16_t OpenWebFile(int16_t volume, int32_t folder, ConstStringPtr name, int* openFile,
                    int64_t* modDate, int64_t* size);

// NormalizeWebPath then OpenWebFile in the current process's web folder;
// `spec` (may be null) receives folder, name and date.
int16_t ResolveWebPath(Handle path, int* openFile, PageCacheKey* spec, int64_t* modDate);
// ResolveWebPath succeeds for the path.
bool WebFileExists(Handle path);
// The current process's web folder (its copy of the setting), else the
// default one.
void CurrentWebFolder(int16_t* volume, int32_t* folder);
