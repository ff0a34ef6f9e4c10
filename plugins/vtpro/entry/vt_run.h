// The report run: one page at a time from a report area's document over
// its record source, with break levels, totals and the values of fields
// and variables, into one of the run modes. The text modes (3 a text file,
// 5 a handle) write each band as delimited text or HTML.
//
// Ownership: the run record is the context's (`runRecord`) from VTBeginRun
// to VTEndRun; it owns its totals and break tables, its pending band items
// and the values they hold. The output handle of mode 5 stays the caller's.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int16_t kVTRunPreview = 1, kVTRunPrint = 2, kVTRunTextFile = 3, kVTRunPictures = 4, kVTRunHandle = 5;
constexpr int16_t kVTCannotRun = -8003;
constexpr int16_t kVTUserCancelled = 128;
constexpr int16_t kVTPageHeader = 0, kVTSummarySection = 14, kVTPageFooter = 15;
constexpr int32_t kVTMaxLevels = 6;

// Object flags the run reads.
constexpr int32_t kVTFixH = 0x10, kVTFixV = 0x20, kVTGrowH = 0x40, kVTGrowV = 0x80;
constexpr int32_t kVTPrintVarWidth = 0x100, kVTPrintVarDepth = 0x200, kVTReplaceEmpty = 0x400;
constexpr int32_t kVTRecordTotals = 0x800, kVTShowComputedValue = 0x1000, kVTRepeat = 0x2000;
constexpr int32_t kVTUseVOffset = 0x4000, kVTUseHOffset = 0x8000, kVTReplaceEmptyRow = 0x10000;

void VTSetObjectFlag(VTObjectRecord* object, int32_t bits, bool on);
// 1 when any of the bits is set.
int16_t VTTestObjectFlag(const VTObjectRecord& object, int32_t bits);

struct VTBandItem {
  VTRect liveRect, baseRect;
  Handle value;  // text bytes or a picture; null when none
  int16_t objectIndex, repeatNumber, outputOrder, growH, growV;
  int16_t outsideBand, isPicture, finished, linesDone;
};

struct VTTotalEntry {
  uint8_t totalName[32];
  uint8_t sumVariable[32], minVariable[32], maxVariable[32], averageVariable[32];
  double sums[kVTMaxLevels + 1];
  int32_t counts[kVTMaxLevels + 1];
  double minima[kVTMaxLevels + 1];  // not-a-number: none yet
  double maxima[kVTMaxLevels + 1];
  int32_t totalKind;  // 2 field, 3 variable
  int16_t totalTable, totalField, writeToVariable;
};

struct VTBreakLevel {
  uint8_t breakName[32];
  Handle lastValue;   // text of the watched value at the last break
  int32_t breakKind;  // 0 watches nothing, 1 a field, other a name
  int16_t breakTableNumber, breakFieldNumber;
};

// Both tables: a count, then the entries.
struct VTTableHead {
  int32_t count, reserved;
};

struct WindowRecord;

struct VTRunRecord {
  // The progress window (a run that shows its progress) and its bar.
  WindowRecord* progressWindow;
  VTRect progressRect;
  Handle totalsTable;
  Handle breakTable;
  Handle pendingItems;  // a band cut by the page bottom, continued next page
  Handle outputHandle;
  int32_t recordIndex, recordCount, currentRecord;
  int32_t outputLength, outputCapacity;
  int16_t outputFile, runMode, pageNumber, pageShown, pageDone, cursorY, reportDone;
  int16_t bodyBottom, footerHeight, originV, originH, currentSection;
  int16_t bandHeight, bandPrinted, runError, needRecord;
  int16_t footersToPrint, footersPrinted, headersToPrint, detailPending, summaryPending;
  int16_t totalLevel, freshPageBody, bandSkipped;
  // Pictures runs: the page drawn into an off-screen world while its
  // picture is recorded; the world and the page's picture are the run's.
  GrafPtr world;
  GrafPtr savedPort;
  void* savedDevice;
  Handle pagePicture;
  int16_t colorOutput;
  // Print runs: the copy of the report's print record the document was
  // opened on, its printing port, and what of the driver is open.
  Handle printRecordCopy;
  GrafPtr printPort;
  int16_t driverOpens, documentOpens, pageOpens;
  // Preview runs: the resource file of the pages made, -1 when none.
  int16_t previewCacheFile;
};

inline VTRunRecord* VTRun(Handle h) { return reinterpret_cast<VTRunRecord*>(*h); }

// 1 when the run may go on (modes 2 to 5). Flags: 1 checks the print
// settings first, 2 shows the print-job dialog (print runs).
constexpr int32_t kVTCheckPrintSettings = 1, kVTShowJobDialog = 2;
int16_t VTBeginRun(Handle context, int16_t mode, int32_t flags);
void VTRunPage(Handle context);
void VTEndRun(Handle context, int16_t closeDocument);

// A text-file run to `path` (a full path; it is replaced). 0, -8003 when
// there is no path to write to, or the file's error; OK set.
OSErr VTRunToTextFile(Handle context, StringPtr path, int16_t* volume, int16_t askAlways);
// A run into *handle (made with 4096 bytes when null), cut to its output.
// 0 or a memory error; OK set.
OSErr VTRunToHandle(Handle context, Handle* handle);

// A print run on the default printer: the run's error (0, a printing error,
// 128 after a cancel) or -8003 when it cannot begin; stops after the job's
// last page when one is set. OK set.
int32_t VTRunToPrinter(Handle context, int32_t flags);
// 1 when the user confirmed the page set-up dialog of the report's print
// record.
int16_t VTPageSetupDialog(Handle context);
// 1 when the driver's validation changed the record's page set-up (its
// words at 0 to 6, page and paper, and the words at 32 to 44).
int16_t VTPrintSettingsChanged(Handle printRecord);

// The progress bar in `rect` of the current port: the outline, `percent`
// of its inside filled. Style 1 draws in colour on any port, style 2 fills
// in blue on white.
void VTShowProgress(VTRect rect, int32_t percent, int16_t colour, int16_t style);
// The run's status (records and pages done) and the page's fill in the
// progress window, when the run has one; a preview run's status goes into
// the area's palette row when that is shown.
void VTDrawRunStatus(Handle context);
void VTDrawPageFill(Handle context);
// The count of pages a preview shows, over the area's palette row.
void VTDrawPageCountStatus(Handle context);

// The record source's count of records.
int32_t VTRecordSourceCount(Handle context);

// The run's variables named in the package (a name that is empty or names
// no variable is not assigned). The start sets the area reference.
void VTSetRunStartVariables(Handle context);
void VTSetPageNumberVariable(Handle context, int32_t page);
void VTSetRecordNumberVariable(Handle context, int32_t record);
void VTSetObjectNumberVariable(Handle context, int32_t objectIndex);

// A pictures run, one picture a page. Without a name (empty): the count of
// pages run. With the name of a picture array: the pictures go into it and
// the result is 0 or the error; -8002 for a name of another kind. -8003
// when the run cannot begin. OK set.
int32_t VTRunToPictures(Handle context, ConstStringPtr arrayName, int32_t flags);
// 1 when the name designates a picture array.
int16_t VTIsPictureArray(ConstStringPtr name);
// The list (a slot of 0, then `count` picture handles) becomes the array's
// elements; the list and its pictures are freed whatever happens (the host
// keeps copies and frees the array's old pictures). 0 or the host's error.
int32_t VTStorePictureArray(ConstStringPtr name, int32_t count, Handle list);

// Drawing an item at R on the current port. The text's result is 0 when it
// was drawn whole, else the height by which the band's printed part shrinks
// so that the first line not drawn is drawn whole on the next page.
int16_t VTDrawItemText(Handle context, const VTObjectRecord& object, VTBandItem* item, VTRect r);
void VTDrawShape(Handle context, const VTObjectRecord& object, VTRect r);
// A picture placed in R by the placement mode (1 centred, 2 stretched, 3
// fitted at the top-left, 4 fitted and centred, other: natural size), clipped
// to R.
void VTDrawItemPicture(Handle context, int16_t mode, VTRect r, Handle picture);

// Values. A text handle (line ends CR), a picture (picture flag set) or
// null; `real` gets the number of a numeric value.
Handle VTFieldValue(Handle context, int16_t table, int16_t field, ConstStringPtr format, bool wantText, double* real,
                    int16_t* picture);
Handle VTVariableValue(Handle context, ConstStringPtr name, int32_t element, ConstStringPtr format, bool wantText,
                       double* real, int16_t* picture);
Handle VTObjectValue(Handle context, int32_t slot, int32_t element, int16_t* picture);
void VTBooleanText(bool value, ConstStringPtr format, StringPtr out);
void VTNormalizeLineEnds(Handle text);

// Totals and break levels of the context's run.
void VTBuildTotalsTable(Handle context);
void VTFreeTotalsTable(Handle context);
void VTBuildBreakTable(Handle context);
void VTFreeBreakTable(Handle context);
int16_t VTDetectBreaks(Handle context, int16_t* headers, int16_t* footers);
void VTAccumulateTotals(Handle context);
void VTRollUpTotals(Handle context, int16_t level);
void VTWriteTotalsToVariables(Handle context, int16_t level);
void VTSetVariableFromReal(double value, ConstStringPtr name);
// The text of the run's total of a field or variable at the current level
// (`mode` 2 minimum, 3 average, 4 maximum, other the sum) in the display
// format; null when nothing totals it or the text is empty.
Handle VTComputedFieldText(Handle context, int16_t table, int16_t field, ConstStringPtr format, int16_t mode);
Handle VTComputedVariableText(Handle context, ConstStringPtr name, ConstStringPtr format, int16_t mode);

// Text output channel of the run.
void VTWriteOutput(VTRunRecord* run, int32_t count, const void* bytes);
void VTWriteNamedText(VTRunRecord* run, ConstStringPtr name);
// `which` 1 writes part 2 (HTML before), 2 part 3 (after), 3 part 4
// (replacement) of a text block, its "<%name%>" markers replaced.
void VTWriteHTMLPart(VTRunRecord* run, Handle textBlock, int16_t which);
// A text of HTML with every "<%name%>" replaced by the name's text value
// (empty when it has none) in one pass, and its CRs removed.
void VTExpandMarkers(const uint8_t* text, int32_t length, uint8_t** out, int32_t* outLength);

// Bands.
int16_t VTPreviousActiveSection(Handle context, int16_t section);
int16_t VTSectionHeight(Handle context, int16_t section);
Handle VTBuildBandItems(Handle context, int16_t section, bool withValues);
int32_t VTBandItemCount(Handle items);
void VTFreeBandItems(Handle items);
// Object scripts run and values fetched: plain items for the record,
// repeated ones for their element (their tables walked record by record).
void VTComputeItemValues(Handle context, Handle items);
// The grow, shrink, repeat and push rules over a band's items (sorted by
// position first).
void VTLayoutBand(Handle context, Handle items);
void VTPrintBand(Handle context, int16_t section);

// Entry `index` of the system pattern list ('PAT#' 0 of the resource
// chain); without that list, the layer's five greys from black to white.
Pattern VTSystemPattern(int16_t index);

// A page picture made a version 2 picture in place (a size word of 0 takes
// the byte size first), as picture files and the preview cache keep them.
OSErr VTNormalisePagePicture(Handle picture);
