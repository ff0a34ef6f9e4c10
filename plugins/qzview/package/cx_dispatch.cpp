// The command dispatcher: the table of handlers by command number, the
// result conventions, the guard that turns a raised code into the error
// report, and the scope that finds a command's sheet.
//
// Invariant: no exception leaves DoCommand. A CXLanguageErrorKind is the
// command's error; anything else (a formula exception, memory running out)
// is reported as error 1. Either way the failed command leaves the empty
// result it owes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// Sizes the table at 270 entries, so that a command number is its own index, and is also the upper
// bound tested before the table is read. A higher command number in the table needs this raised
// first, since indexing the array is unchecked.
constexpr int32_t kLastTableCommand = 269;
// The one command past the table: SYLK data from a BLOB.
constexpr int32_t kSylkFromBlobCommand = 2000;
// The command that reads the recorded error and must therefore not clear it.
constexpr int32_t kReportCommand = 25;

using HandlerTable = std::array<CXCommandHandler, kLastTableCommand + 1>;

// Every entry starts as null, and numbers that get no handler, such as 9, stay so and are refused
// at run time. The order of the assignments does not matter, but a second one to the same index
// would silently replace the first.
HandlerTable MakeHandlers() {
  HandlerTable t{};
  t[2] = CXNewArea;
  t[3] = CXDeleteArea;
  t[4] = CXRedrawArea;
  t[5] = CXSetAreaOption;
  t[6] = CXGetAreaOption;
  t[7] = CXSetAreaName;
  t[8] = CXGetAreaName;
  t[11] = CXLoadFromField;
  t[12] = CXSaveToField;
  t[13] = CXLoadFromBlob;
  t[14] = CXSaveToBlob;
  t[19] = CXSetEventMethod;
  t[20] = CXGetEventMethod;
  t[21] = CXSetActionMethod;
  t[22] = CXGetActionMethod;
  t[23] = CXSetErrorMethod;
  t[24] = CXGetErrorMethod;
  t[25] = CXGetLastError;
  t[26] = CXSetSetting;
  t[27] = CXGetSetting;
  t[30] = CXRunAction;
  t[31] = CXSwitchAction;
  t[32] = CXGetActionState;
  t[37] = CXOpenFile;
  t[38] = CXSaveFile;
  t[39] = CXSetSheetSetting;
  t[40] = CXGetSheetSetting;
  t[41] = CXSetInformation;
  t[42] = CXGetInformation;
  t[43] = CXExportFile;
  t[63] = CXInsertColumns;
  t[64] = CXDeleteColumns;
  t[66] = CXGetColumnWidth;
  t[73] = CXInsertRows;
  t[74] = CXDeleteRows;
  t[80] = CXInsertCells;
  t[81] = CXDeleteCells;
  t[87] = CXSetCellName;
  t[88] = CXGetCellName;
  t[89] = CXGetCellNames;
  t[94] = CXGetCellKindCommand;
  t[95] = CXSetCellText;
  t[96] = CXGetCellText;
  t[97] = CXSetCellLongText;
  t[98] = CXGetCellLongText;
  t[99] = CXSetCellReal;
  t[100] = CXGetCellReal;
  t[101] = CXSetCellDate;
  t[102] = CXGetCellDate;
  t[103] = CXSetCellTime;
  t[104] = CXGetCellTime;
  t[105] = CXSetCellDateTime;
  t[106] = CXGetCellDateTime;
  t[107] = CXSetCellBoolean;
  t[108] = CXGetCellBoolean;
  t[109] = CXSetCellPicture;
  t[110] = CXGetCellPicture;
  t[237] = CXPlaceGraphicObject;
  t[238] = CXRemoveGraphicObject;
  t[239] = CXGetGraphicPicture;
  t[240] = CXSetGraphicProperty;
  t[241] = CXGetGraphicProperty;
  t[242] = CXRangePictureCommand;
  t[157] = CXFindNextCell;
  t[158] = CXSelectMatchingCells;
  t[159] = CXReplaceNextCell;
  t[160] = CXReplaceAllCells;
  t[161] = CXSortOnOneKey;
  t[162] = CXSortOnKeys;
  t[119] = CXLinkToVariable;
  t[120] = CXGetCellVariable;
  t[121] = CXLinkToField;
  t[122] = CXGetCellField;
  t[123] = CXSetCellFormula;
  t[124] = CXGetCellFormula;
  t[125] = CXSetCellControl;
  t[126] = CXGetCellControl;
  t[127] = CXFillFromArray;
  // This number and 137 to 142 are not noted beside the declarations in the header; the entries
  // here are what binds those handlers.
  t[128] = CXCellsToArray;
  t[129] = CXFillFromField;
  t[130] = CXFillFromFields;
  t[131] = CXSummaryToCells;
  t[132] = CXSummariesToCells;
  t[137] = CXLinkColumnsToArrays;
  t[138] = CXLinkColumnsToArraysAt;
  t[139] = CXLinkColumnsToFields;
  t[140] = CXLinkColumnsToFieldsAt;
  t[141] = CXUnlinkColumns;
  t[142] = CXRefreshLinkedRows;
  t[146] = CXGetCurrentCell;
  t[148] = CXGetNextFilledCell;
  t[167] = CXClearCells;
  t[170] = CXCellsToBlob;
  t[171] = CXCellsFromBlob;
  t[229] = CXPrintDocument;
  t[230] = CXPrintFormulaListing;
  t[231] = CXSetPrintText;
  t[232] = CXGetPrintText;
  t[233] = CXSetPrintNumber;
  t[234] = CXGetPrintNumber;
  t[254] = CXSetDragAcceptFirst;
  t[255] = CXGetDragAcceptFirst;
  t[256] = CXSetDragAcceptSecond;
  t[257] = CXGetDragAcceptSecond;
  t[258] = CXGetDragState;
  t[259] = CXGetDragSource;
  t[260] = CXGetDropTarget;
  t[264] = CXSetAllowedTables;
  t[265] = CXGetAllowedTables;
  t[266] = CXSetAllowedMethods;
  t[267] = CXGetAllowedMethods;
  t[268] = CXSetAllowedCommands;
  t[269] = CXGetAllowedCommands;
  t[47] = CXSplitPaneColumn;
  t[48] = CXRemovePaneColumn;
  t[49] = CXSetPaneColumn;
  t[50] = CXGetPaneColumn;
  t[55] = CXSplitPaneRow;
  t[56] = CXRemovePaneRow;
  t[57] = CXSetPaneRow;
  t[58] = CXGetPaneRow;
  t[65] = CXSetColumnWidths;
  t[67] = CXSetColumnTitle;
  t[68] = CXGetColumnTitle;
  t[75] = CXSetRowHeights;
  t[76] = CXGetRowHeight;
  t[77] = CXSetRowTitle;
  t[78] = CXGetRowTitle;
  t[147] = CXEndEditing;
  t[149] = CXGotoCell;
  t[150] = CXMoveCurrentCell;
  t[151] = CXGetPreviousCell;
  t[152] = CXRefuseEvent;
  t[174] = CXSelectCell;
  t[175] = CXIsCellSelected;
  t[176] = CXSelectRangeCommand;
  t[177] = CXIsRangeSelected;
  t[178] = CXSelectRanges;
  t[179] = CXGetSelectionArrays;
  t[180] = CXSelectColumnsCommand;
  t[181] = CXIsColumnSelected;
  t[182] = CXSelectRowsCommand;
  t[183] = CXIsRowSelected;
  t[184] = CXSelectAllCommand;
  t[185] = CXIsAllSelected;
  // Attributes, styles, lists, borders, colours; paste and cut.
  t[83] = CXSetCellAttribute;
  t[84] = CXGetCellAttribute;
  t[85] = CXSetRangeAttribute;
  t[86] = CXGetRangeAttribute;
  t[168] = CXPasteCells;
  t[169] = CXCutCells;
  t[189] = CXAddStyle;
  t[190] = CXDeleteStyle;
  t[191] = CXFindStyle;
  t[192] = CXStyleAtPosition;
  t[193] = CXRenameStyle;
  t[194] = CXGetStyleName;
  t[195] = CXGetStyles;
  t[196] = CXSetStyleAttribute;
  t[197] = CXGetStyleAttribute;
  t[198] = CXAddFont;
  t[199] = CXDeleteFont;
  t[200] = CXFindFont;
  // Shared with 207 and 214, so that these numbers count as known commands and do not raise the
  // error for an empty entry.
  t[201] = CXAnswerNothing;
  t[202] = CXGetFontName;
  t[203] = CXGetFonts;
  t[204] = CXAddFormat;
  t[205] = CXDeleteFormat;
  t[206] = CXFindFormat;
  t[207] = CXAnswerNothing;
  t[208] = CXSetFormatText;
  t[209] = CXGetFormatText;
  t[210] = CXGetFormats;
  t[211] = CXAddFilter;
  t[212] = CXDeleteFilter;
  t[213] = CXFindFilter;
  t[214] = CXAnswerNothing;
  t[215] = CXSetFilterText;
  t[216] = CXGetFilterText;
  t[217] = CXGetFilters;
  t[222] = CXApplyBorders;
  t[223] = CXSetBorderSides;
  t[224] = CXGetBorderSide;
  t[246] = CXColourOfComponents;
  t[247] = CXComponentsOfColour;
  t[248] = CXNearestColour;
  t[249] = CXColourAtPosition;
  return t;
}

// Filled once when the program's static objects are set up and only read after that.
const HandlerTable kHandlers = MakeHandlers();

// The commands whose handler's 32-bit answer is the function result.
bool StoresAnswer(int32_t command) {
  // A function whose number is left out here still runs, but its return value is lost. The list is
  // searched from end to end, so its sorting is only for the reader.
  static constexpr int16_t kStored[] = {2,   6,   27,  40,  50,  58,  66,  76,  84,  86,  94,  104, 108,
                                        175, 177, 181, 183, 185, 189, 191, 192, 197, 198, 200, 201, 204,
                                        206, 207, 211, 213, 214, 234, 237, 241, 246, 248, 249, 258};
  for (int16_t n : kStored)
    if (n == command) return true;
  return false;
}

bool IsOneOf(int32_t command, std::initializer_list<int16_t> commands) {
  for (int16_t n : commands)
    if (n == command) return true;
  return false;
}

// The empty result a failed command owes.
void FillFailedResult(int32_t command, intptr_t* result) {
  // Nothing can be left behind when the caller gave no slot.
  if (!result) return;
  // With no parameter slots, this block is good for the Result methods only.
  CXCommandArgs args{nullptr, result};
  // The text functions: the slot holds the address of a length-prefixed text, and a first byte of
  // 0 makes it empty whatever bytes follow.
  if (IsOneOf(command, {8, 20, 22, 24, 78, 88, 96, 120, 124, 194, 202, 209, 216, 232})) {
    if (*result) reinterpret_cast<uint8_t*>(*result)[0] = 0;
  } else if (IsOneOf(command, {14, 170})) {
    *result = reinterpret_cast<intptr_t>(AllocEmptyHandle());
  } else if (command == 98) {
    // Going through ResultLongText gives the record a real handle of no bytes. That allocation can
    // raise an error, which DoCommand catches around the report.
    VStr<4> empty;
    if (*result) args.ResultLongText(&empty);
  } else if (command == 102) {
    // Six bytes are the three words of CXHostDate, so day, month and year all become 0.
    if (*result) std::memset(reinterpret_cast<void*>(*result), 0, 6);
  } else if (IsOneOf(command, {110, 239, 242})) {
    // An empty picture in the host's form: no data, then the six bytes.
    *result = reinterpret_cast<intptr_t>(AllocZeroedHandle(6));
  }
}

}  // namespace

// The code is narrowed to 16 bits, so it must fit them: 70000 would arrive as 4464. A code of 0
// would be taken for success by DoCommand.
[[noreturn]] void CXRaise(int32_t code) { throw CXLanguageErrorKind{int16_t(code)}; }

// --- arguments and results ---------------------------------------------------------

void CXCommandArgs::Text(int32_t i, VString* out) const { GetBlockText(out, static_cast<ConstStringPtr>(slots[i])); }

// Trusts the record's length only as far as the handle's size bears it out.
void CXCommandArgs::LongText(int32_t i, VString* out) const {
  const auto* record = static_cast<const CXHostLongText*>(slots[i]);
  // Emptied first, so that the early return below does not leave the string's former text in
  // place.
  out->Empty(false);
  if (!record->text || record->length <= 0) return;
  // With a stated length of 500 and a handle of 120 bytes, 120 are read; without the cap the copy
  // would run past the handle's block.
  const int32_t length = std::min<int32_t>(record->length, HandleByteSize(record->text));
  out->SetFromBytes(*record->text, 0, length, kCharSetMac);
}

void CXCommandArgs::SetText(int32_t i, const VString* text, int16_t capacity) const {
  PutBlockText(static_cast<StringPtr>(slots[i]), text, capacity);
}

void CXCommandArgs::ResultText(const VString* text, int16_t capacity) const {
  // A slot without storage is passed over silently, as in the other results that are written
  // through an address.
  if (*result) PutBlockText(reinterpret_cast<StringPtr>(*result), text, capacity);
}

void CXCommandArgs::ResultLongText(const VString* text) const {
  auto* record = reinterpret_cast<CXHostLongText*>(*result);
  if (!record) return;
  // The record's length is a signed 16-bit number: a text of 40000 is cut to 32767, where a plain
  // cast would have turned it negative.
  const int32_t length = std::min<int32_t>(text->GetLength(), INT16_MAX);
  // Allocated before the record is touched, so a failure leaves the record as it was.
  Handle h = AllocHandle(length);
  if (!h) CXRaise(kCXErrorHostFailed);
  if (length > 0) (void)text->GetTextBytes(*h, length, kCharSetMac);
  // From here on the record refers to the new handle, which is not disposed of here.
  record->length = int16_t(length);
  record->text = h;
}

void CXCommandArgs::ResultDate(CXHostDate date) const {
  // Copied as bytes, which asks no particular alignment of the host's storage.
  if (*result) std::memcpy(reinterpret_cast<void*>(*result), &date, sizeof date);
}

void CXCommandArgs::ResultReal(double value) const {
  if (*result) std::memcpy(reinterpret_cast<void*>(*result), &value, sizeof value);
}

// --- scope --------------------------------------------------------------------------

CommandScope::CommandScope(CXPackage* package, uint32_t areaReference) {
  // An unknown reference gives a null area and then a null document, so the one test below covers
  // both cases.
  CXPlugIn* area = package->AreaOfToken(areaReference);
  CXDocument* document = area ? area->Document() : nullptr;
  if (!document) CXRaise(kCXErrorNotAnArea);
  // Comes before the check of the kind, so that the code set for a wrong kind is the later of the
  // two and is not overwritten by this 0.
  document->RaiseError(0);
  if (area->AreaKind() != kCXSheetAreaKind) {
    // Raised without recording the area.
    document->SetLastError(kCXErrorNotASheetArea);
    CXRaise(kCXErrorNotASheetArea);
  }
  area_ = area;
  document_ = document;
  // Has to be the last step: a constructor that throws gets no destructor call, so a count raised
  // before a failed check would never be lowered.
  area_->BeginCommand();
}

CommandScope::~CommandScope() {
  if (area_) area_->EndCommand();
}

// --- dispatch -----------------------------------------------------------------------

void CXPackage::DoCommand(int32_t selector, void* block, intptr_t* result) {
  // Clears the error and its area together, so a later report cannot pair a new code with the area
  // of an earlier command.
  if (selector != kReportCommand) {
    lastError_ = 0;
    lastErrorArea_ = 0;
  }
  int32_t code = 0;
  try {
    // The host's block is the array of parameter pointers itself.
    RunCommand(selector, static_cast<void**>(block), result);
  } catch (const CXLanguageErrorKind& error) {
    code = error.code;
  } catch (...) {
    // Nothing but the command's own errors may leave a command.
    code = kCXErrorHostFailed;
  }
  // Success ends here, with the result already stored by RunCommand or written by the handler.
  if (code == 0) return;
  try {
    // Needs a guard of its own, since the message, the error method and the empty result can each
    // throw, and an exception from inside a catch block's aftermath would reach the host.
    ReportError(selector, code, result);
  } catch (...) {
    // The report itself failed (no memory for the empty result): the
    // error stays recorded for command 25.
  }
}

void CXPackage::RunCommand(int32_t command, void** args, intptr_t* result) {
  // The range is tested before the table is indexed: 269 finds CXGetAllowedCommands, 270 gives
  // null, and 2000 never reaches the table.
  const CXCommandHandler handler = command == kSylkFromBlobCommand ? CXSylkFromBlob
                                   : command >= 2 && command <= kLastTableCommand ? kHandlers[size_t(command)]
                                                                                 : nullptr;
  // Catches numbers out of range and empty entries alike, before any argument is read.
  if (!handler) CXRaise(kCXErrorHostFailed);
  const int32_t answer = handler(this, CXCommandArgs{args, result});
  // Skipped when the handler throws, so a failed command stores no answer here. A negative answer
  // keeps its sign as it widens to the slot's size: -1 stays -1.
  if (StoresAnswer(command) && result) *result = answer;
}

void CXPackage::ReportError(int32_t command, int32_t code, intptr_t* result) {
  // Recorded before anything that can fail, so command 25 can still read the code if the rest of
  // the report breaks off.
  lastError_ = code;
  // A negative code is only recorded: no error method, no alert and no empty result follow.
  if (code <= 0) return;
  VStr<255> message;
  ErrorText(code, &message);
  if (errorMethod_) {
    // Still 0 if nothing has set an area since DoCommand cleared it. The three values live on the
    // stack and are valid just for the length of the call.
    VLong area{int32_t(lastErrorArea_)};
    VLong number(code);
    const VValue* values[3] = {&area, &number, &message};
    (void)CallMethodNoResult(errorMethod_, values, 3);
  } else {
    VStr<255> alert;
    alert.SetCString("Error: ", 1);
    // Sixteen bytes are ample: the longest 32-bit number, with its sign and the closing zero,
    // takes twelve.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", int(code));
    alert.AppendCString(digits, 1);
    // Character 13 is a carriage return, so code 15 shows as "Error: 15" with the message on the
    // line below.
    alert.AppendChar(13, 1);
    alert.AppendString(&message);
    HostAlert(&alert);
  }
  // Comes last, after the error method or the alert has returned, and replaces whatever the
  // handler had put in the result before it failed.
  FillFailedResult(command, result);
}
