// Cut, copy, paste and duplicate in a chart area, and the selection
// accessors the rest of the engine uses.
//
// The package keeps a private clipboard in its globals (the copied objects,
// or the copied styled text with its field runs) and every copy also writes
// the scrap: a picture of the copied objects with their chart document
// appended (chart_embedded.h), so that a paste into any chart gets the
// objects back, or the plain text with its styles. The private clipboard is
// trusted only while the scrap's change count is the one remembered at the
// copy. Paste takes, in order, the private text, the private objects, the
// scrap's 'TEXT' (with 'styl') and the scrap's 'PICT'.
//
// The edit commands answer 0 or an error code; their callers report it.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"

struct TextEditRecord;

// Placement value: centre the objects on the paste point.
constexpr int32_t kChartNoPosition = int32_t(0x83000000u);
// The last command kinds set here.
constexpr int16_t kChartCommandPasted = 5;
constexpr int16_t kChartCommandCut = 6;
constexpr int16_t kChartCommandSelected = 11;
// The last clicked point's x when nothing was clicked.
constexpr int32_t kChartNoClick = INT32_MIN;

// Selection accessors.
Handle GetSelectionList(ChartDocument* document);
// Stores the group as the selection (the old one is the caller's).
void SetSelectionGroup(ChartDocument* document, Handle group);
Handle GetSingleSelectedObject(ChartDocument* document, bool allowGroup);

// Edit commands: objects (no text being edited) and text (while one is).
int16_t CopyObjects(ChartDocument* document);
int16_t CutObjects(ChartDocument* document);
// The cut with the chart document put on the clipboard's picture or not
// (the option key's choice, saved by the cut's undo step).
int16_t CutObjectsEmbedding(ChartDocument* document, bool embed);
int16_t PasteObjects(ChartDocument* document);
int16_t DuplicateObjects(ChartDocument* document);
int16_t CopyText(ChartDocument* document);
int16_t CutText(ChartDocument* document);
int16_t PasteText(ChartDocument* document);

// The private clipboard.
void ClearPrivateClipboard(ChartDocument* document);
// Empties the private clipboard when the scrap changed since it was filled.
void SyncPrivateClipboard(ChartDocument* document);
// Takes the list: it becomes the private clipboard's; its picture (with the
// chart document appended when `embed`) goes on the scrap as 'PICT'.
int16_t PutObjectsOnClipboard(ChartDocument* document, Handle list, bool embed);
void CopyEditedText(ChartDocument* document);
TextEditRecord* NewOffscreenText(ChartDocument* document);
void InitDocumentText(ChartDocument* document);
void BeginTextEdit(ChartDocument* document, uint8_t mode);
void BeginTextPaste(ChartDocument* document);
// Typing into the edited text: a key begins a typing step unless one is
// going on; the arrows end its stretch; a backspace over anything but a
// character just typed ends the step.
void BeginTyping(ChartDocument* document);
void EndTypingStretch(ChartDocument* document);
void PrepareBackspace(ChartDocument* document);
void PastePrivateText(ChartDocument* document, bool undo);
// Run n of the text shows the document's display text of reference n of the
// list (empty when it has none).
void RefreshReferenceRuns(Handle references, ChartDocument* document, TextEditRecord* te);

// Pasting pictures: a chart picture gives its objects back, any other (or a
// damaged one) becomes one picture object. Both take the picture.
int16_t PastePicture(ChartDocument* document, bool undo, Handle picture);
int16_t PastePictureAsObject(ChartDocument* document, Handle picture, bool undo);
// A text object over the paste rectangle holding the text (none: empty)
// with its styles (none: the document's default text style). The handles
// stay the caller's.
int16_t NewTextObjectFromScrap(ChartDocument* document, Handle text, Handle styles, Handle* object);

// Placing: x = kChartNoPosition centres on the paste point, else (x, y) is
// the top-left corner relative to the page's, y downwards. PlaceObjects
// takes the list (on failure its objects are disposed); PlaceObject takes
// the object and clears *object on failure.
int16_t PlaceObject(ChartDocument* document, bool undo, bool draw, bool select, int32_t x, int32_t y,
                    Handle* object);
int16_t PlaceObjects(ChartDocument* document, bool undo, bool draw, bool select, int32_t x, int32_t y,
                     Handle list);
void GetPastePoint(ChartDocument* document, DocPoint* out);
void GetPasteRect(ChartDocument* document, DocRect* out);

// Duplicates are moved ten pixels right and down, or by the remembered
// offset when repeating; one that would leave the page beeps once and lies
// on the original.
void NudgeDuplicate(ChartDocument* document, bool repeat, Handle group);
bool AllObjectsTouch(ChartDocument* document, const DocRect* rect, Handle list);
bool AllObjectsTouchOffset(ChartDocument* document, int32_t dx, int32_t dy, Handle list, const DocRect* rect);
bool ObjectOnPage(ChartDocument* document, Handle object);
bool ListOnPage(ChartDocument* document, Handle list);

// A copy of a stored picture value without its 6-byte trailer; error 8 for
// 16 bytes or less. *copy is null on any error.
int16_t TrimmedPictureCopy(ChartDocument* document, Handle picture, Handle* copy);
