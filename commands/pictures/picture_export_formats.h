// The picture formats the server can export a picture to, as the method
// asks for them (command 681): four-character codes in one text array and,
// when a second array is given, their names in the same order.
#pragma once

#include "commands/dispatch/command_frame.h"

void RegisterPictureExportFormats();

void CMD_PICTURE_EXPORT_FORMATS(CommandFrame* frame);  // 681
