// A small map from a key to a value: 10 entries of (key, value). It carries
// the context that a control's tracking call-back needs, keyed by the
// control's handle, so both halves are pointer-wide.
//
// Invariant: the used entries come first; the first entry whose key is 0
// ends them. Releasing an entry moves the last used one into its place, so
// no used entry ever hides behind a free one. Key 0 is never stored.
#pragma once

#include <cstdint>

// Stores the value under the key (an existing entry or the first free one);
// a value of 0 releases the key's entry. False when the key is 0 or all
// entries are in use by other keys: nothing is stored then.
bool KeyMapSet(uintptr_t key, uintptr_t value);
// The value stored for the key, or 0.
uintptr_t KeyMapGet(uintptr_t key);
