#include "plugins/qzpack/pack_print.h"

#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"

namespace qzpack {

namespace {

uint32_t Swapped(uint32_t v) { return __builtin_bswap32(v); }

// The host's answer to a conversion it has done.
constexpr int16_t kPrintSettingsConverted = 1;

// The opening of commands 13 to 16: 0 with the print record in *record, or
// the result to answer.
int32_t OpenPrintRecord(Handle* record) {
  EntryParamBlock block;
  ClearBlock(&block);
  const OSErr session = CallHost(EX_ZERO_RESULT_120, &block);
  Globals().printSessionOpened = session == 0 ? int32_t(block.long1) : 0;
  ClearBlock(&block);
  const int16_t err = CallHost(EX_BLOCK_CLEAR, &block);
  if (err != 0) return err;
  *record = static_cast<Handle>(block.handle);
  return *record ? 0 : -1;
}

void ClosePrintRecord() {
  if (Globals().printSessionOpened != 0) return;
  EntryParamBlock block;
  ClearBlock(&block);
  // The close answers nothing this plug-in could act on.
  (void)CallHost(EX_NOP_105, &block);
}

// What a host that gives a print record would answer: the print-dialog
// data of the record is the Windows print service's, which this system
// does not have.
int32_t WithPrintRecord(int32_t noDialogData) {
  Handle record = nullptr;
  const int32_t opened = OpenPrintRecord(&record);
  ClosePrintRecord();
  return opened != 0 ? opened : noDialogData;
}

bool OpenPrintManager() {
  EntryParamBlock block;
  ClearBlock(&block);
  if (CallHost(EX_PRINTER_DRIVER_TRY_OPEN, &block) != 0) return false;
  return block.long2 != 0;
}

void ClosePrintManager() {
  EntryParamBlock block;
  ClearBlock(&block);
  // A driver that does not close has nothing left open here.
  (void)CallHost(EX_PRINTER_DRIVER_CLOSE, &block);
}

}  // namespace

int32_t GetPrintSettings(PackText* text) {
  (void)text;
  return WithPrintRecord(-2);
}

int32_t SetPrintSettings(const PackText& text) {
  (void)text;
  return WithPrintRecord(-2);
}

int32_t PageSetupDialog() { return WithPrintRecord(0); }

int32_t DefaultPrintSettings() { return WithPrintRecord(0); }

int32_t PrintSettingsToBlob(Handle* blob) {
  if (!blob) return -1;
  if (!OpenPrintManager()) return 0;
  EntryParamBlock block;
  ClearBlock(&block);
  // The host answers 1 when it gives the settings.
  int32_t result = CallHost(EX_PRINT_SETTINGS_GET, &block);
  Handle record = static_cast<Handle>(block.handle);
  if (result == 1 && record) {
    const int32_t size = 8 + HandleByteSize(record);
    Handle h = *blob;
    if (h) {
      ResizeHandle(h, size);
    } else {
      h = AllocHandle(size);
    }
    if (h && HandleByteSize(h) == size) {
      const uint32_t head[2] = {kPrintBlobMark, kPrintBlobVersion};
      std::memcpy(*h, head, 8);  // the machine's byte order, as the head asks
      std::memcpy(*h + 8, *record, size_t(size - 8));
      *blob = h;
    } else {
      if (h && h != *blob) FreeHandle(h);
      result = -1;
    }
  }
  if (record) FreeHandle(record);
  ClosePrintManager();
  return result;
}

int32_t BlobToPrintSettings(Handle blob, int32_t option) {
  if (!blob || !*blob || HandleByteSize(blob) == 0) return -1;
  if (!OpenPrintManager()) return 0;
  uint32_t head[2] = {0, 0};
  if (HandleByteSize(blob) >= 8) std::memcpy(head, *blob, 8);
  const bool machine = head[0] == kPrintBlobMark && head[1] == kPrintBlobVersion;
  const bool other = head[0] == Swapped(kPrintBlobMark) && head[1] == Swapped(kPrintBlobVersion);
  if (!machine && !other) {
    ClosePrintManager();
    return -1;
  }
  const int32_t size = HandleByteSize(blob) - 8;
  Handle copy = AllocHandle(size);
  if (!copy) {
    ClosePrintManager();
    return -1;
  }
  if (size) std::memcpy(*copy, *blob + 8, size_t(size));
  EntryParamBlock block;
  if (other) {
    ClearBlock(&block);
    block.handle = copy;
    block.long1 = int32_t(head[1]);
    const OSErr converted = CallHost(EX_PRINT_SETTINGS_CONVERT, &block);
    if (converted != kPrintSettingsConverted) {
      // Settings of the other byte order that do not convert are not applied.
      FreeHandle(copy);
      ClosePrintManager();
      return converted;
    }
  }
  ClearBlock(&block);
  block.handle = copy;
  block.long1 = option;
  const int32_t result = CallHost(EX_PRINT_SETTINGS_SET, &block);
  FreeHandle(copy);
  ClosePrintManager();
  return result;
}

}  // namespace qzpack
