// The language commands' shared pieces: the argument block as the host lays
// it out, the result slot, the scope every command that works on an area
// opens, and the handlers of the command table.
//
// Arguments: one pointer per declared parameter, to the host's own form of
// it (16-bit, 32-bit, 8-byte real, a length-prefixed text of up to 255
// characters, a long text record, a picture handle, a date of three 16-bit
// words). The result slot holds a 32-bit result itself; for texts, long
// texts, dates and reals it holds the address of the host's storage.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "platform/base/types.h"

// Defines how a command of the host's language gets at its parameters, its area and its result. A
// handler reads parameters by position through the argument block and, when it works on an area,
// holds a scope that keeps the area marked as busy until the handler returns or throws. Results
// leave in two ways: the 32-bit return value, which the dispatcher stores for a fixed list of
// command numbers, or a write through the argument block for everything wider. Errors travel as
// exceptions, so they close an open scope on their way to the dispatcher.
class CXDocument;
class CXPackage;
class CXPlugIn;
class VPicture;

// A date as the host passes it: day, month, year.
struct CXHostDate {
  // The three words make up exactly six bytes with no padding, and both the result copy and the
  // clearing of a failed date result count on that size. Another field here would make a date
  // write run past the host's three words.
  int16_t day;
  int16_t month;
  int16_t year;
};

// A long text as the host passes it: its length and its characters' handle.
struct CXHostLongText {
  // Signed and 16 bits wide, so a long text carries at most 32767 characters. Zero and negative
  // lengths are both read as an empty text.
  int16_t length;
  // May be null, which also reads as an empty text. The handle's own byte size caps the length
  // above when the text is read.
  Handle text;
};

// A thin view of the host's memory that owns nothing: the const methods still write, because const
// covers the two pointers and not what they point to. No accessor checks its index or the slot's
// pointer, so a handler must keep to the positions and types its command declares.
struct CXCommandArgs {
  // Indexed from 0 in the order of the parameters. It is null when the dispatcher builds a block
  // just to fill in a failed result, so only the Result methods may be used on such a block.
  void** slots;
  // The Result methods read through this pointer without checking it, so it must not be null when
  // one of them is called. The dispatcher tests it before it stores an answer or an empty result.
  intptr_t* result;

  // The width has to match the declared parameter: reading a 16-bit parameter this way would take
  // in two bytes that belong to something else, and reading a 32-bit one with Word would lose half
  // of it.
  int32_t Long(int32_t i) const { return *static_cast<const int32_t*>(slots[i]); }
  int16_t Word(int32_t i) const { return *static_cast<const int16_t*>(slots[i]); }
  double Real(int32_t i) const { return *static_cast<const double*>(slots[i]); }
  // Takes the slot as a length-prefixed text, so the slot points to the length byte itself and not
  // to a further pointer.
  void Text(int32_t i, VString* out) const;
  // Leaves the string empty when the record has no handle or no positive length, so a handler need
  // not test for that first.
  void LongText(int32_t i, VString* out) const;
  CXHostDate Date(int32_t i) const { return *static_cast<const CXHostDate*>(slots[i]); }
  // Hands back the handle found in the slot and makes no copy of the picture's data, so a handler
  // that disposes of it or changes it does so to the host's own picture.
  Handle Picture(int32_t i) const { return *static_cast<Handle*>(slots[i]); }

  // The setters serve parameters the command gives back to its caller: they overwrite the host's
  // variable in place. A value written before an error is raised stays written, since nothing here
  // restores it.
  void SetLong(int32_t i, int32_t value) const { *static_cast<int32_t*>(slots[i]) = value; }
  void SetWord(int32_t i, int16_t value) const { *static_cast<int16_t*>(slots[i]) = value; }
  // The capacity is that of the host's variable, which the slot does not reveal, so the handler
  // has to know it from the command's declaration.
  void SetText(int32_t i, const VString* text, int16_t capacity) const;
  void SetDate(int32_t i, CXHostDate date) const { *static_cast<CXHostDate*>(slots[i]) = date; }

  // The function result, in the forms of the result slot.
  void ResultText(const VString* text, int16_t capacity) const;
  // Allocates a new handle for the characters and puts it in the host's record; it raises an error
  // when the handle cannot be had, and the record is then unchanged.
  void ResultLongText(const VString* text) const;
  void ResultDate(CXHostDate date) const;
  // Writes eight bytes to the storage the slot points to. A real cannot travel in the handler's
  // 32-bit return value, so this is its way out.
  void ResultReal(double value) const;
  // Unlike the texts, dates and reals, a picture goes into the slot itself, as the handle's own
  // value. The data is not copied, so the handle has to outlive the handler.
  void ResultPicture(Handle picture) const { *result = reinterpret_cast<intptr_t>(picture); }
};

// The area a command works on, for the length of the command: the area's
// count of commands in progress is raised while it is open.
class CommandScope {
 public:
  // Raises 14 for a reference that names no sheet area and 15 for an area
  // whose kind is not the sheet's.
  CommandScope(CXPackage* package, uint32_t areaReference);
  // Lowers the count again, also when a handler throws, because the scope is a local object that
  // unwinding destroys.
  ~CommandScope();
  // A copy would end the same command twice on the area, once for each destructor, and unbalance
  // its count. Hence a scope can be neither copied nor assigned.
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
  // Not null once the constructor has returned, since a reference without a document raises an
  // error there; handlers can use it without a test.
  CXDocument* Document() const { return document_; }
  // Also not null after construction. The scope borrows the pointer and does not keep the area
  // alive.
  CXPlugIn* Area() const { return area_; }

 private:
  // Set only after every check has passed, and tested by the destructor before it ends the
  // command.
  CXPlugIn* area_ = nullptr;
  CXDocument* document_ = nullptr;
};

// Throws the code as the command's error when no document is at hand.
[[noreturn]] void CXRaise(int32_t code);

// Handlers: each reads its arguments, checks them and raises its errors.
// The 32-bit ones answer what the dispatcher stores in the result.
using CXCommandHandler = int32_t (*)(CXPackage* package, const CXCommandArgs& args);

// Whether an action number is one of the area's actions; with firstEight
// the numbers 1 to 8 always are.
bool CXIsActionNumber(int32_t action, bool firstEight);
// The host array kinds whose elements cells take and give: reals, integers,
// long integers, dates, the two text kinds and booleans.
bool CXCellArrayTag(uint8_t tag);

// The trailing numbers are the indexes under which the dispatcher's table holds the handlers. A
// new handler needs an entry there and, if its return value is the function result, a place in the
// dispatcher's list of stored answers too.
int32_t CXFillFromArray(CXPackage* package, const CXCommandArgs& args);   // 127
// Entered in the table as 128.
int32_t CXCellsToArray(CXPackage* package, const CXCommandArgs& args);
int32_t CXFillFromField(CXPackage* package, const CXCommandArgs& args);   // 129
int32_t CXFillFromFields(CXPackage* package, const CXCommandArgs& args);  // 130
// The six handlers from here to CXRefreshLinkedRows take the table numbers 137 to 142, in the
// order of their declarations.
int32_t CXLinkColumnsToArrays(CXPackage* package, const CXCommandArgs& args);
int32_t CXLinkColumnsToArraysAt(CXPackage* package, const CXCommandArgs& args);
int32_t CXLinkColumnsToFields(CXPackage* package, const CXCommandArgs& args);
int32_t CXLinkColumnsToFieldsAt(CXPackage* package, const CXCommandArgs& args);
int32_t CXUnlinkColumns(CXPackage* package, const CXCommandArgs& args);
int32_t CXRefreshLinkedRows(CXPackage* package, const CXCommandArgs& args);
// The return value becomes the function result, as 2 is on the list of stored answers. The two
// commands after it are not on the list, so what their handlers return is dropped.
int32_t CXNewArea(CXPackage* package, const CXCommandArgs& args);            // 2
int32_t CXDeleteArea(CXPackage* package, const CXCommandArgs& args);         // 3
int32_t CXRedrawArea(CXPackage* package, const CXCommandArgs& args);         // 4
int32_t CXSetAreaName(CXPackage* package, const CXCommandArgs& args);        // 7
// A text function: the slot holds the address of the host's text, and after a failure the
// dispatcher sets its length byte to 0. The same goes for 20, 22 and 24 below.
int32_t CXGetAreaName(CXPackage* package, const CXCommandArgs& args);        // 8
int32_t CXSetEventMethod(CXPackage* package, const CXCommandArgs& args);     // 19
int32_t CXGetEventMethod(CXPackage* package, const CXCommandArgs& args);     // 20
int32_t CXSetActionMethod(CXPackage* package, const CXCommandArgs& args);    // 21
int32_t CXGetActionMethod(CXPackage* package, const CXCommandArgs& args);    // 22
int32_t CXSetErrorMethod(CXPackage* package, const CXCommandArgs& args);     // 23
int32_t CXGetErrorMethod(CXPackage* package, const CXCommandArgs& args);     // 24
// The dispatcher clears the recorded error before each command except this one, as otherwise the
// command would wipe out the very error it is asked for.
int32_t CXGetLastError(CXPackage* package, const CXCommandArgs& args);       // 25
int32_t CXSetSetting(CXPackage* package, const CXCommandArgs& args);         // 26
// Its 32-bit return value is stored as the result, as is that of CXGetAreaOption.
int32_t CXGetSetting(CXPackage* package, const CXCommandArgs& args);         // 27
int32_t CXSetAreaOption(CXPackage* package, const CXCommandArgs& args);      // 5
int32_t CXGetAreaOption(CXPackage* package, const CXCommandArgs& args);      // 6
int32_t CXRunAction(CXPackage* package, const CXCommandArgs& args);          // 30
int32_t CXSwitchAction(CXPackage* package, const CXCommandArgs& args);       // 31
// Not on the list of stored answers, in spite of its name: whatever it reports has to be written
// through the argument block, as its return value is dropped.
int32_t CXGetActionState(CXPackage* package, const CXCommandArgs& args);     // 32
int32_t CXSetDragAcceptFirst(CXPackage* package, const CXCommandArgs& args);  // 254
int32_t CXGetDragAcceptFirst(CXPackage* package, const CXCommandArgs& args);  // 255
int32_t CXSetDragAcceptSecond(CXPackage* package, const CXCommandArgs& args); // 256
int32_t CXGetDragAcceptSecond(CXPackage* package, const CXCommandArgs& args); // 257
// The only one of the seven drag and drop commands, 254 to 260, whose return value is stored. The
// other getters have to answer through the argument block.
int32_t CXGetDragState(CXPackage* package, const CXCommandArgs& args);        // 258
int32_t CXGetDragSource(CXPackage* package, const CXCommandArgs& args);       // 259
int32_t CXGetDropTarget(CXPackage* package, const CXCommandArgs& args);       // 260

int32_t CXLoadFromField(CXPackage* package, const CXCommandArgs& args);      // 11
int32_t CXSaveToField(CXPackage* package, const CXCommandArgs& args);        // 12
int32_t CXLoadFromBlob(CXPackage* package, const CXCommandArgs& args);       // 13
// The slot receives a handle itself. After a failure the dispatcher puts a newly allocated empty
// handle there, so the host still gets a handle when memory allows.
int32_t CXSaveToBlob(CXPackage* package, const CXCommandArgs& args);         // 14
int32_t CXOpenFile(CXPackage* package, const CXCommandArgs& args);           // 37
int32_t CXSaveFile(CXPackage* package, const CXCommandArgs& args);           // 38
int32_t CXSetInformation(CXPackage* package, const CXCommandArgs& args);     // 41
int32_t CXGetInformation(CXPackage* package, const CXCommandArgs& args);     // 42
int32_t CXExportFile(CXPackage* package, const CXCommandArgs& args);         // 43
int32_t CXSummaryToCells(CXPackage* package, const CXCommandArgs& args);     // 131
int32_t CXSummariesToCells(CXPackage* package, const CXCommandArgs& args);   // 132
int32_t CXClearCells(CXPackage* package, const CXCommandArgs& args);         // 167
// Follows the same result convention as CXSaveToBlob: a handle in the slot, and an empty one after
// a failure.
int32_t CXCellsToBlob(CXPackage* package, const CXCommandArgs& args);        // 170
int32_t CXCellsFromBlob(CXPackage* package, const CXCommandArgs& args);      // 171
int32_t CXPrintDocument(CXPackage* package, const CXCommandArgs& args);      // 229
int32_t CXPrintFormulaListing(CXPackage* package, const CXCommandArgs& args);  // 230
// Lies far beyond the end of the table, so the dispatcher picks it out by its number before it
// looks at the table. Its return value is not stored.
int32_t CXSylkFromBlob(CXPackage* package, const CXCommandArgs& args);       // 2000
int32_t CXSetPrintText(CXPackage* package, const CXCommandArgs& args);       // 231
// Answers with a text, which a failure leaves empty, while its numeric counterpart 234 answers
// with its stored return value.
int32_t CXGetPrintText(CXPackage* package, const CXCommandArgs& args);       // 232
int32_t CXSetPrintNumber(CXPackage* package, const CXCommandArgs& args);     // 233
int32_t CXGetPrintNumber(CXPackage* package, const CXCommandArgs& args);     // 234

int32_t CXSetSheetSetting(CXPackage* package, const CXCommandArgs& args);    // 39
// The return value is stored as the result; that of the setter above is dropped.
int32_t CXGetSheetSetting(CXPackage* package, const CXCommandArgs& args);    // 40
int32_t CXInsertColumns(CXPackage* package, const CXCommandArgs& args);      // 63
int32_t CXDeleteColumns(CXPackage* package, const CXCommandArgs& args);      // 64
// Stored as the result, like the row height of command 76.
int32_t CXGetColumnWidth(CXPackage* package, const CXCommandArgs& args);     // 66
int32_t CXInsertRows(CXPackage* package, const CXCommandArgs& args);         // 73
int32_t CXDeleteRows(CXPackage* package, const CXCommandArgs& args);         // 74
int32_t CXInsertCells(CXPackage* package, const CXCommandArgs& args);        // 80
int32_t CXDeleteCells(CXPackage* package, const CXCommandArgs& args);        // 81
int32_t CXSetAllowedTables(CXPackage* package, const CXCommandArgs& args);   // 264
int32_t CXGetAllowedTables(CXPackage* package, const CXCommandArgs& args);   // 265
int32_t CXSetAllowedMethods(CXPackage* package, const CXCommandArgs& args);  // 266
int32_t CXGetAllowedMethods(CXPackage* package, const CXCommandArgs& args);  // 267
int32_t CXSetAllowedCommands(CXPackage* package, const CXCommandArgs& args); // 268
int32_t CXGetAllowedCommands(CXPackage* package, const CXCommandArgs& args); // 269
// The return value is dropped, so the cell's position can reach the caller only through the
// argument block. CXGetNextFilledCell and CXGetPreviousCell are treated alike.
int32_t CXGetCurrentCell(CXPackage* package, const CXCommandArgs& args);     // 146
int32_t CXGetNextFilledCell(CXPackage* package, const CXCommandArgs& args);  // 148
int32_t CXSplitPaneColumn(CXPackage* package, const CXCommandArgs& args);      // 47
int32_t CXRemovePaneColumn(CXPackage* package, const CXCommandArgs& args);     // 48
int32_t CXSetPaneColumn(CXPackage* package, const CXCommandArgs& args);        // 49
// Its return value is the function result, and so is that of CXGetPaneRow; the commands that
// split, remove and set panes have theirs dropped.
int32_t CXGetPaneColumn(CXPackage* package, const CXCommandArgs& args);        // 50
int32_t CXSplitPaneRow(CXPackage* package, const CXCommandArgs& args);         // 55
int32_t CXRemovePaneRow(CXPackage* package, const CXCommandArgs& args);        // 56
int32_t CXSetPaneRow(CXPackage* package, const CXCommandArgs& args);           // 57
int32_t CXGetPaneRow(CXPackage* package, const CXCommandArgs& args);           // 58
int32_t CXSetColumnWidths(CXPackage* package, const CXCommandArgs& args);      // 65
int32_t CXSetColumnTitle(CXPackage* package, const CXCommandArgs& args);       // 67
int32_t CXGetColumnTitle(CXPackage* package, const CXCommandArgs& args);       // 68
int32_t CXSetRowHeights(CXPackage* package, const CXCommandArgs& args);        // 75
int32_t CXGetRowHeight(CXPackage* package, const CXCommandArgs& args);         // 76
int32_t CXSetRowTitle(CXPackage* package, const CXCommandArgs& args);          // 77
// Declared as a text result: on failure the length byte of the host's text is set to 0.
int32_t CXGetRowTitle(CXPackage* package, const CXCommandArgs& args);          // 78
int32_t CXEndEditing(CXPackage* package, const CXCommandArgs& args);           // 147
int32_t CXGotoCell(CXPackage* package, const CXCommandArgs& args);             // 149
int32_t CXMoveCurrentCell(CXPackage* package, const CXCommandArgs& args);      // 150
int32_t CXGetPreviousCell(CXPackage* package, const CXCommandArgs& args);      // 151
int32_t CXRefuseEvent(CXPackage* package, const CXCommandArgs& args);          // 152
int32_t CXSelectCell(CXPackage* package, const CXCommandArgs& args);           // 174
// The five questions about the selection, 175, 177, 181, 183 and 185, have their return values
// stored. The selecting commands between them, and CXGetSelectionArrays, do not.
int32_t CXIsCellSelected(CXPackage* package, const CXCommandArgs& args);       // 175
int32_t CXSelectRangeCommand(CXPackage* package, const CXCommandArgs& args);   // 176
int32_t CXIsRangeSelected(CXPackage* package, const CXCommandArgs& args);      // 177
int32_t CXSelectRanges(CXPackage* package, const CXCommandArgs& args);         // 178
int32_t CXGetSelectionArrays(CXPackage* package, const CXCommandArgs& args);   // 179
int32_t CXSelectColumnsCommand(CXPackage* package, const CXCommandArgs& args); // 180
int32_t CXIsColumnSelected(CXPackage* package, const CXCommandArgs& args);     // 181
int32_t CXSelectRowsCommand(CXPackage* package, const CXCommandArgs& args);    // 182
int32_t CXIsRowSelected(CXPackage* package, const CXCommandArgs& args);        // 183
int32_t CXSelectAllCommand(CXPackage* package, const CXCommandArgs& args);     // 184
int32_t CXIsAllSelected(CXPackage* package, const CXCommandArgs& args);        // 185

int32_t CXSetCellName(CXPackage* package, const CXCommandArgs& args);        // 87
// A text result, emptied on failure. CXGetCellNames, the next one, has neither a stored answer nor
// an empty result of its own.
int32_t CXGetCellName(CXPackage* package, const CXCommandArgs& args);        // 88
int32_t CXGetCellNames(CXPackage* package, const CXCommandArgs& args);       // 89
// Its return value is stored as the function result.
int32_t CXGetCellKindCommand(CXPackage* package, const CXCommandArgs& args);  // 94
int32_t CXSetCellText(CXPackage* package, const CXCommandArgs& args);        // 95
// Limited to what a length-prefixed text can hold, 255 characters; command 98 is the one with a
// long text as its result.
int32_t CXGetCellText(CXPackage* package, const CXCommandArgs& args);        // 96
int32_t CXSetCellLongText(CXPackage* package, const CXCommandArgs& args);    // 97
// The slot holds the address of a long text record. After a failure the record gets length 0 and a
// new handle of no bytes, not a null handle.
int32_t CXGetCellLongText(CXPackage* package, const CXCommandArgs& args);    // 98
int32_t CXSetCellReal(CXPackage* package, const CXCommandArgs& args);        // 99
int32_t CXGetCellReal(CXPackage* package, const CXCommandArgs& args);        // 100
int32_t CXSetCellDate(CXPackage* package, const CXCommandArgs& args);        // 101
// The slot holds the address of three 16-bit words, and all six bytes are set to zero after a
// failure.
int32_t CXGetCellDate(CXPackage* package, const CXCommandArgs& args);        // 102
int32_t CXSetCellTime(CXPackage* package, const CXCommandArgs& args);        // 103
// A time fits the 32-bit return value and is stored from there, whereas the date of 102 and the
// date with time of 106 are not.
int32_t CXGetCellTime(CXPackage* package, const CXCommandArgs& args);        // 104
int32_t CXSetCellDateTime(CXPackage* package, const CXCommandArgs& args);    // 105
int32_t CXGetCellDateTime(CXPackage* package, const CXCommandArgs& args);    // 106
int32_t CXSetCellBoolean(CXPackage* package, const CXCommandArgs& args);     // 107
int32_t CXGetCellBoolean(CXPackage* package, const CXCommandArgs& args);     // 108
int32_t CXSetCellPicture(CXPackage* package, const CXCommandArgs& args);     // 109
// Even a failure yields a picture handle here, with six zero bytes and no data, which is the form
// the host gives an empty picture. Commands 239 and 242 do the same.
int32_t CXGetCellPicture(CXPackage* package, const CXCommandArgs& args);     // 110
// The return value is stored as the result, which is not so for the removal below.
int32_t CXPlaceGraphicObject(CXPackage* package, const CXCommandArgs& args);  // 237
int32_t CXRemoveGraphicObject(CXPackage* package, const CXCommandArgs& args); // 238
int32_t CXGetGraphicPicture(CXPackage* package, const CXCommandArgs& args);   // 239
int32_t CXSetGraphicProperty(CXPackage* package, const CXCommandArgs& args);  // 240
int32_t CXGetGraphicProperty(CXPackage* package, const CXCommandArgs& args);  // 241
int32_t CXRangePictureCommand(CXPackage* package, const CXCommandArgs& args); // 242
// Find and replace, sort (cx_search_commands.cpp).
int32_t CXFindNextCell(CXPackage* package, const CXCommandArgs& args);        // 157
// None of the six search and sort commands, 157 to 162, has its return value stored, so a position
// or count one of them finds has to go out through the argument block.
int32_t CXSelectMatchingCells(CXPackage* package, const CXCommandArgs& args); // 158
int32_t CXReplaceNextCell(CXPackage* package, const CXCommandArgs& args);     // 159
int32_t CXReplaceAllCells(CXPackage* package, const CXCommandArgs& args);     // 160
int32_t CXSortOnOneKey(CXPackage* package, const CXCommandArgs& args);        // 161
int32_t CXSortOnKeys(CXPackage* package, const CXCommandArgs& args);          // 162
// A picture in the host's form: its data, then six zero bytes; a new
// handle the caller owns (raises 1 when it cannot be had).
Handle CXHostPicture(CXDocument* document, const VPicture* picture);
int32_t CXLinkToVariable(CXPackage* package, const CXCommandArgs& args);     // 119
// Has a text result that a failure empties; CXGetCellField below has no such result.
int32_t CXGetCellVariable(CXPackage* package, const CXCommandArgs& args);    // 120
int32_t CXLinkToField(CXPackage* package, const CXCommandArgs& args);        // 121
int32_t CXGetCellField(CXPackage* package, const CXCommandArgs& args);       // 122
int32_t CXSetCellFormula(CXPackage* package, const CXCommandArgs& args);     // 123
// A text result as well, left empty by a failure.
int32_t CXGetCellFormula(CXPackage* package, const CXCommandArgs& args);     // 124
int32_t CXSetCellControl(CXPackage* package, const CXCommandArgs& args);     // 125
int32_t CXGetCellControl(CXPackage* package, const CXCommandArgs& args);     // 126

// Attributes, styles, lists, borders and colours (cx_attribute_commands.cpp).
int32_t CXSetCellAttribute(CXPackage* package, const CXCommandArgs& args);    // 83
// The return value is stored, and likewise for the range form, command 86. The two setters' return
// values are dropped.
int32_t CXGetCellAttribute(CXPackage* package, const CXCommandArgs& args);    // 84
int32_t CXSetRangeAttribute(CXPackage* package, const CXCommandArgs& args);   // 85
int32_t CXGetRangeAttribute(CXPackage* package, const CXCommandArgs& args);   // 86
int32_t CXPasteCells(CXPackage* package, const CXCommandArgs& args);          // 168
int32_t CXCutCells(CXPackage* package, const CXCommandArgs& args);            // 169
// Of the style commands, adding, finding, looking up by position and reading an attribute (189,
// 191, 192 and 197) have their return values stored; the name of 194 is a text result.
int32_t CXAddStyle(CXPackage* package, const CXCommandArgs& args);            // 189
int32_t CXDeleteStyle(CXPackage* package, const CXCommandArgs& args);         // 190
int32_t CXFindStyle(CXPackage* package, const CXCommandArgs& args);           // 191
int32_t CXStyleAtPosition(CXPackage* package, const CXCommandArgs& args);     // 192
int32_t CXRenameStyle(CXPackage* package, const CXCommandArgs& args);         // 193
int32_t CXGetStyleName(CXPackage* package, const CXCommandArgs& args);        // 194
int32_t CXGetStyles(CXPackage* package, const CXCommandArgs& args);           // 195
int32_t CXSetStyleAttribute(CXPackage* package, const CXCommandArgs& args);   // 196
int32_t CXGetStyleAttribute(CXPackage* package, const CXCommandArgs& args);   // 197
int32_t CXAddFont(CXPackage* package, const CXCommandArgs& args);             // 198
int32_t CXDeleteFont(CXPackage* package, const CXCommandArgs& args);          // 199
int32_t CXFindFont(CXPackage* package, const CXCommandArgs& args);            // 200
// One handler for three table entries. All three numbers are on the list of stored answers, so
// whatever it returns becomes the function result of each; a change made for one of them changes
// the others.
int32_t CXAnswerNothing(CXPackage* package, const CXCommandArgs& args);       // 201, 207, 214
int32_t CXGetFontName(CXPackage* package, const CXCommandArgs& args);         // 202
int32_t CXGetFonts(CXPackage* package, const CXCommandArgs& args);            // 203
int32_t CXAddFormat(CXPackage* package, const CXCommandArgs& args);           // 204
int32_t CXDeleteFormat(CXPackage* package, const CXCommandArgs& args);        // 205
int32_t CXFindFormat(CXPackage* package, const CXCommandArgs& args);          // 206
int32_t CXSetFormatText(CXPackage* package, const CXCommandArgs& args);       // 208
int32_t CXGetFormatText(CXPackage* package, const CXCommandArgs& args);       // 209
int32_t CXGetFormats(CXPackage* package, const CXCommandArgs& args);          // 210
int32_t CXAddFilter(CXPackage* package, const CXCommandArgs& args);           // 211
int32_t CXDeleteFilter(CXPackage* package, const CXCommandArgs& args);        // 212
int32_t CXFindFilter(CXPackage* package, const CXCommandArgs& args);          // 213
int32_t CXSetFilterText(CXPackage* package, const CXCommandArgs& args);       // 215
int32_t CXGetFilterText(CXPackage* package, const CXCommandArgs& args);       // 216
int32_t CXGetFilters(CXPackage* package, const CXCommandArgs& args);          // 217
int32_t CXApplyBorders(CXPackage* package, const CXCommandArgs& args);        // 222
int32_t CXSetBorderSides(CXPackage* package, const CXCommandArgs& args);      // 223
int32_t CXGetBorderSide(CXPackage* package, const CXCommandArgs& args);       // 224
int32_t CXColourOfComponents(CXPackage* package, const CXCommandArgs& args);  // 246
// The opposite direction of CXColourOfComponents, but not a stored answer: several components
// cannot share one return value and must go out through the parameters.
int32_t CXComponentsOfColour(CXPackage* package, const CXCommandArgs& args);  // 247
int32_t CXNearestColour(CXPackage* package, const CXCommandArgs& args);       // 248
int32_t CXColourAtPosition(CXPackage* package, const CXCommandArgs& args);    // 249
