// Picture commands: measure pictures, write and read PICT files (a 512-byte
// header of zeros, then the picture with its five header words big-endian),
// thumbnails drawn with the layer's raster core, the structure's picture
// library ('PIC#' 128 and its 'PICT' resources), and GIF and WBMP data from
// the encoders of the subsystems above.
//
// A picture value is the PICT data followed by 6 bytes (three big-endian
// 16-bit values of the value's own); its first five 16-bit words (size and
// frame: top, left, bottom, right) are in machine order in memory.
//
// QuickTime is the layer's stand-in (framework/core/pictures/quicktime.h):
// with it started, picture files are read and written through its graphics
// importers and exporters (BMP, GIF, JPEG, PNG, TIFF and PICT), BLOBs are
// imported and exported as images, and pictures and picture files are
// compressed with its 'jpeg' codec. Without it the commands that need it
// raise error 97 with -9955, and picture files are PICT files only.
#pragma once

#include "commands/commands.h"
#include "platform/base/types.h"

void RegisterPictureCommands();

// The encoders above the command library (PictureEncoders) and the GIF
// encoder for the plug-in call-back (EncodePictureAsGif): commands/commands.h.
