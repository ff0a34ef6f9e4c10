// Filora's way into the server and its texts: the call-back kept at
// initialisation, and the conversions between the language's texts (the
// program's character set) and the Windows paths of the file calls.
//
// A path on the Windows side is at most kPathRoom - 1 bytes; longer texts are
// cut there. Results go back to the host through the result slot the host
// prepared: a text result is a PluginTextRecord whose handle Filora replaces,
// a string result a 256-byte PString buffer, a date result a DateRec.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"

namespace filora {

constexpr int32_t kPathRoom = 260;

// The text form of the plug-in's parameters and results.
struct TextRecord {
  int16_t length;
  Handle text;
};

void KeepHost(HostEntryProc host);
HostEntryProc Host();
// Sends the code with the block (cleared by the caller); answers the block's
// error, -1 without a call-back.
OSErr CallHost(int16_t code, EntryParamBlock* block);

// A text parameter as a Windows path (converted, at most 259 bytes).
std::string PathOfText(const TextRecord* text);
// A PString parameter in the Windows set (at most 259 bytes).
std::string NativeOfString(ConstStringPtr text);
// A Windows text converted back into the program's set.
std::string FromNative(const std::string& native);

// Replaces the text record's contents with `native` converted to the
// program's set: the lent handle is resized, or a new one made when there is
// none. Answers -108 when memory runs out (the record then unchanged).
OSErr PutText(TextRecord* text, const std::string& native);
// The same into the host's text result slot. When memory runs out the
// result stays as the host prepared it (an empty text): a text result has
// no room for an error.
void PutTextResult(intptr_t* result, const std::string& native);
// Fills the host's 256-byte string buffer (cut at 255; converted from the
// Windows set unless `converted`).
void PutStringResult(intptr_t* result, const std::string& text, bool converted = false);

// Folder paths: with and without the final backslash.
std::string AddSlash(const std::string& path);
std::string SplitPath(const std::string& path);

}  // namespace filora
