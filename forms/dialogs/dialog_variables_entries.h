// The plug-in call-back's codes for dialog variables and objects by name.
// The plug-in host serves them through the family the program installs
// (InstallDialogVariableEntryFamily,
// plugins/host/callback/dialog_variable_entries.h).
//
// Block: the dialog at +272 (long1; a record that is not a live dialog
// answers -1 untouched), the name zero-terminated at +310 (text2), then by
// code: numbers at +304 (objectValue), reals at +288, texts at +10, dates at
// +298, handles at +266, element numbers and further arguments at +276 and
// +280 (long2, long3), flags at +8; 223 takes the resource type at +276 and
// the id at +280. The lists of tables and fields (224, 225, 235, 238, 263)
// are the structure lists' codes, served before this family.
// Values and handles never pass between the two sides shared: what a
// package hands in is copied, what it reads is a copy of its own.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"

// False for a code it does not serve.
bool DialogVariableEntry(int16_t code, EntryParamBlock* block);
