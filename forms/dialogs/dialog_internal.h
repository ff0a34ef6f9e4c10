// Steps the dialog files share; not for use outside forms/dialogs.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "forms/dialogs/dialog_record.h"
#include "platform/base/types.h"

namespace dialog_detail {

// A real's integral part toward zero as a 32-bit number; NaNs and values
// outside the 32-bit range answer -2147483648, as the language's conversion.
int32_t TruncatedLong(double value);

// The open dialogs (DlgOpen adds, DlgCloseWindow removes), for
// DialogOfWindow.
std::vector<DialogRecord*>& OpenDialogs();
// Every record made and not yet freed.
std::set<DialogRecord*>& LiveDialogs();
// A zero-terminated name as a length-prefixed one of at most `max`
// characters (longer names are shortened).
void NameFromText(const char* text, StringPtr name, uint8_t max = 31);
// Lays the shown page out in the window (nothing while the window has no size).
void LayoutDialog(DialogRecord* dialog);
// Hands the dialog a form event of that kind inside its context.
void PostFormEvent(DialogRecord* dialog, int16_t kind, intptr_t message = 0);
// Sends an event of that kind to the form window as it stands (no context).
void SendFormEvent(DialogRecord* dialog, int16_t kind, intptr_t message = 0);
bool WebProcess();
bool IsOpen(const DialogRecord* dialog);
// The window's content in global coordinates; false without a window.
bool ContentGlobalRect(const DialogRecord* dialog, Rect* rect);
// Menus dimmed by the modal loop made usable again (nothing when not dimmed).
void UndimMenus(DialogRecord* dialog);
// The saved position of the form ("x001" of its name in the auxiliary
// preferences file); false when there is none or the file cannot be opened.
bool ReadSavedPosition(ConstStringPtr formName, Rect* rect);
// The object whose name matches the pattern (NameCompare, "@" allowed) on
// the list's chain, or null.
Handle FindObjectMatching(Handle list, ConstStringPtr pattern);
// The lists DlgSetList made for the dialog and not released are disposed
// (their variables set to 0): they go with the dialog's window.
void ReleaseMadeLists(DialogRecord* dialog);

}  // namespace dialog_detail
