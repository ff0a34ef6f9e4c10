/*
 * Keeps the host's call-back and the plug-in's resource file in two variables and sends requests
 * to the host through one function. KeepBackupHost sets both, so it has to run before a request
 * can reach the host. Waiting for an event and flushing the cache fill a parameter block, send it
 * and read the answer from the same block. Traces depend on the keyboard: CheckErr passes a
 * failure to DebugTrace, which prints only while ShiftKeyDown finds the key held.
 */
#include "plugins/qzbackup/backup_host.h"

#include <cstdio>
#include <cstring>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/system_settings.h"
#include "plugins/host/backup/log_file.h"

namespace qzbackup {

namespace {

// Internal to this file: the tests link this code beside a loaded copy of
// the plug-in, and each keeps its own.
HostEntryProc backupHost = nullptr;
int16_t backupResFile = -1;

}  // namespace

void KeepBackupHost(HostEntryProc host, int16_t resourceFile) {
  backupHost = host;
  backupResFile = resourceFile;
}

bool HasBackupHost() { return backupHost != nullptr; }

int16_t BackupResourceFile() { return backupResFile; }

OSErr CallBackupHost(int16_t code, EntryParamBlock* block) {
  if (backupHost == nullptr) {
    block->error = kHostCodeNotServed;
    return block->error;
  }
  backupHost(code, block);
  return block->error;
}

bool IsHostVersionSupported(uint32_t version) {
  const uint32_t v = version & 0xFFFF;
  const uint32_t build = version >> 16;
  // Bits 8 and 10 choose the first rule: 0x553 needs build 0xF001 or later, so 0xF0010553 passes
  // and 0xF0000553 does not, while 0x554 passes on any build. 0x602 has bit 8 clear and falls to
  // the second rule, with its own lowest build.
  if ((v & 0x500) == 0x500) return v >= 0x553 && (v != 0x553 || build >= 0xF001);
  return v >= 0x602 && v <= 0x7FF && (v != 0x602 || build >= 0xF002);
}

bool HostFlagSet(intptr_t flagsWord, int32_t bit) {
  const uint32_t word = uint32_t(flagsWord);
  uint8_t bytes[4];
  std::memcpy(bytes, &word, 4);
  // The bytes are taken in memory order, so on a little-endian machine a flags word of 2 lies as
  // 02 00 00 00, loads as 0x02000000 and has bit 25 set.
  return (LoadBE32(bytes) >> bit & 1) != 0;
}

void BackupString(int16_t listId, int16_t index, StringPtr text) { GetListString(text, listId, index); }

const PlatformFacts& DetectPlatform() {
  static const PlatformFacts facts = [] {
    const uint32_t version = win::GetVersion();
    const uint32_t major = version & 0xFF;
    PlatformFacts f{};
    // The top bit of the version is clear on NT and the low byte is the major version: 0x80000004
    // gives the new look, 0x00000004 gives nt.
    f.nt = (version & 0x80000000u) == 0 ? 1 : 0;
    f.majorFourOrMore = major >= 4 ? 1 : 0;
    f.newLook = !f.nt && major >= 4 ? 1 : 0;
    f.shell32 = f.nt || f.newLook ? 1 : 0;
    return f;
  }();
  return facts;
}

bool WaitEventInProcess(int16_t resourceFile, EventRecord* event, int32_t ticks) {
  EntryParamBlock yield{};
  // A refused turn only lets this process wait sooner.
  (void)CallBackupHost(EX_PROCESS_YIELD, &yield);
  GiveTimeToSystem();
  event->kind = int16_t(0xFE44);
  EntryParamBlock wait{};
  wait.handle = event;
  wait.long1 = 0xFFFF;
  wait.long2 = ticks;
  wait.long3 = 0;
  // A refused wait brings no event.
  bool came = CallBackupHost(int16_t(-EX_EVENT_WAIT), &wait) == 0 && (wait.long4 & 0xFF) != 0;
  // Clicks in system windows have no one to go to on this platform.
  if (came && event->kind == kMouseDown) {
    WindowPtr window = nullptr;
    if (FindWindowPart(event->point, &window) == kInContent && window != nullptr && window != FrontWindow()) {
      SelectWindowRecord(window);
      // Raising the window uses up the click: the caller is told of no event, though the record
      // still holds it.
      came = false;
    }
  }
  if (resourceFile != 0) SelectResourceFile(resourceFile);
  return came;
}

void IdleAndSelectResFile(int16_t resourceFile) {
  GiveTimeToSystem();
  if (resourceFile != 0) SelectResourceFile(resourceFile);
}

namespace {

bool KeyDown(const KeyMap keys, int32_t code) { return (keys[code / 8] >> (code % 8) & 1) != 0; }

}  // namespace

bool OptionKeyDown() {
  KeyMap keys{};
  ReadKeyboardState(keys);
  return KeyDown(keys, 0x3A);
}

bool ShiftKeyDown() {
  KeyMap keys{};
  ReadKeyboardState(keys);
  return KeyDown(keys, 0x38);
}

bool CommandShiftOptionDown() {
  KeyMap keys{};
  ReadKeyboardState(keys);
  // Key codes 0x20 to 0x3F are the map's second 32-bit word.
  uint8_t wanted[4] = {};
  // Key 0x37 sets bit 7 of byte 2, 0x38 and 0x3A set bits 0 and 2 of byte 3, so the map's bytes
  // must equal 00 00 80 05; one more key held in this range fails the comparison.
  for (int32_t code : {0x37, 0x38, 0x3A}) wanted[(code - 0x20) / 8] |= uint8_t(1 << (code % 8));
  return std::memcmp(keys + 4, wanted, 4) == 0;
}

void DebugTrace(const char* text) {
  if (ShiftKeyDown()) std::fprintf(stderr, "QZBackup: %s\n", text);
}

bool CheckErr(int16_t result, const char* name) {
  if (result == 0) return true;
  char text[96];
  std::snprintf(text, sizeof text, "%s:%d", name, result);
  DebugTrace(text);
  return false;
}

OSErr FlushQZCache() {
  LogRecordHead head;
  head.kind = kLogKindFlushBegins;
  uint8_t record[kLogRecordHeadSize];
  EncodeLogRecordHead(head, record);
  EntryParamBlock block{};
  block.handle = nullptr;
  block.long1 = reinterpret_cast<intptr_t>(record);
  const OSErr err = CallBackupHost(EX_LOG_RECORD_REPLAY, &block);
  if (err) DebugTrace("Error in FlushQZCache");
  return err;
}

}  // namespace qzbackup
