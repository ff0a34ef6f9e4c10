#include "plugins/qzpack/pack_files.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "framework/framework.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"

namespace qzpack {

namespace {

constexpr int32_t kReadChunk = 32000;

// Every token handed out, so that teardown can close what is still open.
std::vector<uint32_t> issued;

FILE* StreamOf(uint32_t token) { return static_cast<FILE*>(StreamRefs().Lookup(token)); }

int32_t Clamp32(uint64_t v) { return v > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(v); }

void AppendTwoDigits(std::string* s, int32_t v) {
  if (v < 10) s->push_back('0');
  *s += std::to_string(v);
}

}  // namespace

uint32_t FileStreamOpen(ConstStringPtr path, int16_t mode) {
  static constexpr const char* kModes[3] = {"wb", "rb", "r+b"};
  if (mode < 0 || mode > 2 || !path) return 0;
  char native[256];
  PStringToC(path, native);
  std::string posix;
  if (NativeFromWindowsPath(native, &posix) != 0) return 0;
  FILE* f = std::fopen(posix.c_str(), kModes[mode]);
  if (!f) return 0;
  const uint32_t token = StreamRefs().Register(f);
  if (token == 0) {
    std::fclose(f);
    return 0;
  }
  issued.push_back(token);
  return token;
}

void FileStreamWrite(uint32_t stream, const PackText& text) {
  FILE* f = StreamOf(stream);
  if (!f || !text.text || text.length <= 0) return;
  const size_t n = std::min<size_t>(size_t(text.length), size_t(HandleByteSize(text.text)));
  // A stream open for reading and writing must be positioned between the
  // two; the position itself does not move.
  (void)std::fseek(f, 0, SEEK_CUR);
  // A failed write is not reported to the method (the command has no result).
  (void)std::fwrite(*text.text, 1, n, f);
}

void FileStreamClose(uint32_t stream) {
  FILE* f = StreamOf(stream);
  if (!f) return;
  std::fclose(f);
  StreamRefs().Release(stream);
}

void FileStreamRead(uint32_t stream, PackText* text) {
  if (!text->text) {
    text->text = AllocEmptyHandle();
    text->length = 0;
  }
  FILE* f = StreamOf(stream);
  if (!f || !text->text) return;
  ResizeHandle(text->text, kReadChunk);
  if (LastMemoryError() != 0) return;
  (void)std::fseek(f, 0, SEEK_CUR);
  const size_t n = std::fread(*text->text, 1, kReadChunk, f);
  ResizeHandle(text->text, int32_t(n));
  text->length = int16_t(n);
}

void CloseFileStreams() {
  for (uint32_t token : issued) FileStreamClose(token);
  issued.clear();
}

void MemoryFigures(int32_t* pageFile, int32_t* physical, int32_t* freeHeap, int32_t* freeStack) {
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    *pageFile = Clamp32((uint64_t(info.totalswap) + uint64_t(info.totalram)) * unit);
    *physical = Clamp32(uint64_t(info.totalram) * unit);
  } else {
    *pageFile = *physical = 0;
  }
  *freeHeap = FreeMem();
  EntryParamBlock block;
  ClearBlock(&block);
  block.long1 = 0;
  // A host that does not measure the stack reports none free.
  *freeStack = CallHost(EX_STACK_CHECK, &block) == 0 ? int32_t(block.long2) & ~1023 : 0;
}

void LocalToGmt(const PackDate& date, int32_t seconds, PackDate* gmtDate, int32_t* gmtSeconds,
                std::string* text) {
  static constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  text->clear();
  *gmtDate = PackDate{0, 0, 0};
  *gmtSeconds = 0;
  struct tm local {};
  local.tm_mday = date.day;
  local.tm_mon = date.month - 1;
  local.tm_year = date.year - 1900;
  local.tm_hour = seconds / 3600;
  local.tm_min = (seconds / 60) % 60;
  local.tm_sec = seconds % 60;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  if (t == time_t(-1)) return;
  struct tm gmt {};
  if (!gmtime_r(&t, &gmt)) return;
  *gmtDate = PackDate{int16_t(gmt.tm_mday), int16_t(gmt.tm_mon + 1), int16_t(gmt.tm_year + 1900)};
  *gmtSeconds = (gmt.tm_hour * 60 + gmt.tm_min) * 60 + gmt.tm_sec;
  std::string s = kDays[gmt.tm_wday % 7];
  s += ", ";
  AppendTwoDigits(&s, gmt.tm_mday);
  s += " ";
  s += kMonths[gmt.tm_mon % 12];
  s += " ";
  s += std::to_string(gmt.tm_year + 1900);
  s += " ";
  AppendTwoDigits(&s, gmt.tm_hour);
  s += ":";
  AppendTwoDigits(&s, gmt.tm_min);
  s += ":";
  AppendTwoDigits(&s, gmt.tm_sec);
  s += " GMT";
  if (s.size() > 255) s.resize(255);
  *text = s;
}

}  // namespace qzpack
