/*
 * Carries an access request in an in-memory descriptor and applies it to a file as POSIX mode
 * bits. A caller initializes the descriptor, then sets its access list, then passes it to
 * SetFileSecurityA. The second step checks the revision written by the first, and the last reads
 * the control bits and list pointer left by the second. Only that last step touches the file
 * system.
 */
#include "platform/fs/win_security.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace win {

namespace {
constexpr uint32_t kBadDescriptor = 1338;
constexpr uint32_t kNotSupported = 50;
constexpr uint32_t kBadParameter = 87;
}  // namespace

BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, uint32_t revision) {
  if (descriptor == nullptr || revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(kBadDescriptor);
    return 0;
  }
  *descriptor = SECURITY_DESCRIPTOR{uint8_t(revision), 0, 0, nullptr, nullptr, nullptr, nullptr};
  return 1;
}

BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, void* dacl,
                               BOOL defaulted) {
  if (descriptor == nullptr || descriptor->revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(kBadDescriptor);
    return 0;
  }
  // Both bits are cleared first, so a repeated call replaces the earlier state instead of adding
  // to it.
  descriptor->control &= uint16_t(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (present) descriptor->control |= SE_DACL_PRESENT;
  if (defaulted) descriptor->control |= SE_DACL_DEFAULTED;
  descriptor->dacl = present ? dacl : nullptr;
  return 1;
}

BOOL SetFileSecurityA(const char* fileName, uint32_t information, SECURITY_DESCRIPTOR* descriptor) {
  if (fileName == nullptr || descriptor == nullptr || information != DACL_SECURITY_INFORMATION) {
    SetLastError(kBadParameter);
    return 0;
  }
  if (!(descriptor->control & SE_DACL_PRESENT) || descriptor->dacl != nullptr) {
    SetLastError(kNotSupported);
    return 0;
  }
  std::string posix;
  if (!NativeFromWin(fileName, &posix)) return 0;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) return FailWithErrno(errno);
  // The group gets the owner's rights; other users get nothing new.
  mode_t mode = st.st_mode & 07777;
  // Shifting the owner bits down three places lines them up with the group bits: 0640 gains 0060
  // and becomes 0660. The OR never takes a right away.
  mode |= (mode & S_IRWXU) >> 3;
  if (chmod(posix.c_str(), mode) != 0) return FailWithErrno(errno);
  SetLastError(0);
  return 1;
}

}  // namespace win
