// The language's web commands (numbers 620, 622, 634, 639, 654, 657 to 660,
// 673, 677, 683, 697 and 698): they act on the web connection the running
// process serves: the reply's body, redirection and header lines, the
// request's form variables and header, per-connection page settings.
//
// Contract:
// - Commands that need a web process do nothing outside one (673 does
//   nothing inside one).
// - Header lines never carry a line break of the language's making: a
//   redirection URL, or a header name or value, holding CR, LF or another
//   byte below 0x20 is refused (OK 0) and changes nothing; 660's own line
//   split of one text is the only way to several lines.
// - Values read from the request lose the bytes 1 that lead them (they are
//   never HTML).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The body becomes the pending reply (a copy; the caller keeps its own).
// type: a content type, or a file name or extension whose MIME type is
// taken (it holds "."); empty: none. OK 1 when the reply was set.
void SendBodyReply(ConstStringPtr type, Handle body, uint8_t endAfterReply);
// The redirect URL of a text (null when empty): with asGiven unchanged,
// else an absolute URL's path is URL-encoded after its host.
Handle NormalizeRedirectUrl(Handle url, uint8_t asGiven);
// The header text of command 660 from one text, with CR ends; null when a
// line holds a control byte (refused).
Handle HeaderTextFromLines(Handle text, bool* refused);

// The running process's web folder as a Windows path with a final
// backslash: the one it already resolved, else the "WebPath" setting
// resolved now (and kept in the process's web state). False, path empty,
// when no folder is found.
bool ProcessWebFolderPath(Str255 path);

void RegisterWebCommands();
