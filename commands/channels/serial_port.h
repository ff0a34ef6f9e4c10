// The serial-port driver: the channel commands' serial ports, and the same
// driver for other programs through twelve functions the server exports by
// name (C linkage). A port belongs to a key, a 16-bit number of the
// caller's (the channel commands use the process number).
//
// Port n is the device named "COMn" in the "Serial ports" section of the
// server's INI file, by default /dev/ttyS<n-1>. The configuration word is
// the classic serial driver's (baud code, data bits, parity, stop bits in
// its low 16 bits); rates without a standard termios speed (3600, 7200,
// 28800) are set through termios2's arbitrary rate.
//
// Every call leaves its outcome in one error record shared by all keys
// (message number 0, 42 write or reset, 52 read; the error code; the name
// of the failing step), which the caller reads right after the call.
//
// Nothing here blocks the server: the device is opened non-blocking, a read
// takes only the bytes waiting, and a write waits for the device at most the
// write time-out (SetSerialWriteTimeout, 10 s by default); a write not taken
// in time is a write failure. A key whose port is closed stays closed: its
// close records the failure without touching any descriptor.
#pragma once

#include <cstdint>

constexpr int32_t kSerialDefaultWriteTimeoutTicks = 600;  // 10 s
constexpr int32_t kSerialQueueBytes = 10240;
constexpr int32_t kSerialErrorMaskDefault = 1046;  // overrun, parity, break, I/O error

extern "C" {
__attribute__((visibility("default"))) void AfficheConfigN(int16_t key);
__attribute__((visibility("default"))) int32_t GetErreurPortSerieN(int32_t* message, int32_t* code, char** step);
__attribute__((visibility("default"))) void SerCloseN(int16_t key);
__attribute__((visibility("default"))) void SerClrBrkN(int16_t key);
__attribute__((visibility("default"))) uint32_t SerErrorN(int16_t key, uint32_t mask);
__attribute__((visibility("default"))) int32_t SerEstEnvoiN(int16_t key);
__attribute__((visibility("default"))) void SerGetBufN(int16_t key, uint32_t* count);
__attribute__((visibility("default"))) void SerOpenN(int16_t key, int32_t selector, int32_t configuration);
__attribute__((visibility("default"))) void SerReadN(int16_t key, uint32_t* count, char* buffer);
__attribute__((visibility("default"))) void SerResetN(int16_t key);
__attribute__((visibility("default"))) void SerSetBrkN(int16_t key);
__attribute__((visibility("default"))) int32_t SerWriteN(int16_t key, uint32_t* count, char* buffer);
}

// The longest a write waits for the device, in ticks (0: the default).
void SetSerialWriteTimeout(int32_t ticks);

// What a selector and a configuration word decode to (for the channel
// commands and tests): port 0 when the selector names none; handshake 0
// none, 1 XON/XOFF, 2 hardware; rate and byte size 0 when the word's field
// has no row; parity 0 none, 1 odd, 2 even; stop bits 0 one, 1 one and a
// half, 2 two.
struct SerialSettings {
  int16_t port;
  int16_t handshake;
  int32_t rate;
  int16_t byteSize;
  int16_t parity;
  int16_t stopBits;
};
SerialSettings DecodeSerialSettings(int32_t selector, int32_t configuration);
// The device path of port n.
void SerialDevicePath(int16_t port, char* path, int32_t size);
// Whether the key's port is open on a device.
bool SerialPortOpen(int16_t key);
