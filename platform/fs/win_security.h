// The three file-security calls that open a file to every user. This machine
// keeps POSIX permissions, not access lists: a descriptor with a present but
// null access list ("everybody may use it") gives the file's group the
// owner's rights and never opens it to other users, so nothing becomes
// world-writable. Any other access list is refused with 50 (not supported).
#pragma once

#include <cstdint>

#include "platform/fs/win_files.h"

namespace win {

constexpr uint32_t SECURITY_DESCRIPTOR_REVISION = 1;
constexpr uint32_t DACL_SECURITY_INFORMATION = 4;
constexpr uint16_t SE_DACL_PRESENT = 0x0004;
constexpr uint16_t SE_DACL_DEFAULTED = 0x0008;

// The in-process descriptor; pointers are this machine's width.
struct SECURITY_DESCRIPTOR {
  uint8_t revision;
  uint8_t reserved;
  uint16_t control;
  void* owner;
  void* group;
  void* sacl;
  void* dacl;
};

// Revision must be 1 (else 1338, bad descriptor); clears the descriptor.
BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, uint32_t revision);
BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, void* dacl,
                               BOOL defaulted);
// Only DACL_SECURITY_INFORMATION is taken. Errors: 2/3 missing, 5 denied,
// 87 bad argument, 50 an access list this machine cannot keep.
BOOL SetFileSecurityA(const char* fileName, uint32_t information, SECURITY_DESCRIPTOR* descriptor);

}  // namespace win
