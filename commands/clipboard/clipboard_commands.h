// Clipboard commands over the layer's in-process scrap (platform/ui): the
// server has no desktop, so the clipboard is shared by the server's own
// processes only. Text as 'TEXT', pictures as 'PICT' (without the picture
// value's 6 trailing bytes, which a picture read back gets as zeros), any
// other data under the four-character type a method names. No character set
// is converted; failures show only in OK.
#pragma once

void RegisterClipboardCommands();
