// Fuzz target: any bytes read as a chart document stream. A read either
// succeeds or answers one of the reader's errors, and leaves no list behind
// when it fails; disposing what it read leaves no block behind. The bytes
// are read again as a block holding an embedded document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "platform/mem/handles.h"

namespace {

bool DocumentedAnswer(int16_t e) {
  return e == 0 || e == kChartNotDocument || e == kChartVersionTooOld || e == kChartVersionTooNew ||
         e == kChartReadPastEnd || e == kChartMissingLinkObject || e == kObjectListTooLong || e == -108;
}

void Must(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "chart_document: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Handle source = AllocHandle(int32_t(size));
  if (source == nullptr) return 0;
  if (size > 0) std::memcpy(*source, data, size);
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  const int32_t before = GuardedChartHandleCount();
  const int16_t e = ReadChartDocument(d, source, 0);
  Must(DocumentedAnswer(e), "an undocumented answer");
  if (e != 0) Must(d->objects == nullptr && d->links == nullptr && d->printRecord == nullptr, "a failed read kept blocks");
  DisposeChartContents(d);
  Must(GuardedChartHandleCount() == before, "blocks left behind");
  // The same bytes as a block that may hold an embedded document.
  Handle objects = nullptr, links = nullptr;
  const int16_t embedded = ReadEmbeddedChartFromBlock(d, source, &objects, &links);
  Must(DocumentedAnswer(embedded), "an undocumented embedded answer");
  if (embedded != 0) Must(objects == nullptr && links == nullptr, "a failed embedded read kept blocks");
  DisposeLinks(&links);
  DisposeChartObjectList(d, &objects);
  DisposeChartContents(d);
  Must(GuardedChartHandleCount() == before, "blocks left behind by an embedded read");
  std::free(d);
  FreeHandle(source);
  return 0;
}
