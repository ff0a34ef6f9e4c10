// The plug-in call-back's web codes: 170 installs an outside web transport,
// 171 the request and reply filters, 172 and 173 start and stop the web
// server, 174 tells its process and port, 175 sets the port, 176 tells the
// current request's session and page numbers ("number.page" at +10), 177
// reads and sets the web context time-out in seconds (+272 -1 only reads).
//
// Contract: the routines arrive in the block's pointer-wide words (+272 to
// +284, +304); the transport's SessionRefused, whose place +4 is 32 bits
// wide, comes in the handle word (+266). Codes outside 170..177 answer false.
#pragma once

#include <cstdint>

struct EntryParamBlock;

bool WebEntry(int16_t code, EntryParamBlock* block);
