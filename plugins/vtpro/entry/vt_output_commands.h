// The commands that run a stored report without an editor: the record
// source of a report value (or of an area's report), the page set-up
// dialog and the check against the current printer, printing, text and
// HTML into a file or a BLOB, and the pages as pictures. Each works on a
// copy of the BLOB in a scratch area that lives for the command only; the
// BLOB changes only when a command saves the report back and that save
// succeeded.
#pragma once

#include <cstdint>

#include "plugins/vtpro/entry/vt_commands.h"

int32_t VTSourceOfBlobCommand(const VTCommandCall& call);   // 10
int32_t VTSourceOfAreaCommand(const VTCommandCall& call);   // 34
int32_t VTPageSetupCommand(const VTCommandCall& call);      // 17
int32_t VTCheckPrinterCommand(const VTCommandCall& call);   // 29
int32_t VTPrintBlobCommand(const VTCommandCall& call);      // 21
int32_t VTTextFileCommand(const VTCommandCall& call);       // 19
int32_t VTHTMLFileCommand(const VTCommandCall& call);       // 31
int32_t VTTextToBlobCommand(const VTCommandCall& call);     // 36
int32_t VTPicturesCommand(const VTCommandCall& call);       // 20
int32_t VTPageCountCommand(const VTCommandCall& call);      // 35

// Section masks: bit i is section i's print switch. A mask above 0 sets
// the 16 switches; `zeroPrintsAll` makes 0 mean every section; a negative
// mask (or 0 otherwise) leaves the switches as the report has them.
void VTApplySectionMask(Handle document, int32_t mask, bool zeroPrintsAll);
