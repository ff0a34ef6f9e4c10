// Strings of 'STR#' lists: a 16-bit count, then that many length-prefixed
// strings. The layer reads the count in machine order (it converts 'STR#'
// itself, see resource_swap.h) and never reads past the resource's size.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Copies string `index` (from 1) of list `listId`, found over the whole chain,
// into a 256-byte buffer as a length-prefixed text. The buffer holds the empty
// text when the list is missing (-192), the index is out of range, or the list
// is cut short (-199). The list stays attached to its file.
void GetListString(StringPtr buffer, int16_t listId, int16_t index);
