// A chart document and its file: new, open (a chart document, or a picture
// file placed as a picture object), save, save as, export as a picture file,
// save a copy, the page set-up and printing, and the File menu that runs
// them. A document keeps its file open from a successful open or save until
// it is reset, opened again or saved as another file.
//
// Files are written through a temporary file beside the target that takes
// the target's place only once it is complete (chart_writer.h): a save that
// fails leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>

#include "chart/chart_document.h"
#include "platform/fs/file_locations.h"

constexpr int16_t kChartNoSelection = 15;
constexpr int16_t kChartNothingToExport = 16;
constexpr int16_t kChartUnsupportedFile = 17;
constexpr int16_t kChartUserCancelled = 20;
constexpr int16_t kChartPathTooLong = 53;
constexpr int16_t kChartUntitledTexts = 14512;  // item 1: the untitled name
constexpr OSType kChartImportType = FourCC("PICT");
constexpr OSType kChartExportType = FourCC("PICT");
// A picture file written under the text type (512 zero bytes and the
// picture, as every picture file).
constexpr OSType kChartTextExportType = FourCC("TEXT");

// A path from a command: one holding ':', '\' or '/' is taken as it is, a
// bare name is put in the folder the host reports. *fileSpec names the file;
// when it need not exist a missing file (-43) counts as found. *fullPath
// (when given) answers the path used.
OSErr ResolveChartFilePath(ConstStringPtr path, bool mustExist, FileSpec* fileSpec, std::string* fullPath);
// The volume (a working directory) and name of a specification, as the
// writer and the reader take them.
OSErr FileVolumeAndName(const FileSpec& fileSpec, int16_t* volume, StringPtr name);
// The folder path of the volume followed by its separator; 53 when it
// would reach 255 characters.
OSErr FolderPathText(int16_t volume, StringPtr text);
// Appends text to path; 53 (path unchanged) beyond 255 characters.
OSErr AppendToPathText(StringPtr path, ConstStringPtr text);

void CloseFileRef(int16_t* fileRef);
bool IsUntitledName(ConstStringPtr name);
// String 14501, or "*****" without it.
void DefaultDocumentName(StringPtr name);
void UpdateWindowTitle(ChartDocument* document, bool forceUntitled);
void SetWindowTitleFor(ChartDocument* document, ConstStringPtr name);

// The default printer's page set-up for a document without a print record:
// the record, the page size and the drawing area of the paper.
void EnsurePageSetup(ChartDocument* document);
// An empty untitled document (its file closed).
void ResetDocument(ChartDocument* document);

OSErr OpenChartFile(ChartDocument* document, bool retitle, bool keepOpen, int16_t volume, ConstStringPtr name,
                    Handle source);
// A 'CTDC' file is opened as the document; a picture file is placed in it
// as a picture object (after a reset unless keepCurrent); any other type
// gives 17 and leaves the document as it was.
OSErr OpenByType(ChartDocument* document, bool keepCurrent, OSType type, int16_t volume, ConstStringPtr name);
OSErr SaveToOpenFile(ChartDocument* document);
OSErr SaveByType(ChartDocument* document, bool retitle, bool selectionOnly, OSType type, int16_t volume,
                 ConstStringPtr name);
// The save dialog, then SaveByType; *volume and name (when given) answer
// the place chosen. 20 when cancelled.
OSErr SaveAsDialog(ChartDocument* document, bool retitle, int16_t* volume = nullptr, StringPtr name = nullptr);
OSErr SaveOrSaveAs(ChartDocument* document);
OSErr ExportAs(ChartDocument* document, bool selectionOnly);
OSErr SaveCopy(ChartDocument* document);
// True when the caller may go on (the document saved or its changes let
// go); *cancelled when the user cancelled.
bool AskSaveChanges(ChartDocument* document, bool fromMenu, bool* cancelled);
OSErr PrintDocument(ChartDocument* document, bool withDialog);

// The File menu (14502) by item.
void FileMenuHandler(ChartDocument* document, int16_t item);
