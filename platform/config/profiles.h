// INI files ("profiles"): the private ones named by the caller ("QZ.INI",
// "DAVODOD.INI", "system.ini") and the user profile WIN.INI. A bare file name
// lives in the Windows folder (windows_folder.h); other names are Windows
// paths. Texts are in the Windows character set, as the files hold them.
//
// Reading never fails: a missing file, section or key gives the default, and
// a damaged file is read as far as it makes sense (profile_text.h). Writing
// keeps the rest of the file and replaces it atomically. Names and values
// that would change the file's structure (a line break anywhere, "]" in a
// section name, "=" in a key, or a key starting with "[" or ";") are refused.
// Listing sections or keys (a null section or key when reading) is not offered:
// the answer is then 0 and an empty text.
#pragma once

#include <cstdint>

namespace win {

// Copies the value (or `defaultText`, "" when null, trailing blanks dropped)
// into `buffer`, cut to `size` - 1 bytes and terminated. Answers the number of
// bytes copied without the terminator; 0 when size is 0 or buffer is null.
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                  char* buffer, uint32_t size, const char* fileName);
// The value read as a decimal number (an optional sign, then digits; what
// follows is ignored; no digits give 0, a negative number its 32-bit pattern).
// `defaultValue` when the key is missing or its value is empty.
uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue,
                               const char* fileName);
// Sets a key; a null value removes the key, a null key the whole section.
// Non-zero on success, 0 when the name is refused or the file cannot be written.
int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                   const char* fileName);

// The same on the user profile ("WIN.INI" in the Windows folder).
uint32_t GetProfileStringA(const char* section, const char* key, const char* defaultText,
                           char* buffer, uint32_t size);
uint32_t GetProfileIntA(const char* section, const char* key, int32_t defaultValue);
int32_t WriteProfileStringA(const char* section, const char* key, const char* value);

}  // namespace win
