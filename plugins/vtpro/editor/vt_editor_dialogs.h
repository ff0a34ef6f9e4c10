// The report editor's dialogs on the host's forms (protocol in
// entry/vt_dialogs.h): each answers 1 accepted, 0 cancelled, -1 not shown,
// and changes the caller's values only on acceptance.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

// The three switches of moving the content with the margins; a cancel sets
// all three to 0.
int16_t VTAdjustDialog(Handle context, int16_t* positions, int16_t* sections, int16_t* guides);
// The kind an object becomes, 1 to 6.
int16_t VTChangeObjectDialog(Handle context, int32_t objectReference, int16_t* choice);
// Top, left, height and width as lengths in `unit`.
int16_t VTPositionDialog(Handle context, VTRect* bounds, int16_t unit);
// The chosen position of the section tabs 1 to 4, 0 cancelled, -1 not shown.
int16_t VTSectionPositionDialog(Handle context);
// Mode 1 the active sections, 0 the printed ones, of a section table.
int16_t VTSectionListDialog(Handle context, Handle sections, int16_t mode);
// The report's data source.
int16_t VTReportSourceDialog(Handle context, Handle document, int16_t mode);
// The area's text output settings.
int16_t VTPrintOptionsDialog(Handle context);
// *pageOnly 1 for the page shown, 0 for the whole report.
int16_t VTPrintPreviewDialog(Handle context, int16_t* pageOnly);
// Lines and ovals.
int16_t VTStandardOptionsDialog(Handle context, VTObjectRecord* object);
int16_t VTRectangleOptionsDialog(Handle context, VTObjectRecord* object);
int16_t VTFontSizeDialog(Handle context, int16_t* size);

// Script kinds: 1 a field object's, 2 another object's, 3 to 5 the report's
// start, step and end scripts. On acceptance *script is the edited text
// (the old handle freed).
int16_t VTScriptDialog(Handle context, int16_t kind, Handle* script, ConstStringPtr objectName);
int16_t VTTextObjectDialog(Handle context, VTObjectRecord* object);
int16_t VTPictureDialog(Handle context, VTObjectRecord* object);
int16_t VTFieldDialog(Handle context, VTObjectRecord* object);
int16_t VTVariableDialog(Handle context, VTObjectRecord* object);
int16_t VTSectionDialog(Handle context, VTSectionRecord* section);

// The options dialog of an object's kind.
int16_t VTObjectOptionsDialog(Handle context, VTObjectRecord* object);
