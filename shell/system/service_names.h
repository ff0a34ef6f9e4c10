// The names of a structure file's service: the key name ("QZS " then the path
// with "\" as ".." and the accented letters à â ä é è ê ë î ï ô ö ù û ü ç as
// ":" + mark + base letter), the display name ("QZ Server: " then the path
// without its extension, "\" as ".."), and the reading back of a service's
// command line. Texts are in the Windows character set, zero-terminated.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kServiceKeyPrefix = "QZS ";
constexpr int32_t kServiceNameLimit = 255;

// The path's escaped form (without the prefix): backslashes as "..", then the
// accented letters as three characters each.
std::string EscapeServiceName(const std::string& ansiPath);
// False (and an empty name) when the path is too long for a service: 251
// minus its length minus its backslashes must stay above 0, and the key name
// must fit in 255 characters.
bool MakeServiceKeyName(const std::string& ansiPath, std::string* keyName);
bool MakeServiceName(const std::string& ansiPath, std::string* displayName);
// The service's command line: program path, " -s ", the quoted structure path.
std::string ServiceCommandLine(const std::string& programPath, const std::string& ansiPath);
// A service's command line without its arguments: the program path that
// InstallService compares with its own.
std::string StripServiceArguments(const std::string& commandLine);
// True when a service's key name is one of this program's.
bool IsServerServiceName(const char* keyName);
