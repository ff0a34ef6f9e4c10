// What the creation and end of a process ask of the process's neighbours
// above the shell (the plug-in host, the command library's documents,
// package windows and the forms' windows and state), reached through calls
// the program installs at start. A call not installed does nothing: no
// package hears, no document or window of that kind exists.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

struct ProcessContext;

// The plug-in host's notice call, installed by the program once the host
// exists; until then no package hears anything.
using PackageNoticeCall = int32_t (*)(int16_t selector, int16_t package);
void InstallPackageNoticeCall(PackageNoticeCall call);  // null: none

// The command library's closing of the documents the language opened: for
// an ending process its own, with a null context (at quit) every one.
using ProcessDocumentsCloser = void (*)(ProcessContext* context);
void InstallProcessDocumentsCloser(ProcessDocumentsCloser closer);  // null: none

// The plug-in host's closing of an ending process's package windows.
using PackageWindowsCloser = void (*)(int16_t process);
void InstallPackageWindowsCloser(PackageWindowsCloser closer);  // null: none

// The forms' clearing of what their run time keeps for a process number
// (its current form window, event levels, next-window settings), installed
// by the program: an ended process must leave no form named for the next
// process given its number.
using ProcessFormStateReset = void (*)(int16_t process);
void InstallProcessFormStateReset(ProcessFormStateReset reset);  // null: none

// The forms' part of an ending process's windows, installed by the program
// (the shell reaches forms only through it): closeFormsIn closes, as their
// owners would, the forms shown in a window of the process's stack before
// the window goes; forgetProcess drops what the list of forms in windows
// still holds for the process.
struct ProcessWindowClosers {
  void (*closeFormsIn)(WindowPtr window);
  void (*forgetProcess)(int16_t process);
};
void SetProcessWindowClosers(const ProcessWindowClosers* closers);  // copied; null: none

// The debugger's state of a process: begin when the process starts (its
// context current), end when it ends (its window hidden, its call chain
// dropped), installed by the program; until then no process is debugged.
struct ProcessDebugging {
  void (*begin)();
  void (*end)(ProcessContext* context);
};
void InstallProcessDebugging(const ProcessDebugging* calls);  // copied; null: none
void DebuggerProcessStart(ProcessContext* context);
void DebuggerProcessEnd(ProcessContext* context);

// Tells every package a selector (-3 start, -4 end, -202 a client's package
// table is released), through the installed call.
void TellPackages(int16_t selector);
// Document files the language opened for the process (null: all, at quit),
// through the installed closer.
void CloseProcessDocuments(ProcessContext* context);
// The process's package windows, from the last entry to the first.
void ClosePackageWindowsOf(int16_t process);
// Every window of the (current) context's stack, from the top, each with
// the forms shown in it, then the stack; its message window; the forms it
// still has in other windows forgotten.
void DisposeWindowStack(ProcessContext* context);
// The forms' state of the process number, through the installed reset.
void ResetProcessFormState(int16_t process);
