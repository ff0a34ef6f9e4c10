// Small services that put the host system behind the server's Mac-style code:
// computer, user, folder and program names; the application's name; quiet
// library loading; the system's kind, metrics and input state; locking
// memory in the working set; blocks for process stacks.
//
// Names leave as length-prefixed texts in the Mac character set cut to 255
// characters (an empty text when the system gives none).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/mod/modules.h"

void GetComputerNameText(StringPtr name);
void GetUserNameText(StringPtr name);
void GetWindowsFolderText(StringPtr folder);
// With a final backslash.
void GetTempFolderText(StringPtr folder);
// The program file's full path as a Windows path.
void GetProgramPathText(StringPtr path);

// The application's name: the program file's name without its folder, at
// most 31 characters; set by SetApplicationName.
extern Str31 ApplicationName;
void SetApplicationName();

// Loads a library without the system's message box when it is missing; null
// when it does not load.
win::HMODULE LoadLibraryQuiet(const char* name);
win::HMODULE LoadLibraryQuiet(ConstStringPtr name);

// The kinds of system the callers ask about, fixed for the run: this system
// is of the NT line, version 4 or later; never Windows 95/98 nor Win32s.
bool GetWindowsFlavour();  // true on Windows 95/98
bool IsWin32sOnly();
bool IsWindowsNT();
bool IsWindowsVersion4();
bool CanOpenFiveDisplayContexts();
// The processor type as the system reports it (8664 on x86-64).
int32_t GetProcessorType();

int32_t MenuBarMetric();
int32_t ScreenWidth();
int32_t ScreenHeight();
// 0 none, 1 primary, 2 secondary, 3 both, the swap of the buttons applied.
int16_t MouseButtonState();
int16_t CapsLockState();
void FlushGraphics();

Ptr AllocStackBlock(int32_t byteCount);
void FreeStackBlock(Ptr block);

// Locks `bytes` (rounded up to whole pages) of fresh memory so that it is never
// paged out, within the process's locking limit. Answers the block (null when
// nothing was locked) and the locked size in *locked (0 on failure).
void* LockWorkingSet(int32_t bytes, int32_t* locked);
// Unlocks and frees a block of LockWorkingSet; `amount` is what the working
// set grew by (unused here: the limit is the process's own).
void UnlockWorkingSet(void* block, int32_t size, int32_t amount);

// The layer's file-dialog call-back: dialogs are not customised here.
void FileDialogHook(int16_t opening, int32_t first, int32_t second, void* dialog);
