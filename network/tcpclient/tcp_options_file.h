// "tcp.opt": the TCP/IP component's options, a run of records each made of an
// 8-byte head (four-character tag in reading order, 32-bit big-endian data
// length) and the data. A head whose tag is 0 is a free slot.
//
// Contract: the caller owns the open file and closes it with CloseHandle.
// Reading never trusts a stored length: a record that runs past the end of
// the file ends the search. Writing overwrites a record of the same length in
// place; a record of another length is freed (tag 0) and the data goes to a
// free slot of its length or to the end, so no neighbour is overwritten.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/fs/win_files.h"

// Opens "tcp.opt" for reading and writing: in the program's folder when it is
// there, else in the all-users folder (made when missing). Answers
// INVALID_HANDLE_VALUE when neither can be had.
win::HANDLE OpenTcpOptionsFile();

// The data of the first record with this tag; false when there is none.
bool ReadOptionRecord(win::HANDLE file, FourCharCode tag, std::vector<uint8_t>* data);
bool WriteOptionRecord(win::HANDLE file, FourCharCode tag, const uint8_t* data, uint32_t length);
