// Kelvo: progress windows for the language's processes. A method opens a
// window for its own process (a bar or a page, up to six lines of text, an
// optional second line or remaining time, an optional icon and a Stop
// button), feeds it values and reads a language variable to learn that the
// user pressed Stop. Kelvo can also draw the host's own progress display
// (host hook 1). One background process ("$Kelvo process"), started with
// the first window, moves the stripes of windows whose total is unknown and
// watches the Stop button and Escape while their process is busy.
//
// The package data (`PkgData`) is one handle kept in the package's data slot
// and in a module variable (the background process and the hooks take it
// from there). At most 20 windows exist, one per server process, each a
// `KSData` handle in a process slot. Everything runs on the main thread in
// cooperative processes: no locks.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace kelvo {

constexpr int32_t kSlotCount = 20;
constexpr int16_t kSlotKeyBase = 40;
constexpr int16_t kNoFreeSlot = -108;
constexpr int16_t kHookRefused = -7445;
constexpr int16_t kActionCommand = -999;
constexpr uint32_t kUnknownTotal = 0xFFFFFFFFu;

struct ProcessSlot {
  int16_t processID;  // owning process number + 40, 0 when free
  Handle kelvoHandle;
  int16_t center;
  int16_t top;
};

struct PkgData {
  int16_t fillColor;
  int16_t lastColorUsed;
  int32_t externalProcessID;
  uint8_t doProcess;
  uint8_t hasColorQD;
  uint8_t inDesign;
  ProcessSlot process[kSlotCount];
  Str255 varTitle, varButton, varText1, varText2, varColor, varFill, varCancel, varAbort, varIcon,
      varCenterProcess;
  Str255 cancelString, noCancelString, buttonString, printString, printTitleString, timeRemString,
      timeMinutesString, timeMinuteString, timeLessThanString;
  uint8_t processTitles[16][33];  // PStrings of up to 32
  Handle processHandle;
  HostEntryProc callBackQZAddr;
};

struct KSData {
  int32_t kelvoCode;  // 0 opened by a command, 1 by a hook
  int16_t kelvoType;  // 0 unset, 1 bar, 2 page
  int16_t barLength;
  int16_t barberOffset;
  int16_t callingProcess;
  int16_t iconNum;
  int16_t top, center;
  int16_t fixedSide;
  int16_t movingSide;
  int16_t crntPage;
  int16_t oldIconNum;
  int16_t fillColor;
  RGBColor foregroundColor, backgroundColor, frameColor;
  uint32_t theTotal;
  uint32_t startTime;
  uint32_t lastTimeUpdate;
  uint32_t savedTicks;
  uint8_t showTime;
  uint8_t noStop;
  uint8_t cancelled;
  uint8_t canGetVars;
  Str255 theTitle;
  Str255 theText1;
  Str255 theText2;
  Str255 buttonString;
  Rect barRect, fillRect, printRect, text1Rect, text2Rect;
  WindowPtr theWindow;
  RgnHandle frameRgn, tempRgn, rectRgn;
  ControlHandle theButton;
};

// The package data of the module variable (null before initialisation).
PkgData* Package();
Handle PackageHandle();
void SetPackageHandle(Handle h);
inline KSData* Record(Handle h) { return h ? reinterpret_cast<KSData*>(*h) : nullptr; }

// Host wrappers (each fills a fresh block and calls the call-back).
OSErr CallHost(int16_t code, EntryParamBlock* block);
int16_t GetCurrentProcessID();
int32_t GetProcessState(int16_t process);
void ResumeProcess(int16_t process);
void DelayProcess(int16_t process, int32_t ticks);
void YieldProcess();
int16_t WriteQZBool(ConstStringPtr name, bool value);
int16_t GetQZshort(ConstStringPtr name);
int32_t GetQZLong(ConstStringPtr name);
void GetQZStr(ConstStringPtr name, StringPtr out);
// The front-most window of the process (visible and not of kind 14 unless
// `any`); null when none.
WindowPtr GetProcessWindow(int16_t process, bool any);

// The progress window (kelvo_window.cpp).
void kelvo_init(Handle record, ConstStringPtr text1, ConstStringPtr text2, int16_t action);
void kelvo_update(Handle record);
void kelvo_idle(Handle record, int32_t value, int32_t total);
void kelvo_check_event(Handle record);
void kelvo_handle_event(Handle record, int16_t keyCode, uint16_t modifiers);
void update_barber_poles(Handle record);
void get_time_string(StringPtr text, uint32_t startSeconds, double fraction);
void InitDefaultValues(Handle record);
void DisposeWindowParts(KSData* k);

// Layout helpers.
int16_t countLines(ConstStringPtr text);
int16_t getWindowWidth(int16_t textWidth, int16_t margin, int16_t icon);
int16_t getWindowHeight(int16_t textHeight);
int16_t getButtonWidth(ConstStringPtr title);
Rect set_bar_rect(int16_t width, int16_t height, int16_t buttonWidth);
int16_t getTextWidth(ConstStringPtr text, int16_t font, int16_t size);
int16_t getTextHeight(ConstStringPtr text, int16_t font, int16_t size);
void truncateString(StringPtr line, int16_t width, int16_t font, int16_t size);
void parse_dialog_string(StringPtr out, ConstStringPtr tmpl, ConstStringPtr s0, ConstStringPtr s1,
                         ConstStringPtr s2, ConstStringPtr s3);

// Process slots and the background process (kelvo_process.cpp).
Handle GetKSHandle();
Handle NewKSHandle(int16_t* error);
void DisposeKSHandle(Handle record);
void kelvo_close(Handle record);
Handle get_handle(int32_t slot);
void start_external_process_ppc();
void kill_external_process();
void kelvo_process();
void InitProcessArrays();
int16_t load_process_hook();
void unload_process_hook();
int16_t load_print_hook();
void unload_print_hook();
void print_hook(void* event, void** window, ConstStringPtr title, void* printRecord, int16_t* page, int16_t* line,
                uint8_t* spooling, int16_t* action, void* ignored);
void kelvo_hook(void* event, void** window, ConstStringPtr title, int32_t* current, int32_t* total,
                int32_t* kind, int16_t* ignored);

// The commands.
void OpenCommand(int16_t type, const int32_t* total, ConstStringPtr text);
void UpdateCommand(const int32_t* value);
void CloseCommand();

// Initialisation parts; 0 or the first error.
OSErr LoadDefaultValues();
OSErr InitVariableNames();
OSErr LoadResources();

// The debug report: silent, as the report shows nothing.
void BugAlertQZ(const char* text, int32_t number = 0);
// The user's alert: a 1-tick beep, then "name:\r\rmessage", or with a
// non-zero number "name Error:\r\rmessage  [number]", shown until OK is hit
// (the system's message box, which answers OK at once without a screen).
void AlertQZ(const char* name, const char* message, int32_t number = 0);

}  // namespace kelvo
