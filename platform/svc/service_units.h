// systemd units for services: one "qzserver-<hash>.service" file per service
// key name, Type=notify, running the service's command line in the
// foreground with QZ_SERVICE set to the key name and QZ_WINDIR to the
// Windows folder of the installer, so the service reads the same settings.
//
// The folder is given by the caller; the service calls use the one named by
// QZ_SERVICE_UNIT_DIR and write nothing without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A hash of a key name ignoring case, for file names made from it.
uint64_t ServiceNameHash(const char* serviceName);
// The unit's file name for a key name.
std::string ServiceUnitName(const char* serviceName);
// The unit's text. `commandLine` is the service's Windows-style command line
// (a program path, then arguments, some double-quoted); the program path is
// mapped to its POSIX path. `account` is the service's account: a user name
// of this system runs the service as that user (User=), with its runtime
// folder /run/qzserver (mode 0700) as XDG_RUNTIME_DIR's child for the
// administration channel; null, empty or "LocalSystem" names none. False
// when the program is on no drive or the account is no valid user name.
bool ServiceUnitText(const char* serviceName, const char* displayName, const char* commandLine,
                     std::string* text, const char* account = nullptr);
// Writes or removes the unit in `posixFolder`; false when it could not.
bool WriteServiceUnit(const std::string& posixFolder, const char* serviceName,
                      const char* displayName, const char* commandLine, const char* account = nullptr);
// A user name that a unit may carry: a letter or "_", then letters, digits,
// "_" or "-", 32 characters at most.
bool ValidServiceUser(const char* name);
// Whether an account names a user of this system rather than the built-in
// local system account.
bool AccountIsUser(const char* account);
bool RemoveServiceUnit(const std::string& posixFolder, const char* serviceName);
// The folder named by QZ_SERVICE_UNIT_DIR, empty when unset.
std::string ConfiguredUnitFolder();

// A service's command line as arguments: split at blanks outside double
// quotes (the quotes dropped), the first turned into this machine's path of
// the program (a POSIX path stays, a Windows path is converted). False when
// the line is empty or the program is on no drive.
bool ServiceArguments(const char* commandLine, std::vector<std::string>* arguments);
