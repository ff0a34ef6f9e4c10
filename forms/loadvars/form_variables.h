// Form variables and lists at load: before a form is drawn, and again each
// time one of its pages is shown, the variables of its active objects are
// brought to a known state: buttons, check boxes, radio buttons, indicators
// and the state objects start at 0; pop-up menus, drop-down lists and
// scrollable areas receive the texts of their text list or choice list as a
// text array; hierarchical lists are built from their choice list;
// scrollable areas get their vertical scroll bar control and a first
// visible row.
//
// Parts of an active object's record (VariableObject) used here, by role:
//   text list        defaultStyle: a 16-bit count (machine order) and that
//                    many PStrings packed one after the other
//   control          scrollBar: the area's scroll bar, or the control of
//                    its hierarchical list
//   state word       kept8 (ActiveStateWord): an area's first visible row
//   scroll-bar flag  hasScrollBar
//   list             areaObject (types 21, 23, 24 and 26 only; plug-in
//                    areas keep their instance there): the HList shown by
//                    types 23 and 24 (the variable's), or the cached list
//                    of a drop-down list (owned by the object)
//   own list         styleHelper (types 16, 23 and 24): the HList built
//                    from the choice list, owned by the object
//
// Ownership: the controls made by PrepareBandObjects belong to the form
// window's control list (ReleaseBandControls disposes them and clears each
// object's control); the lists the objects own go with
// ReleaseObjectLists, which the close of a form window calls. The
// temporary list of FillListFromChoiceList lives only for the call.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/controls.h"

struct FormWindow;
struct HList;

// The band that holds every object.
constexpr int16_t kWholeBandTop = -1000;
constexpr int16_t kWholeBandBottom = 32000;

// Resets the button-like objects, scroll bars and lists of every page of
// the form; nothing when the handle is null or holds no form header.
void ResetFormVariables(Handle* formHeader);
// Prepares the objects of the chain from `first` that lie strictly inside
// the band (band top < object top, object bottom < band bottom). With the
// keep-list flag clear the control list starts as a new empty handle (the
// caller has released the old one), the count at 0 and the no-buttons flag
// set. Controls and hierarchical lists are set up in the form window's port
// (the current port is kept).
void PrepareBandObjects(Handle first, Handle* controls, int16_t* controlCount, int16_t bandTop,
                        int16_t bandBottom, uint8_t* noButtons, bool reset, bool keepList, FormWindow* form);
// Fills the text array of a list object (types 5, 6, 16, 21, 25 and 26)
// from its text list or its choice list.
void FillListFromChoiceList(Handle object);
// Builds the hierarchical list of an object of type 16, 23 or 24 from its
// choice list and stores its reference in the object's variable.
void PrepareHListObject(Handle object);
// Both of the above for every active object of the chain, by type.
void FillObjectLists(Handle first);

// The run time's use at open and at each page shown: the old control list
// disposed, then the page's objects (form->objects) prepared over the whole
// band, or in a list display over the detail band moved to the first row.
// The reset flag is the caller's (set at open unless the process runs with
// swapped variables).
void PrepareShownPage(FormWindow* form, bool reset);
// Disposes the controls of the window's control list, clearing the control
// field of each object of its page that held one.
void ReleaseBandControls(FormWindow* form);
// Takes the object's control out of the window's control list and clears
// the object's control field, for a caller that disposes the control itself
// (a list made by a dialog and released before the page). False, nothing
// changed, when the control list does not hold it.
bool TakeBackObjectControl(FormWindow* form, Handle object, ControlHandle control);
// Frees the lists the objects of every page own (the own list and a
// drop-down's cached list) and clears the list fields.
void ReleaseObjectLists(Handle formHeader);

// The list of an object whose value changed, made again as the refresh
// asks: a hierarchical list or pop-up (types 23, 24) rebuilds the rows of
// its bound list (HListOfObject) when that is the list it shows and the
// list asks for it; otherwise the bound list takes the object's look and
// is attached to it as at load. A drop-down list's cached list is marked
// for rebuilding. Other objects are left alone.
void RebuildObjectList(FormWindow* form, Handle object);

// The list fields by role (null for an object that is no active object).
// The shown list is null once it is gone (a method cleared it).
HList* ObjectShownList(Handle object);
HList* ObjectOwnList(Handle object);
// The text list handle, and its count (0 without one or when damaged).
Handle ObjectTextList(Handle object);

// Set while the process works with a second set of process variables.
bool ProcessVariablesSwapped();
