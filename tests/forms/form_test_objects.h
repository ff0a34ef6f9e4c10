// Form objects as the forms tests build them: a header chaining each page's
// objects, and an object's options holding an entry filter text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "platform/mem/handles.h"

// A header whose page n chains pages[n] (first to last, in order).
inline Handle ChainedFormHeader(const std::vector<std::vector<Handle>>& pages) {
  Handle header = NewFormHeader(int16_t(pages.size() - 1));
  for (size_t p = 0; p < pages.size(); ++p) {
    for (size_t i = 0; i + 1 < pages[p].size(); ++i) ObjectHead(pages[p][i])->next = BitsFromHandle(pages[p][i + 1]);
    if (pages[p].empty()) continue;
    ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
    ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
  }
  return header;
}

// New options whose long text is the entry filter `filter`; the caller's.
inline Handle EntryFilterOptions(const std::string& filter) {
  Handle options = NewObjectOptions();
  const int32_t at = int32_t(offsetof(ObjectOptions, longText));
  ResizeHandle(options, at + 1 + int32_t(filter.size()));
  uint8_t* p = reinterpret_cast<uint8_t*>(*options) + at;
  p[0] = uint8_t(filter.size());
  std::memcpy(p + 1, filter.data(), filter.size());
  return options;
}
