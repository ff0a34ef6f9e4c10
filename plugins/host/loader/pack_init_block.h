// What a package sees of the host: its entry point's form, the block of the
// initialisation selectors, and the selectors the host sends. A plug-in
// includes this header alone; it reaches the host only through the call-back
// address the block carries, never by linking against the server.
//
// `QuzenPack(selector, block, data slot, result slot)`: a negative selector
// is a notice, a positive one the number of a command of the package. The
// data slot is the package's own (what it allocates there it frees at
// teardown). The result slot is pointer-wide because some results are
// addresses (a string result's buffer); notices preset it to -1.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"

using QuzenPackProc = void (*)(int16_t selector, void* block, Handle* data, intptr_t* result);

// Selectors.
constexpr int16_t kPackInit = -1;
constexpr int16_t kPackTeardown = -2;
constexpr int16_t kPackProcessStart = -3;
constexpr int16_t kPackProcessEnd = -4;
constexpr int16_t kPackMemoryShort = -10;
constexpr int16_t kPackInitOther = -200;
constexpr int16_t kPackClientTable = -201;
constexpr int16_t kPackClientEnd = -202;

// The answer to the initialisation by which a package asks for -10.
constexpr int32_t kPackWantsMemoryNotices = 1022;

constexpr uint32_t kPackHostVersion = 0xF0010706u;

// Versions (low 16 bits of `packageVersion`) from which a package gets area
// messages, process notices and the third capability.
constexpr uint16_t kPackAreaMessagesVersion = 0x600;
constexpr uint16_t kPackProcessNoticesVersion = 0x650;
constexpr uint16_t kPackThirdCapabilityVersion = 0x660;

struct PackInitBlock {
  uint32_t hostVersion;     // kPackHostVersion
  int32_t second;           // 20
  int32_t third;            // 3
  HostEntryProc hostEntry;  // the call-back
  int32_t packageVersion;   // 0 on the call; the package writes its version
};

// EX_TEXT_CONVERT (entry code 424): text conversion between UTF-16, the program's character
// set (Mac) and the Windows character set (code page 1252). +272 the mode,
// +276 the form: 0 works on the handle at +266, 1 to 4 on the caller's
// buffers at +280 (source) and +284 (destination), which must be at least
// the sizes below; the host never writes past them. UTF-16 is in machine
// order. Texts in the Mac and Windows sets have one byte per character, so a
// converted text has the source's length.
enum TextConvertMode : int16_t {
  kTextUtf16ToMac = 0,     // buffers: PString of UTF-16 -> Mac PString
  kTextMacToUtf16 = 1,     // buffers: Mac PString -> PString of UTF-16
  kTextMacToWindows = 2,
  kTextWindowsToMac = 3,
  kTextCopy = 4,
  kTextNewHandle = 5,      // the handle form only
};
// Buffer forms of modes 2 to 4 (+276): source form to destination form. A
// zero-terminated text counts at most kTextConvertMaxChars characters; a
// longer one is cut there.
enum TextConvertForm : int16_t {
  kTextPStringToPString = 1,
  kTextPStringToCString = 2,
  kTextCStringToPString = 3,
  kTextCStringToCString = 4,
};
constexpr int32_t kTextConvertMaxChars = 255;
// Every buffer of a buffer form: a PString, or a zero-terminated text of up
// to 255 characters and its terminator. Mode 0's source (a length byte
// counting bytes, then UTF-16 code units) is rewritten in place as a 16-bit
// count of code units followed by the units, within the same 256 bytes.
constexpr int32_t kTextConvertBufferSize = 256;
// Mode 1 writes at most this many code units after the length byte (which
// holds their byte count): 255 bytes in all.
constexpr int32_t kTextConvertMaxUnits = 127;
// Handle form, mode 3: the new handle holds at most this many bytes.
constexpr int32_t kTextConvertMaxHandleText = 32000;
// Handle form, modes 2 and 4: the buffer at +280 (when not 0) must hold the
// handle's size in bytes; +284 answers that length.
