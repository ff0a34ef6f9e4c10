/*
 * Converts between file specifications and zero-terminated paths, changing the character set on
 * the way in and on the way out.
 */
#include "foundation/resources/file_location_paths.h"

#include <cstring>
#include <string>

#include "platform/base/errors.h"
#include "platform/text/charsets.h"

OSErr PathFromFileSpec(const FileSpec* spec, char* path, int32_t limit) {
  if (limit <= 0) return qzerr::kParam;
  // Emptied before any work, so the error returns below leave an empty text.
  path[0] = 0;
  if (limit > kPathTextLimit) limit = kPathTextLimit;
  Str63 ansiName;
  uint8_t length = spec->name[0] > 63 ? 63 : spec->name[0];
  ansiName[0] = length;
  TextToNative(spec->name + 1, ansiName + 1, length);
  std::string full;
  OSErr err = FullPathFromSpec(spec->volume, spec->folderId, ansiName, &full);
  if (err != qzerr::kNone) return err;
  // Equality is refused too, because the terminating zero needs a byte: with a limit of 260 the
  // longest path is 259 characters.
  if (int32_t(full.size()) >= limit) return qzerr::kBadName;
  TextFromNative(full.data(), path, int32_t(full.size()));
  path[full.size()] = 0;
  return qzerr::kNone;
}

OSErr FileSpecFromPath(const char* path, FileSpec* spec) {
  spec->name[0] = 0;
  char native[4096];
  // The cut at 4000 leaves room in the 4096-byte buffer for the zero added below.
  int32_t length = int32_t(strnlen(path, kPathConvertLimit));
  TextToNative(path, native, length);
  native[length] = 0;
  return SpecFromNativePath(native, spec);
}
