// The communication channel of each process: its serial port (keyed by the
// process number) or an open document, through which methods send and
// receive raw text, typed variables and records.
//
// On the serial line binary data travel two characters a byte: (b >> 4) +
// 0x40 then (b & 0x0F) + 0x40; numbers are big-endian, reals 10-byte
// extended, length fields 16 or 32 bits (encoded too on the line). A
// document receives the bytes themselves. A typed value is its type byte
// (2 real, 3 date, 4 text, 5 boolean, 6 picture, 7 longint, 8 time, 9
// fixed-length string, 16 BLOB), its length field and its data; a variable
// of another kind (undefined, an array) is not sent.
//
// Failures raise run-time messages (52 with -28 no channel, -9990 time-out,
// -108 text too long; 41 and 42 file errors; the serial driver's own
// message and code; 26 and 27 a document that cannot be made or opened;
// error 29 a channel number SET CHANNEL does not take). After a failure the
// channel stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "commands/dispatch/command_frame.h"

constexpr int32_t kChannelTicksPerSecond = 60;

void RegisterChannelCommands();

// The line form of bytes and back (odd trailing characters are dropped).
std::string EncodeChannelBytes(const std::string& bytes);
std::string DecodeChannelBytes(const std::string& characters);
