// Loading forms for use: a form's 'FOQZ' resource becomes a FormHeader with
// its object chains, fonts mapped to this machine's, inherited objects added
// and its size settled. Also string references in texts and formats, the
// older single-record form and binding variable objects to compiled code.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/format/form_reader.h"
#include "platform/base/types.h"

constexpr ResType kFormResourceType = FourCC("FOQZ");
constexpr ResType kFontTableType = FourCC("FON#");
// A 'FOQZ' that is neither a chunk form nor a record of version 13.
constexpr OSErr kFormUnknownFormat = 9001;
constexpr int16_t kOldFormVersion = 13;

// A form's resource: from the open structure, else from the program's own
// resources (*fromStructure tells which).
Handle FetchFormResource(ResType type, int16_t id, bool* fromStructure);

// A dialog reads its forms from the open resource files; while this is on,
// it reads them from the structure instead (a dialog on one of the
// database's project forms). Answers the setting it replaces.
bool SetDialogFormsFromStructure(bool on);

// The header LoadFormObjects made last (the run time and dialogs read it;
// it stays its caller's).
extern Handle LastLoadedForm;

// The debugger learns of every form loaded for a caller (its id and the
// header; forms loaded only to be inherited are not handed over). Null
// removes the hook.
using FormLoadedHook = void (*)(int16_t id, Handle header);
// The program installs the debugger's; until then no debugger hears of
// loaded forms.
void InstallFormLoadedHook(FormLoadedHook hook);

// Loads form `id`. loadedIds: the forms loaded so far in an inheritance
// walk (null at the top). Null with LastOSError set on failure; null and no
// error for id 0.
Handle LoadFormObjects(int16_t id, std::vector<int16_t>* loadedIds, bool withInheritance);

// A form's object methods for use: while the current process runs compiled
// code outside the program's own dialogs nothing is loaded (count 1, null);
// otherwise the method blocks of 'CCQZ' id (LoadFormCCQZ).
Handle LoadFormMethods(int16_t id, bool programDialog, int16_t* count, uint8_t* head);

// The older single-record form (version 13, machine order) into a header.
OSErr ReadOldForm(Handle resource, Handle* header);

// ":list,index" with both parts numbers: true with the two numbers.
bool ParseStringReference(ConstStringPtr text, int16_t* list, int16_t* index);
// Replaces a string reference by the string it names; answers the comma's
// position (1 or less when the text is no reference).
int16_t ExpandStringReference(StringPtr text);
// The same for the text of a static text or group box record.
void ExpandTextReference(Handle textObject);

// Maps the font numbers of kinds 1, 5, 9 and 20 on every page (groups'
// own chains entered) through a stored font table.
void MapFormFonts(Handle header, const FontNameTable& fonts);
// Binds the variable objects of every page to compiled variables while
// compiled code is loaded; nothing otherwise.
Handle ResolveFormVariables(Handle header);
