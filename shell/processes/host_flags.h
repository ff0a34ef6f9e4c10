// Host-wide flags and values that packages read or set through the
// call-back and that the shell keeps: each is a plain flag or value here,
// read and written only through these functions. What a flag switches on
// is the shell's to decide; the call-back only moves the values.
//
// All start at 0 (empty texts) and live for the whole run; main thread only.
#pragma once

#include <cstdint>
#include <string>

// The host flag word that a package raises (to 1).
void RaiseHostFlagWord();
int32_t HostFlagWord();

// The host mode flag that packages turn on and off.
void SetHostModeFlag(bool on);
bool HostModeFlag();

// A host-wide 32-bit value.
void SetHostValue(int32_t value);
int32_t HostValue();

// Two host values; while a value is not set (0) it reads as its default:
// 30 for the first, 19 for the second.
constexpr int32_t kHostPairFirstDefault = 30;
constexpr int32_t kHostPairSecondDefault = 19;
void SetHostValuePair(int32_t first, int32_t second);
void GetHostValuePair(int32_t* first, int32_t* second);

// Whether the server is in its busy state.
void SetServerBusyState(bool busy);
bool ServerBusyState();

// The path of the host file the shell keeps (a Windows path; empty: none).
void SetHostFilePath(const std::string& path);
const std::string& HostFilePath();
