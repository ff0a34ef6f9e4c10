#include "platform/config/profiles.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/config/atomic_file.h"
#include "platform/config/profile_text.h"
#include "platform/config/windows_folder.h"

namespace {

constexpr const char* kUserProfile = "WIN.INI";

// Writers read, edit and replace the whole file; one at a time in this process.
std::mutex gWriteLock;

bool LookUp(const char* section, const char* key, const char* fileName, std::string* value) {
  std::string path, text;
  if (!section || !key || !ResolveConfigFile(fileName, &path)) return false;
  return ReadWholeFile(path, &text) && FindProfileValue(text, section, key, value);
}

uint32_t CopyCut(const std::string& text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return uint32_t(n);
}

uint32_t ParseProfileInt(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint32_t n = 0;  // wraps like the 32-bit original
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + uint32_t(s[i] - '0');
  return negative ? 0u - n : n;
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

bool AcceptableNames(const char* section, const char* key, const char* value) {
  if (!section || HasLineBreak(section) || std::strchr(section, ']')) return false;
  if (key && (HasLineBreak(key) || std::strchr(key, '=') || key[0] == '[' || key[0] == ';'))
    return false;
  return !HasLineBreak(value);
}

}  // namespace

namespace win {

uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                  char* buffer, uint32_t size, const char* fileName) {
  std::string value;
  if (!section || !key) return CopyCut(std::string(), buffer, size);
  if (!LookUp(section, key, fileName, &value)) {
    value = defaultText ? defaultText : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  return CopyCut(value, buffer, size);
}

uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue,
                               const char* fileName) {
  std::string value;
  if (!LookUp(section, key, fileName, &value) || value.empty()) return uint32_t(defaultValue);
  return ParseProfileInt(value);
}

int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                   const char* fileName) {
  std::string path, text;
  if (!AcceptableNames(section, key, value) || !ResolveConfigFile(fileName, &path)) return 0;
  std::lock_guard<std::mutex> hold(gWriteLock);
  bool existed = ReadWholeFile(path, &text);
  if (!existed && !value) return 1;  // nothing to remove
  std::string edited = EditProfileText(text, section, key, value);
  if (existed && edited == text) return 1;
  // Only the Windows folder is made on demand; another missing folder is an error.
  bool bare = std::strpbrk(fileName, "\\/:") == nullptr;
  return ReplaceFile(path, edited, bare) ? 1 : 0;
}

uint32_t GetProfileStringA(const char* section, const char* key, const char* defaultText,
                           char* buffer, uint32_t size) {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, size, kUserProfile);
}

uint32_t GetProfileIntA(const char* section, const char* key, int32_t defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, kUserProfile);
}

int32_t WriteProfileStringA(const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, kUserProfile);
}

}  // namespace win
