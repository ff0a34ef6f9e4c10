// The Windows-style calls on open files: handles from CreateFileA/W, reading,
// writing, the file pointer, the length, file times, and the thread's last
// error number (Windows numbering: 2 file not found, 3 path not found, 5
// access denied, 6 bad handle, 32 sharing violation, 38 end of file, 39 disk
// full, 80 file exists, 87 bad parameter, 123 bad name, 183 already exists).
//
// Paths are Windows paths in the Windows character set (wide calls take UTF-16
// and accept the "\\?\" prefix) and resolve as NativeFromWindowsPath does. The
// named stream ":AFP_AfpInfo" of a file opens as a small stream whose bytes are
// the file's stored AFP info record (file_meta.h); other streams give 123, as
// a volume without named streams does.
//
// Handles belong to the caller until CloseHandle; a closed or made-up handle
// is refused with 6, never used. Sharing modes hold within this process.
#pragma once

#include <cstdint>

#include "platform/base/errors.h"
#include <string>

namespace win {

using BOOL = int32_t;
// Results of the shell's calls (shell_folders.h, shell_links.h).
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = int32_t(0x80004005u);
using HANDLE = void*;
// All bits set, as the calls answer on failure.
extern const HANDLE INVALID_HANDLE_VALUE;

constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t FILE_SHARE_READ = 1;
constexpr uint32_t FILE_SHARE_WRITE = 2;
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t TRUNCATE_EXISTING = 5;
constexpr uint32_t FILE_BEGIN = 0;
constexpr uint32_t FILE_CURRENT = 1;
constexpr uint32_t FILE_END = 2;
constexpr uint32_t INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr uint32_t INVALID_FILE_SIZE = 0xFFFFFFFFu;


// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
  uint32_t lowDateTime;
  uint32_t highDateTime;
};

uint32_t GetLastError();
void SetLastError(uint32_t error);
// Answers the previous mode; this machine shows no error boxes to suppress.
uint32_t SetErrorMode(uint32_t mode);

// Access 0 opens for queries only (size, times). Flags and the security
// argument are accepted and not used. With OPEN_ALWAYS and CREATE_ALWAYS the
// last error is 183 when the file (or stream) was there already, else 0.
HANDLE CreateFileA(const char* name, uint32_t access, uint32_t share, void* security,
                   uint32_t disposition, uint32_t flags, HANDLE templateFile);
HANDLE CreateFileW(const char16_t* name, uint32_t access, uint32_t share, void* security,
                   uint32_t disposition, uint32_t flags, HANDLE templateFile);
// Reading at the end succeeds with fewer bytes (0 at the end).
BOOL ReadFile(HANDLE file, void* buffer, uint32_t toRead, uint32_t* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, uint32_t toWrite, uint32_t* written,
               void* overlapped);
// Answers the low 32 bits of the new position (the high ones in *high when
// given), or INVALID_SET_FILE_POINTER with the last error set (131 before the
// start).
uint32_t SetFilePointer(HANDLE file, int32_t distance, int32_t* high, uint32_t method);
// Cuts or extends the file at the file pointer.
BOOL SetEndOfFile(HANDLE file);
uint32_t GetFileSize(HANDLE file, uint32_t* high);
BOOL FlushFileBuffers(HANDLE file);
// File systems here keep no creation time that can be set: SetFileTime keeps
// a given creation time with the file's information (file_meta.h), and
// GetFileTime (like GetFileAttributesExA) reports it, or else the file
// system's birth time where it keeps one, or else the older of the change
// and write times.
BOOL GetFileTime(HANDLE file, FILETIME* created, FILETIME* accessed, FILETIME* written);
BOOL SetFileTime(HANDLE file, const FILETIME* created, const FILETIME* accessed,
                 const FILETIME* written);
BOOL CloseHandle(HANDLE object);

// Inside the file module.
// Handles are 32-bit tokens of a RefTable: the token of a handle (0 when it
// cannot be one) and the handle of a token.
uint32_t TokenOfHandle(HANDLE h);
inline HANDLE HandleOfToken(uint32_t token) { return reinterpret_cast<HANDLE>(uintptr_t(token)); }
// Windows path (Windows set) -> POSIX path; false with the last error set.
bool NativeFromWin(const char* path, std::string* posix);
// A wide path in the Windows set ("\\?\" dropped); false with 123 set when a
// character has no byte in that set.
bool AnsiFromWide(const char16_t* path, std::string* ansi);
// Sets the last error for a failed system call; answers FALSE.
BOOL FailWithErrno(int error);
FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

}  // namespace win
