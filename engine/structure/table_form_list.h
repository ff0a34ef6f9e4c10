// The form list of a table ('TFQZ', reached with TableFormList): a 6-byte
// head (16-bit entry count, the default input form, the default output form)
// then 270-byte entries, all in machine order. An entry holds the form's name
// (+4, a PString in 32 bytes), its resource number (+36), menu bar (+38),
// form method's resource number (+44), the access group that may open it
// (+50) and the header, detail and footer markers (+228, +230, +232).
//
// The list comes from the structure file: the count is trusted only as far
// as the handle's size holds whole entries.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kFormListHeadSize = 6;
constexpr int32_t kFormEntrySize = 270;

struct FormListEntry {
  Str31 name;
  int16_t resource;
  int16_t menuBar;
  int16_t method;
  int16_t accessGroup;
  int16_t markers[3];  // header, detail, footer
};

// Entries the list holds (0 for null or a list shorter than its head).
int16_t FormListCount(Handle list);
// Entry n (1-based); false outside the list.
bool GetFormListEntry(Handle list, int16_t n, FormListEntry* entry);
// The head's default forms (0 when none or no list).
int16_t DefaultInputForm(Handle list);
int16_t DefaultOutputForm(Handle list);
