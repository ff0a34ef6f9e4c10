/*
 * Fills the caller's arrays from two fixed lists, so a format added to one list needs its entry at
 * the same index in the other.
 */
#include "commands/pictures/picture_export_formats.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/records/array_results.h"

void CMD_PICTURE_EXPORT_FORMATS(CommandFrame* frame) {
  StoreTextArrayParam(CommandParamToken(frame, 1), {"PICT", "GIFf", "JPEG"});
  if (frame->count >= 2) StoreTextArrayParam(CommandParamToken(frame, 2), {"PICT", "GIF", "JPEG"});
}

void RegisterPictureExportFormats() { SetCommandImplementation(681, CMD_PICTURE_EXPORT_FORMATS); }
