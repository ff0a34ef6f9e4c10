// The two choice-list dialogs: the picker "GetEnumList" and the editor
// "ModifyEnumList", forms written as text (dialogs/*.qzform) and run through
// the shell's form dialogs (DialogServices). Their list object "MyEnumList"
// receives the HList's token as a longint; the dialog's list shows and
// selects rows of that same list, so its current row is what was chosen.
//
// Without a screen, or without the shell's dialog calls, no dialog opens
// and both answer as cancelled.
#pragma once

#include <cstdint>

#include "foundation/text/dialog_services.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

// The event filter both dialogs hand to the modal loop (as its filter
// argument): Tab ends the dialog as cancelled, Return while the hit object
// is "MyEnumList" ends it as accepted. True when the event ended it.
using ChoiceListFilterProc = bool (*)(FormDialog dialog, const EventRecord* event, ConstStringPtr hitObject,
                                      uint8_t* cancelled);
bool ChoiceListDialogFilter(FormDialog dialog, const EventRecord* event, ConstStringPtr hitObject,
                            uint8_t* cancelled);

// False when no 'List' resource has the id, or when cancelled (the text
// emptied). Otherwise the text of the chosen row; "bModify" on an editable
// list goes on into the editor and answers its result.
bool PickChoiceListItem(int16_t id, StringPtr chosen);
// A missing list sets the id to -1 and answers false. Otherwise edits the
// list, answers the current row's text and, unless cancelled, saves the list
// under its id and answers true; false when it could not be saved (a
// read-only structure is never written).
bool EditChoiceList(int16_t* id, StringPtr text);
