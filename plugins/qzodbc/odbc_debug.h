// QZODBC's debug window: a styled-text log of what the plug-in does, in a
// window that runs in a process of its own (command 60 starts it, command 61
// closes it). Every trace line reaches the log through DebugAppend; while the
// window is closed nothing is written. The log can be copied, as it grows, to
// a text file (CR LF line ends).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/menus.h"

struct TextEditRecord;

namespace qzodbc {

// The log never holds more than this many characters.
constexpr int32_t kDebugLogCap = 30000;

// Faces of DebugAppend.
constexpr int16_t kFacePlain = 0;
constexpr int16_t kFaceBold = 1;
constexpr int16_t kFaceItalic = 2;
constexpr int16_t kFaceBoldItalic = 3;

// What the trace writes; all but process numbers and stop on error are on
// when the window opens. `spare` is kept with the others but read by no line.
struct TraceOptions {
  bool calls = true;
  bool results = true;
  bool errors = true;
  bool spare = true;
  bool processNumbers = false;
  bool stopOnError = false;
};
TraceOptions& Trace();

// How many characters at the start of a log of `length` characters must go
// before `incoming` more are inserted: none while the sum stays within the
// cap, else up to the excess and on to just after the next CR (or the end).
int32_t LogCutLength(const char* log, int32_t length, int32_t incoming);

// The single writer of the trace: caps the log, inserts the characters at the
// end in the log's style with `face`, copies them to the log file when one is
// open, then the line end when asked; scrolls to the end. The log ends its
// lines with CR, the file with CR LF.
void DebugAppend(const void* text, int32_t length, int16_t face, bool lineEnd);

// The scroll bar's maximum in whole lines: ((lines + 1) x line height - view
// height + 1) / line height, 0 when that is negative (or without a height).
int16_t DebugScrollMaximum(int32_t lines, int32_t lineHeight, int32_t viewHeight);
// The bar's value after a hit in one of its parts: a line for the arrows
// (20 up, 21 down), a view of lines for the pages (22, 23), within 0 to the
// maximum; other parts leave it.
int16_t DebugScrollTarget(int16_t part, int16_t value, int16_t maximum, int16_t linesPerView);
// Shows the log from its line `line` on (the bar's value), whole lines.
void DebugScrollToLine(int16_t line);

// The file menu's page setup (the printing interface's style dialog on the
// window's print record) and printing of the whole log, a view of whole
// lines per page, until the text is past its end or the printer fails.
void DebugPageSetup();
void DebugPrintLog();
// The options dialog 13270: its radio buttons from item 4 on; OK keeps the
// choice, Cancel gives back the former one. Answers the choice (0 for the
// first button).
int16_t DebugOptionsDialog();
int16_t DebugOption();

// The about box's text: its label and the plug-in's short version.
void DebugAboutText(StringPtr out);

// True while the debug window (its log) exists.
bool DebugWindowOpen();
// Set by command 60 until the window is closed.
bool DebugWindowRequested();

// Command 60: brings the window forward, or starts the debug process (host
// 0x500 or later; 1022 when the host cannot make the process).
void DebugWindowRequest();
// Command 61, the close item, and teardown: disposes of the window and its
// log, closes the log file; the process leaves its loop at its next turn.
void DebugWindowClose();
// At teardown, after the close: gives the debug process turns until it has
// ended (bounded), so that it never runs after the plug-in is unloaded.
void DebugProcessWaitEnd();

// The log file: the whole current log is written first, then every insertion.
// An empty name asks the user. False when the file cannot be made or opened
// (the log goes on in the window).
bool StartLogFile(ConstStringPtr name);
void StopLogFile();
bool LogFileOpen();
// Deletes the whole log.
void ClearLog();

// The window's menus: 11760 the plug-in's, 11761 the log's file (1 start
// the log file, 2 stop it, 3 clear the log, 5 page setup, 6 print, 8 close),
// 11762 the options (1 calls, 2 results, 3 errors, 4 process numbers, 6 all
// off, 7 all on, 9 stop on error, 50 the spare flag, 51 the options dialog).
constexpr int16_t kDebugMenuApple = 11760;
constexpr int16_t kDebugMenuFile = 11761;
constexpr int16_t kDebugMenuOptions = 11762;
// Makes the three menus from the plug-in's resources and puts them in the
// menu bar; RemoveDebugMenus takes them out and disposes of them.
void InstallDebugMenus();
void RemoveDebugMenus();
MenuHandle DebugMenu(int16_t id);  // null when not installed
void DebugMenuChoice(int16_t menu, int16_t item);
// Enables the file items (start without a log file, stop with one, print
// with a log) and checks the options; all off and all on are dimmed when
// they would change nothing.
void UpdateDebugMenus();

// The log's text record (null while the window is closed).
TextEditRecord* DebugLog();
// Gives the debug state a log record of the caller's (the window makes its
// own; tests give one made off-screen). Null detaches it; the caller keeps
// ownership.
void AttachDebugLog(TextEditRecord* log);

}  // namespace qzodbc
