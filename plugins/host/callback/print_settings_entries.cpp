// Entry codes that exchange print settings with packages, prepare a print
// record, clear blocks, hand packages the framework's allocators, and close,
// update, select and check resource files of the manager.
//
// Print settings (581, 582, 584): the host's print record is the 120-byte
// record of foundation/resources/print_job_record.h, made from the
// framework's print record of the default printer when the print driver
// first opens for a package (556, 558); without it the host has no print
// settings and 581 and 582 answer 0. What a package hands in is checked
// against its handle's size before a byte is read: a record too short for
// its offset answers -1 and changes nothing.
//
// Resource files (343, 348, 352, 384): +0 must be a file the manager has
// open (one a package got from 342, 346 or 347); any other number answers
// -4 and touches no file. 343 refuses the structure's own file and 343 and
// 348 the data file's segments (-50): a package closing them would pull the
// database from under every process, and a segment's pages are written only
// by the engine, behind its journal.
#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "framework/root/vmem_pool.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int16_t kPrintBadParameter = -50;
constexpr int16_t kPrintUnknownFile = -4;
constexpr int16_t kPrintSettingsDone = 1;
constexpr int16_t kPrintSettingsRefused = -1;

// The record 425 prepares: flag bytes at 82, 84 and 86 and a PString at 896.
constexpr int32_t kPreparedSelector = 82;
constexpr int32_t kPreparedValue = 84;
constexpr int32_t kPreparedKind = 86;
constexpr int32_t kPreparedText = 896;
constexpr uint8_t kPreparedPlus[] = {1, '+'};
constexpr int32_t kPreparedRecordBytes = kPreparedText + int32_t(sizeof kPreparedPlus);

void PrintClearLongs(EntryParamBlock* block, bool first) {
  if (first) block->long1 = 0;
  block->long2 = 0;
  block->long3 = 0;
  block->long4 = 0;
}

// 581: a new exchange record of the host's print settings, the package's.
void PrintSettingsGet(EntryParamBlock* block) {
  block->handle = nullptr;
  PrintClearLongs(block, true);
  Handle host = HostPrintRecord();
  if (!host) return;  // no print settings: 0
  Handle exchange = PrintSettingsExport(host);
  block->handle = exchange;
  block->error = exchange ? kPrintSettingsDone : kPrintSettingsRefused;
}

// 582: the exchange record's print record becomes the host's; +272 above 0
// then resets the job to every page, one copy.
void PrintSettingsSet(EntryParamBlock* block) {
  PrintClearLongs(block, false);
  Handle host = HostPrintRecord();
  if (!host) return;
  if (!PrintSettingsImport(host, static_cast<Handle>(block->handle))) {
    block->error = kPrintSettingsRefused;
    return;
  }
  if (block->long1 > 0) PrintRecordResetPages(host);
  block->error = kPrintSettingsDone;
}

// 584: a record received in big-endian order, to machine order in place.
void PrintSettingsConvert(EntryParamBlock* block) {
  PrintClearLongs(block, false);
  block->error = PrintSettingsSwap(static_cast<Handle>(block->handle)) ? kPrintSettingsDone
                                                                        : kPrintSettingsRefused;
}

// 425: the record in the handle is marked for a print run of kind +272.
void PrintRecordPrepare(EntryParamBlock* block) {
  auto h = static_cast<Handle>(block->handle);
  if (!h || HandleByteSize(h) < kPreparedRecordBytes) {
    block->error = kPrintBadParameter;
    return;
  }
  auto* p = reinterpret_cast<uint8_t*>(*h);
  p[kPreparedSelector] = 1;
  p[kPreparedValue] = uint8_t(block->long1 & 0xFF);
  p[kPreparedKind] = block->long1 != 0 ? 1 : 2;
  std::memcpy(p + kPreparedText, kPreparedPlus, sizeof kPreparedPlus);
}

// 433: +8 set attaches (the allocators' addresses), clear detaches.
void PrintFrameworkAttach(EntryParamBlock* block) {
  if (!block->flag) return;
  block->handle = gMemPool;
  block->long1 = reinterpret_cast<intptr_t>(gMemoryMgr);
  PrintClearLongs(block, false);
}

bool PrintFileIsOpen(EntryParamBlock* block) {
  if (RFFileIndex(block->first) >= 1) return true;
  block->error = kPrintUnknownFile;
  return false;
}

// A data segment of the open database: its pages are written by the engine
// behind its journal, never by a package.
bool PrintDataSegmentFile(int16_t file) {
  for (int16_t segment = 1; segment <= storage::StorageSegmentCount(); ++segment)
    if (storage::SegmentRefNum(segment) == file) return true;
  return false;
}

void PrintResFileClose(EntryParamBlock* block) {
  if (!PrintFileIsOpen(block)) return;
  if (block->first == StructureFileRefNum || PrintDataSegmentFile(block->first)) {
    block->error = kPrintBadParameter;
    return;
  }
  RFCloseFile(block->first, true);
  block->error = RFError;
}

void PrintResFileUpdate(EntryParamBlock* block) {
  if (!PrintFileIsOpen(block)) return;
  if (PrintDataSegmentFile(block->first)) {
    block->error = kPrintBadParameter;
    return;
  }
  block->error = RFUpdateFile(block->first);
}

// 384: +0 answers the file that was current (also when +0 is refused, so
// that making it current again restores what was).
void PrintResFileUse(EntryParamBlock* block) {
  const int16_t previous = RFCurrentFile();
  if (PrintFileIsOpen(block)) {
    RFUseFile(block->first);
    block->error = RFError;
  }
  block->first = previous;
}

void PrintStructureCheck(EntryParamBlock* block) {
  if (!PrintFileIsOpen(block)) return;
  block->error = CheckStructureForms(block->first);
}

// Where the print record keeps what the host fills in (16-bit numbers).
constexpr int32_t kHostRecordVersion = 0;
constexpr int32_t kHostRecordVerticalResolution = 4;
constexpr int32_t kHostRecordHorizontalResolution = 6;
constexpr int32_t kHostRecordPageRect = 8;    // the printable area: top, left, bottom, right
constexpr int32_t kHostRecordPaperRect = 16;  // the sheet, from the printable area's corner
constexpr int32_t kHostRecordPageHeight = 26;
constexpr int32_t kHostRecordPageWidth = 28;
constexpr int16_t kHostRecordAllPages = 9999;
constexpr int16_t kPrintScreenResolution = 72;

// Hundredths of a millimetre as dots, kept to a 16-bit number.
int16_t PrintDots(int32_t hundredths, int16_t dpi) {
  const int64_t dots = int64_t(hundredths) * dpi / 2540;
  return int16_t(std::clamp<int64_t>(dots, INT16_MIN, INT16_MAX));
}

void PrintStoreRect(uint8_t* at, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  for (int16_t v : {top, left, bottom, right}) {
    StoreLE16(at, uint16_t(v));
    at += 2;
  }
}

}  // namespace

void OpenHostPrintSettings() {
  if (HostPrintRecord()) return;
  Handle h = AllocZeroedHandle(kPrintRecordBytes);
  if (!h) return;
  VWinPrintRecord printer;  // the default printer's settings
  PrintSettings s;
  printer.GetSettings(&s);
  const int16_t dpiX = s.resolutionX > 0 ? s.resolutionX : kPrintScreenResolution;
  const int16_t dpiY = s.resolutionY > 0 ? s.resolutionY : kPrintScreenResolution;
  int32_t paperW = 0, paperH = 0, printW = 0, printH = 0, left = 0, top = 0, right = 0, bottom = 0;
  printer.GetPaperSizeScaled(&paperW, &paperH);
  printer.GetPrintableSizeScaled(&printW, &printH);
  printer.GetMinMarginsScaled(&left, &top, &right, &bottom);
  auto* r = reinterpret_cast<uint8_t*>(*h);
  StoreLE16(r + kHostRecordVersion, 1);
  StoreLE16(r + kHostRecordVerticalResolution, uint16_t(dpiY));
  StoreLE16(r + kHostRecordHorizontalResolution, uint16_t(dpiX));
  PrintStoreRect(r + kHostRecordPageRect, 0, 0, PrintDots(printH, dpiY), PrintDots(printW, dpiX));
  PrintStoreRect(r + kHostRecordPaperRect, PrintDots(-top, dpiY), PrintDots(-left, dpiX), PrintDots(paperH - top, dpiY),
                 PrintDots(paperW - left, dpiX));
  StoreLE16(r + kHostRecordPageHeight, uint16_t(PrintDots(printH, dpiY)));
  StoreLE16(r + kHostRecordPageWidth, uint16_t(PrintDots(printW, dpiX)));
  StoreLE16(r + kPrintFirstPage, uint16_t(int16_t(std::clamp<int32_t>(printer.FirstPage(), 1, kHostRecordAllPages))));
  const int32_t last = printer.LastPage();
  const int16_t lastPage = last < 1 ? kHostRecordAllPages : int16_t(std::min<int32_t>(last, kHostRecordAllPages));
  StoreLE16(r + kPrintLastPage, uint16_t(lastPage));
  StoreLE16(r + kPrintCopies, uint16_t(int16_t(std::clamp<int32_t>(printer.Copies(), 1, kHostRecordAllPages))));
  AdoptHostPrintRecord(h);
}

bool PrintSettingsEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_PRINT_SETTINGS_GET: PrintSettingsGet(block); break;
    case EX_PRINT_SETTINGS_SET: PrintSettingsSet(block); break;
    case EX_PRINT_SETTINGS_CONVERT: PrintSettingsConvert(block); break;
    case EX_PRINT_RECORD_PREPARE: PrintRecordPrepare(block); break;
    // The layer's print driver keeps no resource file of its own.
    case EX_PRINTER_RESFILE: block->long4 = 0; break;
    case EX_BLOCK_CLEAR:
      block->handle = nullptr;
      PrintClearLongs(block, true);
      break;
    case EX_FRAMEWORK_ATTACH: PrintFrameworkAttach(block); break;
    case EX_RESFILE_CLOSE: PrintResFileClose(block); break;
    // The structure's files as the host information block (56) names them at
    // +0 and +308.
    case EX_STRUCTURE_FILES:
      block->first = StructureFileRefNum;
      block->second = StructureToolboxFile();
      break;
    case EX_RESFILE_OP_348: PrintResFileUpdate(block); break;
    case EX_STRUCTURE_CHECK: PrintStructureCheck(block); break;
    case EX_RESFILE_USE: PrintResFileUse(block); break;
    default: return false;
  }
  return true;
}
