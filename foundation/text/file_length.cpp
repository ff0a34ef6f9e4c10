#include "foundation/text/file_length.h"

#include "platform/fs/data_forks.h"

uint8_t SystemVersionFlags[2] = {0, 0};

OSErr FileGetEOF(int16_t fileNumber, int32_t* length) {
  int32_t ignored = 0;
  if (length == nullptr) length = &ignored;
  if (SystemVersionFlags[0] == 0) return GetEOF(fileNumber, length);
  int32_t saved = 0;
  OSErr error = GetFilePosition(fileNumber, &saved);
  if (error != 0) return error;
  error = SetFPos(fileNumber, 2, 0);
  if (error != 0) return error;
  error = GetFilePosition(fileNumber, length);
  // Back to where the caller was even when the end could not be read.
  OSErr back = SetFPos(fileNumber, 1, saved);
  return error != 0 ? error : back;
}
