// Fuzz target: a stored print record of any bytes read by the framework's
// record and by the system printers' one, then written back (a re-read of
// what was written answers success), and the bytes read as a DEVMODE and
// stored again (a second round gives the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework_fuzz_world.h"
#include "platform/mem/handles.h"
#include "platform/print/devmode.h"

namespace {

// What reading may answer: success, not a print record, no printer, the
// printer's settings differ, no memory, or the stream ending inside a chunk.
bool DocumentedReadAnswer(int32_t code) {
  return code == 0 || code == verr::kNoValidPrinter || code == verr::kNotPrintRecord ||
         code == verr::kPrinterSettingsDiffer || code == verr::kNoMemory || code == verr::kEndOfChunks;
}

int32_t ReadRecord(VPrintRecord* record, Handle bytes) {
  VHandleStream in(&bytes);
  in.OpenForRead();
  in.SetByteOrder(kOrderBig, kOrderLittle);
  const int32_t code = record->ReadFromStream(&in, 0);
  in.CloseRead();
  return code;
}

Handle WriteRecord(VPrintRecord* record) {
  Handle h = nullptr;
  VHandleStream out(&h);
  out.OpenForWrite();
  out.SetByteOrder(kOrderLittle, kOrderBig);
  FrameworkFuzzMust(record->WriteToStream(&out, 0) == 0, "writing a record read answers an error");
  out.CloseWrite(true);
  return h;
}

template <typename Record>
void RoundTrip(Handle input) {
  Record record;
  const int32_t code = ReadRecord(&record, input);
  if (!DocumentedReadAnswer(code)) {
    std::fprintf(stderr, "read answered %d\n", int(code));
    FrameworkFuzzMust(false, "reading answers an undocumented code");
  }
  if (code != 0 && code != verr::kPrinterSettingsDiffer) return;
  Handle written = WriteRecord(&record);
  Record again;
  const int32_t reread = ReadRecord(&again, written);
  if (reread != 0) std::fprintf(stderr, "re-read answered %d\n", int(reread));
  FrameworkFuzzMust(reread == 0, "a record written back does not read again");
  FreeHandle(written);
}

void DevModeRoundTrip(const uint8_t* bytes, size_t size) {
  win::DEVMODEA mode;
  if (!win::LoadDevMode(bytes, int32_t(size > 4096 ? 4096 : size), &mode)) {
    FrameworkFuzzMust(size < size_t(win::kDevModeBytes), "a full DEVMODE refused");
    return;
  }
  uint8_t first[win::kDevModeBytes], second[win::kDevModeBytes];
  win::StoreDevMode(mode, first);
  win::DEVMODEA again;
  FrameworkFuzzMust(win::LoadDevMode(first, win::kDevModeBytes, &again), "a stored DEVMODE refused");
  win::StoreDevMode(again, second);
  FrameworkFuzzMust(std::memcmp(first, second, sizeof first) == 0, "a DEVMODE changes on its second round");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FrameworkFuzzBegin(bytes, size);
  Handle input = AllocHandle(int32_t(size));
  FrameworkFuzzMust(input != nullptr, "no memory for the input");
  if (size) std::memcpy(*input, bytes, size);
  RoundTrip<VPrintRecord>(input);
  RoundTrip<VWinPrintRecord>(input);
  FreeHandle(input);
  DevModeRoundTrip(bytes, size);
  FrameworkFuzzEnd();
  return 0;
}
