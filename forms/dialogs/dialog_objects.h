// Properties of a dialog's form objects by name: enabling, showing and
// hiding, rectangles. "Bound to the variable n" means an active object
// (kind 9) whose variable name matches n; object names are compared with
// NameCompare, the given name second, so an "@" in it matches any run of
// characters and one call can reach several objects ("b@": "bOK" and
// "bCancel"). Walks go over every page, from the last down to page 0; a form
// whose first object is no form header has no pages and nothing changes.
//
// A hidden object keeps its rectangle 10000 pixels up and left of its place
// (the forms run time's convention); hiding or showing an object already in
// that state does nothing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

struct DialogRecord;
struct HList;

// Marks the variable for redrawing (its change word).
void DlgActivateVariable(DialogRecord* dialog, const char* name);
// Sets or clears the variable's disabled bit (bit 15 of its attribute
// word) when it differs, marking the variable changed and its objects for
// redrawing. Nothing for a name that is not in the table.
void DlgEnableObject(DialogRecord* dialog, const char* name, bool enabled);
bool DlgIsObjectEnabled(DialogRecord* dialog, const char* name);

void DlgShowObject(DialogRecord* dialog, const char* name, bool visible);
void DlgShowNamedObject(DialogRecord* dialog, const char* objectName, bool visible);

// The first object of that object name / bound to the variable; the empty
// rectangle when none. Set gives every object of the name the rectangle,
// without redrawing.
void DlgGetObjectRect(DialogRecord* dialog, const char* objectName, Rect* rect);
void DlgSetObjectRect(DialogRecord* dialog, const char* objectName, const Rect* rect);
void DlgGetVariableRect(DialogRecord* dialog, const char* name, Rect* rect);

// Gives every object with the object name of the first object bound to the
// variable the rectangle (in absolute mode, the drawn areas invalidated),
// and redraws the whole window when the form asks for full redrawing.
void DlgSetVariableObjectRect(DialogRecord* dialog, const char* name, const Rect* rect);

// Entry and display properties of the active objects bound to the variable.
// Entry type 0 is an enterable field, 1 a non-enterable one, 11 a package
// area, 23 a hierarchical list.
void DlgSetObjectFlag(DialogRecord* dialog, const char* name, bool enterable);
// A page outside 0..the page count does nothing.
void DlgSetPageObjectsEnterable(DialogRecord* dialog, int16_t page, bool locked);
// The title (the active object's text after its record) is replaced; the
// record grows or shrinks to hold it.
void DlgSetObjectTitle(DialogRecord* dialog, const char* name, ConstStringPtr title);
// byVariable false: objects of that object name; true: bound to the
// variable. Static texts get the text as their content, active objects as
// their title.
void DlgSetObjectLabel(DialogRecord* dialog, const char* name, bool byVariable, ConstStringPtr text);
// Static texts of that name get back their designed text, its references
// evaluated again.
void DlgRefreshStaticText(DialogRecord* dialog, const char* objectName);
// The text at the end of the options of enterable fields (options made
// when missing).
void DlgSetObjectFormat(DialogRecord* dialog, const char* name, ConstStringPtr text);
// The 12-byte setting into the first (true) or second style setting of the
// options of enterable fields.
void DlgSetObjectStyle(DialogRecord* dialog, const char* name, const uint8_t setting[12], bool first);
// The one-byte display property (kept in the record's typeByteC) and the
// two 16-bit properties (refWord1, refWord2): stored as given.
void DlgSetObjectByte(DialogRecord* dialog, const char* name, uint8_t value);
void DlgSetObjectPair(DialogRecord* dialog, const char* name, int16_t first, int16_t second);
// The fourth text setting is the object's justification byte.
void DlgSetObjectFont(DialogRecord* dialog, const char* name, uint8_t style, int16_t fontNumber, int16_t size,
                      uint8_t fourth);
// The last match wins; here an "@" in an object's variable name matches the
// given name. Nothing is written when nothing matches.
void DlgGetObjectFont(DialogRecord* dialog, const char* name, uint8_t* style, int16_t* fontNumber, int16_t* size,
                      uint8_t* fourth);

// The variable name + "#" gets the long (DlgSetLong); a reference other
// than 0 goes to every package area (entry type 11) bound to the variable:
// true when there was one.
bool DlgSetListReference(DialogRecord* dialog, const char* name, int32_t value, int32_t reference);
int32_t DlgGetListReference(DialogRecord* dialog, const char* name);
// The variable holds a hierarchical list's reference: its current row's item
// reference, 16-bit value (the item's id) and text (at most 80 characters,
// out holds 81 bytes). False, zeros and an empty text when the list is
// missing or no row is selected.
bool DlgGetListSelection(DialogRecord* dialog, const char* name, int32_t* reference, int16_t* value,
                         StringPtr text);
// A new hierarchical list of `count` rows, each text with its reference, in
// the variable (a list it held before is released first); in an open dialog
// it is laid out in the object of that name. The list is the dialog's until
// DlgReleaseList, which disposes it and sets the variable 0.
void DlgSetList(DialogRecord* dialog, const char* name, const ConstStringPtr* texts, const int32_t* references,
                int32_t count);
void DlgReleaseList(DialogRecord* dialog, const char* name);
// The same for a list the caller built (made with new and HListInit, items
// and children filled): the dialog owns it from the call on, even when the
// dialog is not live (it is disposed at once then).
void DlgAdoptList(DialogRecord* dialog, const char* name, HList* list);
// Makes the row with that reference the list's current row; with none (or
// reference 0) no row is current. True when a row was selected.
bool DlgSelectListRow(DialogRecord* dialog, const char* name, int32_t reference);
