// ProgressIndicator and its two displays: ClientProgress, which reports to a
// network client inside the reply of its request, and WindowProgress, the
// progress window of a process on the server (or an installed hook that
// draws it). The calls of progress.h make, restart and delete them; nothing
// else does.
//
// Reports are throttled by an adaptive step in value units, so that a fast
// loop reports about once every 50-70 ticks to a client and every 10-16
// ticks to a window.
//
// The client side needs the request loop, which lives above this library:
// it is reached through ProgressClientPort, installed by the network
// subsystem. Without a port no ClientProgress is made.
//
// The window runs headless: its state (rectangles, look, open flag) is kept
// as a record and nothing is drawn; the interface toolkit draws it later.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

// Flags of a progress.
constexpr uint32_t kProgressBottomRight = 0x01;
constexpr uint32_t kProgressNoCloseBox = 0x02;
constexpr uint32_t kProgressAlwaysSet = 0x04;
constexpr uint32_t kProgressBarVariant = 0x08;
constexpr uint32_t kProgressTemporaryTitle = 0x10;
constexpr uint32_t kProgressByTime = 0x14;
constexpr uint32_t kProgressEveryUpdate = 0x20;
constexpr uint32_t kProgressDelayedWindow = 0x40;
constexpr uint32_t kProgressMovableModal = 0x80;

// What a progress reporting to a client needs of the request loop.
struct ProgressClientPort {
  void (*reply)(const void* data, int32_t length, int16_t status);
  void (*writeMore)(const void* data, int32_t length);
  int16_t (*readFrom)(void* buffer, int32_t length);
  int16_t (*requestError)();  // the request's error, sent in the end record
};
void InstallProgressClientPort(const ProgressClientPort* port);  // copied; null removes
const ProgressClientPort* InstalledProgressClientPort();         // null when none

// The hook that draws progress windows instead of the server: message block
// (a 16-bit code at its start), the process's progress window variable, the
// title, three values and a stop word.
using ProgressHookProc = void (*)(void* message, void** window, ConstStringPtr title, int32_t* first,
                                  int32_t* second, int32_t* third, int16_t* stop);
constexpr int16_t kHookOpen = 16;
constexpr int16_t kHookClose = 17;
constexpr int16_t kHookUpdate = 18;
// A window the hook made carries this reference value.
constexpr int32_t kHookWindowReference = -1700;

class ProgressIndicator : public VObject {
 public:
  ProgressIndicator(ConstStringPtr title, uint8_t kind, uint32_t flags);
  ~ProgressIndicator() override;

  virtual void Report(bool maximumChanged);
  virtual void Restart(ConstStringPtr title, uint8_t kind, uint32_t flags);
  virtual void RestoreTitle();
  virtual void SetTemporaryTitle(ConstStringPtr title);
  // The end of the outermost level: what the display does before it is
  // deleted (the object is deleted afterwards by the caller).
  virtual void Finish() {}

  // Stores the values and reports when due (no yield: the caller yields).
  void Update(int32_t current, int32_t maximum, bool valueOnly);

  uint32_t flags;
  uint8_t kind;
  uint32_t lastReportTick = 0;
  int32_t step = 31;
  int32_t threshold = 0;
  int32_t current = 0;
  int32_t maximum = 0;
  uint32_t fastLimit = 10;
  uint32_t slowLimit = 16;
  Str255 title;
  Handle savedTitle = nullptr;
  uint8_t dirty = 1;

 private:
  bool Due() const;
};

class ClientProgress : public ProgressIndicator {
 public:
  ClientProgress(ConstStringPtr title, uint8_t kind, uint32_t flags);
  void Report(bool maximumChanged) override;
  void Finish() override;

  uint8_t replySent = 0;

 private:
  void Throttle();
};

class WindowProgress : public ProgressIndicator {
 public:
  WindowProgress(ConstStringPtr title, uint8_t kind, uint32_t flags, uint8_t look);
  void Report(bool maximumChanged) override;
  void Finish() override;

  // The window as a record: the display draws nothing itself.
  bool windowOpen = false;
  void* hookWindow = nullptr;  // what an installed hook made
  int32_t windowReference = 0;
  int16_t windowDefinition = 0;
  Rect window = {};
  Rect bar = {};
  Rect stopButton = {};
  uint8_t look;
  uint32_t creationTick;

 private:
  void Open();
};

// The screen the headless window is placed on.
constexpr Rect kProgressScreen = {0, 0, 768, 1024};
