#include "foundation/resources/print_job_record.h"

#include <cstring>

#include "platform/base/endian.h"
#include "foundation/text/dialog_services.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/print_driver.h"

namespace {

// Where the print record keeps the device resolutions and the page
// rectangle (16-bit numbers).
constexpr int32_t kVerticalResolution = 4;
constexpr int32_t kHorizontalResolution = 6;
constexpr int32_t kPageRect = 8;

// Width in bytes of every number of the print job record, in order; the
// print record follows from 66. Bytes (width 1) are skipped by the swap.
struct Field {
  int16_t offset;
  int8_t width;
};

constexpr Field kHeaderFields[] = {
    {4, 2},  {6, 4},  {10, 4}, {14, 2}, {16, 4}, {20, 4}, {24, 4}, {28, 2}, {30, 4},
    {34, 4}, {38, 2}, {40, 8}, {48, 8}, {56, 4}, {60, 4},
};

// The print record's numbers: version, device information, paper, style,
// device information again, band information, job, and the 19 private words.
constexpr Field kPrintRecordFields[] = {
    {0, 2},  {2, 2},  {4, 2},  {6, 2},  {8, 2},  {10, 2}, {12, 2}, {14, 2}, {16, 2},
    {18, 2}, {20, 2}, {22, 2}, {24, 2}, {26, 2}, {28, 2}, {32, 2}, {34, 2}, {36, 2},
    {38, 2}, {40, 2}, {42, 2}, {44, 2}, {46, 2}, {48, 2}, {50, 2}, {52, 2}, {54, 2},
    {62, 2}, {64, 2}, {66, 2}, {70, 4}, {74, 4}, {78, 2},
};
constexpr int32_t kPrivateWords = 82;
constexpr int32_t kPrivateWordCount = 19;

void SwapAt(uint8_t* p, int8_t width) {
  if (width == 2) StoreLE16(p, ByteSwap16(LoadLE16(p)));
  if (width == 4) StoreLE32(p, ByteSwap32(LoadLE32(p)));
  if (width == 8) StoreLE64(p, ByteSwap64(LoadLE64(p)));
}

void StoreReal64(uint8_t* p, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreLE64(p, bits);
}

int16_t Load16(Handle h, int32_t at) { return int16_t(LoadLE16(*h + at)); }

}  // namespace

void ResetPrintJob(Handle printRecord) {
  if (!printRecord || HandleByteSize(printRecord) < kPrintRecordBytes) return;
  StoreLE16(*printRecord + kPrintFirstPage, 0);
  StoreLE16(*printRecord + kPrintLastPage, 0);
  StoreLE16(*printRecord + kPrintCopies, 1);
}

bool CopyPrintRecordFromBlock(Handle printRecord, Ptr* block) {
  if (!printRecord || !block || !*block || HandleByteSize(printRecord) < kPrintRecordBytes) return false;
  const int32_t offset = int32_t(LoadLE32(*block));
  if (offset < 0) return false;
  std::memmove(*printRecord, *block + offset, kPrintRecordBytes);
  return true;
}

Handle NewPrintJobRecord(int32_t, Handle printRecord) {
  if (!printRecord || HandleByteSize(printRecord) < kPrintRecordBytes) return nullptr;
  Handle job = AllocHandle(kPrintJobRecordBytes);
  if (!job) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*job);
  std::memset(p, 0, kPrintJobRecordBytes);  // 0.0 as a real is all zero bits
  StoreLE32(p, kPrintJobHeaderBytes);
  StoreLE16(p + 4, 1);
  StoreLE32(p + 16, uint32_t(int32_t(Load16(printRecord, kPrintCopies))));
  StoreLE32(p + 20, uint32_t(int32_t(Load16(printRecord, kPrintFirstPage))));
  StoreLE32(p + 24, uint32_t(int32_t(Load16(printRecord, kPrintLastPage))));
  StoreReal64(p + 40, Load16(printRecord, kVerticalResolution));
  StoreReal64(p + 48, Load16(printRecord, kHorizontalResolution));
  std::memcpy(p + 56, *printRecord + kPageRect, 8);
  std::memcpy(p + kPrintJobHeaderBytes, *printRecord, kPrintRecordBytes);
  return job;
}

void SwapPrintJobRecord(Handle jobRecord) {
  if (!jobRecord || HandleByteSize(jobRecord) < kPrintJobRecordBytes) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(*jobRecord);
  SwapAt(p, 4);
  // The marker word is 1 in the record's own order; accepting it in either
  // order lets a received record be turned back as well as a sent one.
  const uint16_t marker = LoadLE16(p + 4);
  if (marker != 1 && marker != 0x0100) return;
  for (const Field& f : kHeaderFields) SwapAt(p + f.offset, f.width);
  uint8_t* record = p + kPrintJobHeaderBytes;
  for (const Field& f : kPrintRecordFields) SwapAt(record + f.offset, f.width);
  for (int32_t i = 0; i < kPrivateWordCount; ++i) SwapAt(record + kPrivateWords + 2 * i, 2);
}

namespace {

// The exchange record's header numbers after the version, by offset and width
// in bytes: the reals are converted as numbers of their width.
constexpr Field kExchangeHeaderFields[] = {
    {6, 4},  {10, 4}, {14, 2}, {16, 4}, {20, 4}, {24, 4}, {28, 2}, {30, 4}, {34, 4},
    {38, 2}, {40, 8}, {48, 8}, {56, 2}, {58, 2}, {60, 2}, {62, 2},
};
constexpr int32_t kExchangeRecordOffset = 66;
constexpr int32_t kExchangePageRect = 56;

void PrintStoreReal32(uint8_t* p, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreLE32(p, bits);
}

// The embedded print record's offset, when the record and its 120 bytes lie
// inside the exchange record's handle after the header; -1 otherwise.
int32_t PrintEmbeddedRecordAt(Handle exchangeRecord, bool machineOrder) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*exchangeRecord);
  const int64_t offset = int32_t(machineOrder ? LoadLE32(p) : LoadBE32(p));
  const int64_t size = HandleByteSize(exchangeRecord);
  return offset >= kExchangeRecordOffset && offset + kPrintRecordBytes <= size ? int32_t(offset) : -1;
}

Handle gHostPrintRecord = nullptr;

}  // namespace

Handle PrintSettingsExport(Handle printRecord) {
  if (!printRecord || HandleByteSize(printRecord) < kPrintRecordBytes) return nullptr;
  Handle exchange = AllocHandle(kPrintJobRecordBytes);
  if (!exchange) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*exchange);
  const uint8_t* record = reinterpret_cast<const uint8_t*>(*printRecord);
  StoreLE32(p, kExchangeRecordOffset);
  StoreLE16(p + 4, kPrintSettingsVersion);
  PrintStoreReal32(p + 6, 0.0f);
  PrintStoreReal32(p + 10, 0.0f);
  StoreLE16(p + 14, 0);
  StoreLE32(p + 16, uint32_t(int32_t(int16_t(LoadLE16(record + kPrintCopies)))));
  StoreLE32(p + 20, uint32_t(int32_t(int16_t(LoadLE16(record + kPrintFirstPage)))));
  StoreLE32(p + 24, uint32_t(int32_t(int16_t(LoadLE16(record + kPrintLastPage)))));
  StoreLE16(p + 28, 0);
  PrintStoreReal32(p + 30, 0.0f);
  PrintStoreReal32(p + 34, 0.0f);
  StoreLE16(p + 38, 0);
  StoreReal64(p + 40, int16_t(LoadLE16(record + kHorizontalResolution)));
  StoreReal64(p + 48, int16_t(LoadLE16(record + kVerticalResolution)));
  for (int32_t i = 0; i < 4; ++i)  // top, left, bottom, right
    StoreLE16(p + kExchangePageRect + 2 * i, LoadLE16(record + kPageRect + 2 * i));
  StoreLE16(p + 64, 0);
  std::memcpy(p + kExchangeRecordOffset, record, kPrintRecordBytes);
  return exchange;
}

bool PrintSettingsImport(Handle printRecord, Handle exchangeRecord) {
  if (!printRecord || HandleByteSize(printRecord) < kPrintRecordBytes) return false;
  if (!exchangeRecord || HandleByteSize(exchangeRecord) < kPrintJobRecordBytes) return false;
  const int32_t at = PrintEmbeddedRecordAt(exchangeRecord, true);
  if (at < 0) return false;
  std::memmove(*printRecord, *exchangeRecord + at, kPrintRecordBytes);
  return true;
}

bool PrintSettingsSwap(Handle exchangeRecord) {
  if (!exchangeRecord || HandleByteSize(exchangeRecord) < kPrintJobRecordBytes) return false;
  uint8_t* p = reinterpret_cast<uint8_t*>(*exchangeRecord);
  SwapAt(p, 4);
  SwapAt(p + 4, 2);
  if (LoadLE16(p + 4) != kPrintSettingsVersion) return true;
  for (const Field& f : kExchangeHeaderFields) SwapAt(p + f.offset, f.width);
  const int32_t at = PrintEmbeddedRecordAt(exchangeRecord, true);
  if (at < 0) return true;
  uint8_t* record = p + at;
  for (const Field& f : kPrintRecordFields) SwapAt(record + f.offset, f.width);
  for (int32_t i = 0; i < kPrivateWordCount; ++i) SwapAt(record + kPrivateWords + 2 * i, 2);
  return true;
}

Handle HostPrintRecord() { return gHostPrintRecord; }

void AdoptHostPrintRecord(Handle printRecord) {
  if (gHostPrintRecord && gHostPrintRecord != printRecord) FreeHandle(gHostPrintRecord);
  gHostPrintRecord = printRecord;
}

void DisposeHostPrintRecord() {
  if (gHostPrintRecord) FreeHandle(gHostPrintRecord);
  gHostPrintRecord = nullptr;
}

namespace {

// -1: no process owns the driver.
int16_t gDriverOwner = -1;
int16_t gOwnerResFile = -1;
int16_t gDriverResFile = -1;

}  // namespace

void BeginPrintDriver() {
  const int16_t process = CurrentProcessFields().number;
  if (gDriverOwner == process) return;  // already open for this process
  gDriverOwner = process;
  gOwnerResFile = CurrentResourceFile();
  PrintOpenDriver();
  gDriverResFile = CurrentResourceFile();
  const int16_t error = PrintLastError();
  if (DialogServices().SetProcessErrorCode) DialogServices().SetProcessErrorCode(error);
  if (error != 0) {
    if (gOwnerResFile >= 0) SelectResourceFile(gOwnerResFile);
    // Nothing was opened: nothing for EndPrintDriver to close.
    gDriverOwner = -1;
  }
}

void EndPrintDriver() {
  if (gDriverOwner < 0 || gDriverOwner != CurrentProcessFields().number) return;
  PrintCloseDriver();
  if (gOwnerResFile >= 0) SelectResourceFile(gOwnerResFile);
  gDriverOwner = -1;
  gOwnerResFile = -1;
  gDriverResFile = -1;
}
