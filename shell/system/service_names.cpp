#include "shell/system/service_names.h"

#include <cctype>
#include <cstring>

namespace {

// The accented letters (Windows set) written as ":" + mark + base letter.
struct Accent {
  uint8_t letter;
  char mark;
  char base;
};
constexpr Accent kAccents[] = {
    {0xE0, '`', 'a'}, {0xE2, '@', 'a'}, {0xE4, '#', 'a'}, {0xE9, '\'', 'e'}, {0xE8, '`', 'e'},
    {0xEA, '@', 'e'}, {0xEB, '#', 'e'}, {0xEE, '@', 'i'}, {0xEF, '#', 'i'}, {0xF4, '@', 'o'},
    {0xF6, '#', 'o'}, {0xF9, '`', 'u'}, {0xFB, '@', 'u'}, {0xFC, '#', 'u'}, {0xE7, '#', 'c'},
};

std::string Dotted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "..";
    else
      out.push_back(c);
  }
  return out;
}

bool FitsServiceName(const std::string& ansiPath) {
  int32_t backslashes = 0;
  for (char c : ansiPath) backslashes += c == '\\';
  return 251 - int32_t(ansiPath.size()) - backslashes > 0;
}

}  // namespace

std::string EscapeServiceName(const std::string& ansiPath) {
  std::string out;
  for (char c : Dotted(ansiPath)) {
    const Accent* accent = nullptr;
    for (const Accent& a : kAccents)
      if (uint8_t(c) == a.letter) accent = &a;
    if (accent) {
      out.push_back(':');
      out.push_back(accent->mark);
      out.push_back(accent->base);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool MakeServiceKeyName(const std::string& ansiPath, std::string* keyName) {
  keyName->clear();
  if (!FitsServiceName(ansiPath)) return false;
  std::string key = kServiceKeyPrefix + EscapeServiceName(ansiPath);
  if (int32_t(key.size()) > kServiceNameLimit) return false;
  *keyName = key;
  return true;
}

bool MakeServiceName(const std::string& ansiPath, std::string* displayName) {
  displayName->clear();
  if (!FitsServiceName(ansiPath)) return false;
  // A path without a dot keeps all of it: an empty name would not tell the
  // databases' services apart.
  size_t dot = ansiPath.rfind('.');
  *displayName = "QZ Server: " + Dotted(dot == std::string::npos ? ansiPath : ansiPath.substr(0, dot));
  return true;
}

std::string ServiceCommandLine(const std::string& programPath, const std::string& ansiPath) {
  return programPath + " -s \"" + ansiPath + "\"";
}

std::string StripServiceArguments(const std::string& commandLine) {
  size_t switchAt = commandLine.find(" -s \\\\");
  if (switchAt != std::string::npos) return commandLine.substr(0, switchAt);
  size_t colon = commandLine.rfind(':');
  if (colon == std::string::npos) return commandLine;
  if (colon == 0 || !std::isalpha(uint8_t(commandLine[colon - 1]))) return std::string();
  if (colon >= 6 && commandLine.compare(colon - 6, 5, " -s \"") == 0) return commandLine.substr(0, colon - 6);
  return commandLine;
}

bool IsServerServiceName(const char* keyName) {
  return keyName && std::strncmp(keyName, kServiceKeyPrefix, std::strlen(kServiceKeyPrefix)) == 0;
}
