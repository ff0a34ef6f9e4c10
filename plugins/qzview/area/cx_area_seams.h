// What the area's actions hand to the parts of the plug-in that are built
// apart from them: the modal dialogs and printing (one runner, the dialogs
// named by their forms and printing by its operations) and the pictures over
// the sheet (one runner, by action). Without a runner set, the sheet's own
// run them (CXRunSheetDialog, CXRunSheetPictureAction).
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"

class CXDocument;
class CXPlugIn;

// One run of a dialog or a printing operation. `name` is the form
// ("CXAbout", "CXDocInfo", "CXColRowSize", "CXInsertCells",
// "CXDeleteCells", "CXClipBoard", "CXCellBorder", ...) or the operation
// ("CXDocument::Print", "CXDocument::PrintFormulas", "PageSetup").
struct CXAreaDialogCall {
  const char* name = "";
  CXDocument* document = nullptr;
  // In: the current size ("CXColRowSize", -1 when sizes differ), the prompt
  // item ("CXClipBoard"), the caller's table ("CXChooseTable"). Out: the
  // size (-1 left empty), the answer ("CXInsertCells" 3 or 4,
  // "CXDeleteCells" 1 or 2), the table.
  int32_t number = 0;
  // "CXLinkedColumns": number the link type (1 fields, 2 arrays), kind 1
  // to start from the document's links, 0 to replace them.
  // "CXColRowSize": the standard size and the kind (1 columns, 0 rows).
  int32_t standard = 0;
  int32_t kind = 0;
  // "CXClipBoard": values, formulas, formats, borders, in and out.
  bool parts[4] = {true, true, true, true};
  // "PageSetup": the margins left, top, right, bottom in 1/100 mm, in and
  // out.
  int32_t margins[4] = {0, 0, 0, 0};
};

// Runs the call modally; true when it was accepted (for an operation: done).
using CXAreaDialogRunner = bool (*)(CXPlugIn* area, CXAreaDialogCall* call);
// Null takes the runner away: the sheet's own runs the calls.
void CXSetAreaDialogRunner(CXAreaDialogRunner runner);
bool CXRunAreaDialog(CXPlugIn* area, CXAreaDialogCall* call);

// The actions on pictures: 217 (the picture field dialog, then a picture at
// the current cell), 234 with pictures selected (they are deleted), 149 and
// 148 (after the display option changed). True when the runner took it.
using CXAreaPictureRunner = bool (*)(CXPlugIn* area, int32_t action);
void CXSetAreaPictureRunner(CXAreaPictureRunner runner);
bool CXRunAreaPictureAction(CXPlugIn* area, int32_t action);

// The sheet's own runners: its small dialogs and printing by name, and
// actions 234 (the selected pictures deleted), 148 and 149 (drawn again).
bool CXRunSheetDialog(CXPlugIn* area, CXAreaDialogCall* call);
// The print record's page set-up dialog over the margins (1/100 mm: left,
// top, right, bottom), which an accepted dialog gives back.
bool CXRunPageSetup(CXDocument* document, int32_t margins[4]);
bool CXRunSheetPictureAction(CXPlugIn* area, int32_t action);
