// The texts of a list control's rows, addressed by text id: each text holds
// up to 255 characters (longer ones are cut). The entries lie in one array
// that grows 10 at a time; the entry of a removed text is reused by the next
// add, so ids stay small.
#pragma once

#include <cstdint>

#include "framework/core/values/varray_list.h"

struct ListTextEntry {
  uint8_t used;
  uint8_t length;
  char text[255];
};

class ListTextStore {
 public:
  // The new text's id; -1 when the array cannot grow.
  int32_t Add(const char* text, int32_t length);
  // False for an id that holds no text.
  bool Replace(int32_t id, const char* text, int32_t length);
  void Remove(int32_t id);
  // Copies at most `maximum` characters; false (length 0) for an id that
  // holds no text.
  bool Get(int32_t id, char* buffer, int32_t maximum, int32_t* length) const;
  void RemoveAll() {
    entries_.RemoveAll(true);
    freeEntries_ = 0;
  }
  // Texts held (for tests of what is released).
  int32_t Count() const;

 private:
  VArrayListOf<ListTextEntry> entries_;
  int32_t freeEntries_ = 0;  // removed entries, so that adding looks for one only when there is one
};
