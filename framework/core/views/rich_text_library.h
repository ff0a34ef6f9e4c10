// The rich edit library: loaded once by the framework's start, freed by its
// end. Rich text areas are made only while it is available; in this system
// the library never loads ("riched20.dll" is absent and OLE answers as
// absent), so IsRichTextAvailable stays false.
//
// Program-wide state, main thread only: the loaded flag, the library's
// module and the module instance that the controls are made with.
#pragma once

#include "platform/mod/modules.h"

// Nothing when already loaded. Otherwise: OleInitialize(null), the module
// instance taken from the system object, then the library by name; loaded
// only when that succeeded.
void LoadRichTextLibrary();
// Frees the library when it was loaded; it is then no longer available.
void FreeRichTextLibrary();
bool IsRichTextAvailable();
// The module instance the rich edit controls are created with (null before
// the first load).
void* RichTextInstance();
