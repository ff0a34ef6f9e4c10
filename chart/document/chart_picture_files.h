// Picture files ('PICT') of the chart area and its file dialogs: a picture
// file is placed in a document as a picture object, and the page or the
// selected objects are saved as one. The file layout is the command
// library's (commands/commands.h: 512 bytes of header, then the picture with
// its head big-endian); the dialogs are the layer's, limited to one type.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr OSType kPictureFileType = FourCC("PICT");
constexpr int16_t kChartFileTexts = 14512;  // the prompts are items 5 to 7

// Open dialogs: true when the user chose a file (its type, a volume that
// reaches its folder and its name, at most 255 characters).
bool AskChartDocumentToOpen(OSType* type, int16_t* volume, StringPtr name);
bool AskPictureFileToOpen(OSType* type, int16_t* volume, StringPtr name);
// Save dialogs showing `name` as the default; true when confirmed, with the
// type and the chosen volume and name. The picture's prompt is the
// selection's when `selection` is set.
bool AskChartDocumentName(OSType* type, int16_t* volume, StringPtr name);
bool AskPictureFileName(bool selection, OSType* type, int16_t* volume, StringPtr name);

// The picture of a file; none on any error (the file is closed whatever
// happened). A file of only its header gives none and 0.
OSErr ReadPictureFile(ChartDocument* document, ConstStringPtr name, int16_t volume, Handle* picture);
// count bytes at the mark of the document's input file as a picture.
OSErr ReadPictureData(ChartDocument* document, int32_t count, Handle* picture);
// The objects recorded as a picture and written to the document's output
// file after 512 zero bytes. Without a picture, the recording's error.
OSErr WritePictureFile(ChartDocument* document, Handle objects);
// The objects as the file `name` of `volume`, of the export type at the
// index (0 'PICT', the one written with content); a file of that name is
// replaced only once the new one is on disk, and a failed export leaves no
// file of its own behind.
OSErr ExportPictureFile(ChartDocument* document, int16_t typeIndex, int16_t volume, ConstStringPtr name,
                        Handle objects);
// The same picture file under any file type (a picture file given the
// text type by the language's save command, for one).
OSErr ExportPictureFileAs(ChartDocument* document, OSType type, int16_t volume, ConstStringPtr name, Handle objects);

// The objects drawn into a new picture framed by their pixel box (through
// the document's view); none when the list draws nothing.
OSErr RecordObjectsPicture(ChartDocument* document, Handle objects, Handle* picture);
