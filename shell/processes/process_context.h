// ProcessContext: the block of one process, holding everything that belongs
// to it, and CurrentProcessContext, the block of the running process.
//
// Invariants:
// - The fields from `ended` to `abortRequested` form the header. When a
//   process has ended, its block is replaced by a copy of the header alone
//   (ShrinkEndedContext): only header fields may be read through the table's
//   pointer of a slot whose `inUse` is 0.
// - `processNumber` and `slot` hold the same number once the scheduler's
//   record exists (the process table and the scheduler's records fill and
//   empty their slots together).
// - The block is plain data and starts zeroed; pointers are native width.
//   Each subsystem keeps its per-process work in a block of its own here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"
#include "engine/engine.h"
#include "language/language.h"
#include "shell/processes/table_state_array.h"

constexpr int32_t kSavedClientKeyAtStart = -4445;
// quitMarker values: no request yet, and the shutdown's request to quit.
constexpr int32_t kQuitMarkerNoneYet = -3;
constexpr int32_t kQuitMarkerQuitAsked = -5;
constexpr int32_t kProcessTypeUnset = -10;
constexpr int16_t kProcessNameMax = 30;

// The connection and request block (request loop).
struct RequestBlock {
  uint8_t apiClient;
  int16_t requestCode;     // the current request header
  int32_t requestLength;
  int16_t loggedRequestCode;
  // The body handle's token (GlobalRefTable), 0 none. Unsigned end to end:
  // a token's generation reaches the top bit, so no sign may be read into it.
  uint32_t requestBody;
  // Whether the process may end itself at a quit. Kept apart from the body
  // token so that no token can be read as a marker or a marker as a token.
  int32_t quitMarker;
  uint32_t acceptTick;
  uint8_t requestInProgress;
  Str31 stationName;
  uint8_t loggedIn;
  int16_t userNumber;      // -1 none
  Handle userGroups;       // membership bitmaps of the user
  Handle userGroupsAll;
  uint8_t fullAccess;      // every group test passes
  uint8_t shutdownNoticed;
  int32_t shutdownNoticeValue;
  Handle packageTable;     // copy of the client's package table
  int32_t wordMask;        // 0 none
  uint8_t acceptedByConnectionMethod;
  int32_t processSerial;   // the serial a client asked for, 0 until then
  // The request gate's idle limit (gate_idle_limit.h): the tick of the
  // process's last work, and the cancel asked of it and done.
  uint32_t workTick;
  uint8_t gateCancelAsked;
  uint8_t gateCancelled;
  uint8_t loginTimedOut;   // closed for its time to log in: its link may go
};

// The engine's per-process block.
struct EngineProcessBlock {
  int32_t transactionWork;
  int32_t indexWork;
  TableState** tableStates;  // kMaxTables pointers, null while no database is open
  int32_t selectionWork;
  int32_t validationMarker;  // -1 while the process validates a transaction
  uint8_t inTransaction;
  uint8_t transactionFailed;
  Handle readBuffers;
  RelationSettings relations;  // the table mask and automatic-relation switches
  RelatedRecordList relatedRecords;  // what the last automatic relations loaded
  QuerySettings query;               // destination and limit of the next query
};

// The language's per-process block.
struct LanguageProcessState {
  Handle variables;
  int32_t variableCount;   // 0 while the variables were never created
  int16_t okValue;
  void* executionState;
  void* variableRefState;
  Handle outputBuffer;
  Handle workHandle;       // locked, 124 bytes
  Handle lists[2];
  int16_t partnerProcess;  // another process this one names; 0 none
  LanguageState state;     // variables, OK, error method: the language's own
};

// The forms block.
struct FormsProcessBlock {
  Handle windowStack;      // WindowStackEntry records (window_stack.h)
  int32_t windowCount;     // the stack's depth
  void* currentForm;       // the current window (the top entry's)
  int16_t openFormCount;   // forms being opened in the current window
  Rect drawingClip;        // where the process draws in it (empty: the whole port)
  struct WindowRecord* messageWindow;  // the message window; null until one is opened
  int16_t messagePen[2];   // its pen: horizontal, vertical (pixels), kept between messages
};

// The web block (web connection data handed over at creation).
struct WebConnectionContext {
  int16_t component;
  int32_t connection;
  int32_t peer[4];
  Handle requestData;
  int32_t formState;
  int32_t timeouts[2];  // 20 each at creation
  int32_t stateRef;     // copied back to a web creator after NewProcess
};

// What the process holds for packages: two 256-byte areas whose addresses
// packages receive (the first and the second), the 32-byte group set, and
// the flag a package sets (0 at creation).
constexpr int32_t kPackageAreaSize = 256;
constexpr int32_t kGroupSetSize = 32;
struct PackageProcessBlock {
  uint8_t areas[2][kPackageAreaSize];
  uint8_t groupSet[kGroupSetSize];
  uint8_t packageFlag;
};

struct ProcessContext {
  uint8_t ended;           // 1 during set-up, 0 while running, 1 from the end on
  uint8_t inUse;           // 1 from creation until the end is complete
  int16_t processNumber;   // 0 until the scheduler's record exists
  int16_t slot;
  Str31 name;
  uint8_t creatorWaits;    // every entry routine clears it first
  uint8_t startRefused;
  uint8_t clearedAtCreation;
  uint8_t formsFlag;
  uint8_t abortRequested;
  // End of the header.
  uint8_t webFlag;
  uint8_t requestLoopFlag;
  uint8_t closeRequested;
  int16_t componentIndex;
  int32_t clientKey;
  int32_t connection;
  int32_t savedClientKey;  // kSavedClientKeyAtStart at creation
  RequestBlock request;
  EngineProcessBlock engine;
  LanguageProcessState language;
  FormsProcessBlock forms;
  WebConnectionContext web;
  CommandProcessBlock commands;
  PackageProcessBlock packages;
  uint8_t creating;        // 1 while this process runs NewProcess
  int32_t serial;
  int32_t processType;     // kProcessTypeUnset until SetProcessType
  Handle releasedAtEnd;
  int32_t networkTimeout;
  ContextObject* object;
  int32_t bytesSent;
  // Raised for a plug-in's redraw request; the form run time takes it at the
  // process's next idle and runs the form's outside-call event (10).
  uint8_t pendingCall;
  // The call-back bar: while set, the plug-ins' record and language codes
  // do nothing for this process.
  uint8_t callbackBar;
  uint8_t finalByte;
};

constexpr size_t kContextHeaderSize = offsetof(ProcessContext, abortRequested) + 1;

extern ProcessContext* CurrentProcessContext;

// Makes a context current together with its TableState array; answers the
// previous one. Code acting for another process puts the old one back.
ProcessContext* SwitchProcessContext(ProcessContext* context);
// Allocates a zeroed context block; null when memory is short (the reserve
// is left alone).
ProcessContext* AllocProcessContext();
// Frees a full block or a shrunk header alike; a full block is first shown
// to the installed notice (the plug-in host forgets the addresses of its
// package areas that it handed out).
void FreeProcessContext(ProcessContext* context);
using ContextFreeNotice = void (*)(ProcessContext* context);
void InstallContextFreeNotice(ContextFreeNotice notice);  // null: none
// *variable := a header-sized copy of its block; the full block is freed.
// The variable keeps the old block when the copy cannot be made.
void ShrinkEndedContext(ProcessContext** variable);
