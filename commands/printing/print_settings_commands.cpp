/*
 * Keeps one shared print record, gServerPrintRecord, and a job name beside it, and serves the
 * print option and printer commands from them. Setting an option turns the command's parameters
 * into two numbers and a text for SetPrintOption; reading one goes the other way through
 * GetPrintOption. Names, identifiers and sizes of papers come from separate lists, fetched on
 * demand through PrintInfoList, and the position of an entry is what links one list to another.
 * PrintFinishOK publishes the outcome of a command as OK.
 */
#include "commands/printing/print_settings_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/printing/print_marker_commands.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace {

constexpr double kPrintTenthsPerPoint = 3.5277777777777777;  // 254 / 72
constexpr double kPrintPointsPerTenth = 0.28346456692913385;  // 72 / 254
// The lists with negative numbers are read here as binary numbers, those with positive numbers as
// texts.
constexpr int32_t kPrintPaperNames = 1, kPrintPaperIds = -2, kPrintPaperSizes = -3, kPrintSourceNames = 5, kPrintSourceIds = -6;
constexpr int32_t kPrintPrinterNames = 100, kPrintPrinterDrivers = 101, kPrintPrinterPorts = 102;
constexpr int32_t kPrintPrinterOption = 100;

PrintOptionRecord gServerPrintRecord;
Str255 gPrintJobName = {0};

// One list of the layer, released when it goes out of scope.
struct PrintInfoList {
  // The list is fetched on construction. size goes in as textBytes and is afterwards the distance
  // in bytes between two elements, so check Delivered() before using count, block or size.
  explicit PrintInfoList(int32_t list, int32_t textBytes = 0) : size(textBytes) {
    status = GetPrinterInfoList(&gServerPrintRecord, list, &count, &block, &size);
  }
  ~PrintInfoList() { FreeBlock(block); }
  // The destructor frees the block, so a copy would free it a second time.
  PrintInfoList(const PrintInfoList&) = delete;
  PrintInfoList& operator=(const PrintInfoList&) = delete;
  bool Delivered() const { return status == 0; }
  // No range check: the caller keeps i within 0 to count - 1. The 64-bit product keeps a large
  // list from overflowing the offset.
  const uint8_t* At(int32_t i) const { return reinterpret_cast<const uint8_t*>(block) + int64_t(i) * size; }
  // Gives 0 for a position outside the list or an element under two bytes. The bytes are copied
  // out because an element need not be aligned for a direct 16-bit read.
  int16_t Word(int32_t i) const {
    int16_t v = 0;
    if (i >= 0 && i < count && size >= 2) std::memcpy(&v, At(i), 2);
    return v;
  }
  // half is 0 for the first 32-bit number of an eight-byte element and 1 for the second; a
  // position outside the list gives 0.
  int32_t Long(int32_t i, int32_t half) const {
    int32_t v = 0;
    if (i >= 0 && i < count && size >= 8) std::memcpy(&v, At(i) + 4 * half, 4);
    return v;
  }
  // The text of an element as a PString of the server's character set.
  void Text(int32_t i, Str255 out) const {
    const char* p = reinterpret_cast<const char*>(At(i));
    // A text may fill its element with no closing zero, so the search stops at the element's size,
    // and at 255 because the length must fit in one byte.
    const int32_t n = int32_t(strnlen(p, size_t(std::min(size, int32_t(255)))));
    out[0] = uint8_t(n);
    TextFromNative(p, out + 1, n);
  }
  int16_t status = 0;
  int32_t count = 0;
  Ptr block = nullptr;
  int32_t size = 0;
};

std::string PrintNativeOf(ConstStringPtr text) {
  std::string native(text[0], '\0');
  TextToNative(text + 1, native.data(), text[0]);
  // The layer takes C strings, so the text ends at its first zero byte; without one, the whole
  // string is kept.
  return native.substr(0, native.find('\0'));
}

void PrintPStringFromNative(const std::string& native, Str255 out) {
  // A longer text is cut to 255 bytes, the most a PString can hold.
  const int32_t n = int32_t(std::min<size_t>(native.size(), 255));
  out[0] = uint8_t(n);
  TextFromNative(native.data(), out + 1, n);
}

bool PrintIsTextTag(uint8_t tag) { return tag == kTagText || tag == kTagAlpha || tag == kTagFixedString; }
bool PrintIsNumberTag(uint8_t tag) {
  return tag == kTagReal || tag == kTagInteger || tag == kTagLongint || tag == kTagEightByte || tag == kTagRealAlt;
}
bool PrintParamIsText(CommandFrame* frame, int16_t n) {
  const TaggedValue* v = CommandParamValue(frame, n);
  return v && PrintIsTextTag(v->tag);
}

// The length byte is compared along with the text, so "A4" does not match "A4 Small". The
// comparison is byte for byte, and case counts.
bool PrintSameName(ConstStringPtr a, ConstStringPtr b) { return std::memcmp(a, b, size_t(a[0]) + 1) == 0; }

// The position of a name in a text list, -1 when absent.
int32_t PrintNameIndex(ConstStringPtr name, int32_t list) {
  PrintInfoList names(list);
  // The first of several equal names wins. A list that was not delivered skips the loop and counts
  // as name not found.
  for (int32_t i = 0; names.Delivered() && i < names.count; ++i) {
    Str255 text;
    names.Text(i, text);
    if (PrintSameName(text, name)) return i;
  }
  return -1;
}

// The OK value, published keeping the OK variable's number type.
void PrintFinishOK(bool ok) {
  CurrentLanguageState()->okValue = ok ? 1 : 0;
  SetOK();
}

}  // namespace

PrintOptionRecord& ServerPrintRecord() { return gServerPrintRecord; }
const uint8_t* PrintJobName() { return gPrintJobName; }

void ResetServerPrintSettings() {
  gServerPrintRecord = PrintOptionRecord{};
  gPrintJobName[0] = 0;
}

// The cast drops the fraction, so a round trip can lose a point: 842 points become 2970 tenths
// (2970.39), and 2970 tenths become 841 points (841.89).
int32_t PointsToTenthsMm(double points) { return int32_t(points * kPrintTenthsPerPoint); }
int32_t TenthsMmToPoints(double tenths) { return int32_t(tenths * kPrintPointsPerTenth); }

int32_t PaperIndexOfId(int32_t id, int32_t list) {
  PrintInfoList ids(list);
  // Identifiers are compared as signed 16-bit numbers, so an id outside that range is not found.
  for (int32_t i = 0; ids.Delivered() && i < ids.count; ++i)
    if (ids.Word(i) == id) return i;
  return -1;
}

int32_t PaperIdAt(int32_t position, int32_t list) {
  PrintInfoList ids(list);
  // A position of -1 from a failed lookup may be passed straight in and gives -1 again.
  return ids.Delivered() && position >= 0 && position < ids.count ? ids.Word(position) : -1;
}

bool PaperSizeOfName(ConstStringPtr name, int32_t* first, int32_t* second) {
  // The position found among the names is used as the index into the sizes, which relies on both
  // lists having the same order. If the sizes list is shorter, the check on its count refuses the
  // entry. On failure first and second are left as they were.
  const int32_t at = PrintNameIndex(name, kPrintPaperNames);
  PrintInfoList sizes(kPrintPaperSizes);
  if (at < 0 || !sizes.Delivered() || at >= sizes.count) return false;
  *first = sizes.Long(at, 0);
  *second = sizes.Long(at, 1);
  return true;
}

bool PaperSourceOfName(ConstStringPtr name, int32_t* id) {
  // Works like PaperSizeOfName, with the source names matched by position to the source
  // identifiers; id is written only on success.
  const int32_t at = PrintNameIndex(name, kPrintSourceNames);
  PrintInfoList ids(kPrintSourceIds);
  if (at < 0 || !ids.Delivered() || at >= ids.count) return false;
  *id = ids.Word(at);
  return true;
}

bool PaperIndexOfSize(int32_t a, int32_t b, int32_t* position) {
  *position = -1;
  PrintInfoList sizes(kPrintPaperSizes);
  // The arguments are crosswise to the entry: for an entry of 2100 by 2970 the caller passes a =
  // 2970 and b = 2100. The tolerance absorbs truncated conversions, so 2099 still matches 2100 but
  // 2098 does not.
  for (int32_t i = 0; sizes.Delivered() && i < sizes.count; ++i)
    if (std::abs(sizes.Long(i, 0) - b) < 2 && std::abs(sizes.Long(i, 1) - a) < 2) {
      *position = i;
      return true;
    }
  return false;
}

bool FillArrayFromList(CommandFrame* frame, int16_t n, const uint8_t* block, int32_t elementSize, int32_t count,
                       double factor) {
  // A bad count or a missing block becomes an empty list, so the array is still resized and keeps
  // no old elements.
  if (count < 0 || (count > 0 && !block)) count = 0;
  if (elementSize == 2 || elementSize == 4 || elementSize == 8) {
    TaggedValue value;
    if (SizeNumericArrayParam(frame, n, count, &value) != 0) return false;
    for (int32_t i = 0; i < count; ++i) {
      int32_t number = 0;
      if (elementSize == 8) {
        // Only the first four bytes of each eight-byte entry are read. A caller that wants the
        // second number passes the block advanced by four bytes.
        std::memcpy(&number, block + int64_t(i) * 8, 4);
      } else {
        int16_t word = 0;
        std::memcpy(&word, block + int64_t(i) * elementSize, 2);
        number = word;
      }
      // Array elements are numbered from 1, block entries from 0. With the points factor an entry
      // of 2100 is stored as 595 (595.28 truncated).
      SetNumericArrayElement(&value, i + 1, int32_t(double(number) * factor));
    }
    StoreNumericArrayParam(frame, n, &value);
    return LastRuntimeError == 0;
  }
  // The text array starts empty and grows by one element per entry; an element size of 0 or less
  // leaves it empty.
  SizeTextArrayParam(frame, n, 0);
  if (LastRuntimeError) return false;
  for (int32_t i = 0; elementSize > 0 && i < count; ++i) {
    const char* p = reinterpret_cast<const char*>(block + int64_t(i) * elementSize);
    const int32_t length = int32_t(strnlen(p, size_t(std::min(elementSize, int32_t(255)))));
    Str255 text;
    text[0] = uint8_t(length);
    TextFromNative(p, text + 1, length);
    AppendTextArrayElement(text);
  }
  StoreTextArrayParam(frame, n);
  return LastRuntimeError == 0;
}

void CMD_SET_PRINT_OPTION(CommandFrame* frame) {
  const int32_t option = CommandParamLong(frame, 1);
  bool ok = true;
  // Sends the values to the layer under the current option number and turns its nonzero answer
  // into ok. Cases that refuse their parameters set ok themselves and do not call it.
  auto set = [&](int32_t v1, int32_t v2, const char* text = nullptr) {
    ok = SetPrintOption(&gServerPrintRecord, option, v1, v2, text) != 0;
  };
  switch (option) {
    case 1:
      // Two measures set a size directly, in points. A single parameter is a paper name, resolved
      // through its size.
      if (frame->count >= 3) {
        set(PointsToTenthsMm(CommandParamReal(frame, 2)), PointsToTenthsMm(CommandParamReal(frame, 3)));
      } else {
        Str255 name;
        CommandParamText(frame, 2, name);
        int32_t first = 0, second = 0, at = -1;
        // The size found is looked up again to get a paper identifier. An identifier of 1 or more
        // is sent with 0 as second value, which is how reading the option tells an identifier from
        // a size; otherwise the two measures are sent, second one first.
        if (!PaperSizeOfName(name, &first, &second)) {
          ok = false;
        } else if (PaperIndexOfSize(second, first, &at) && PaperIdAt(at, kPrintPaperIds) >= 1) {
          set(PaperIdAt(at, kPrintPaperIds), 0);
        } else {
          set(second, first);
        }
      }
      break;
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
      set(CommandParamLong(frame, 2), 0);
      break;
    case 5: {
      int32_t id = -1;
      if (PrintParamIsText(frame, 2)) {
        Str255 name;
        CommandParamText(frame, 2, name);
        if (!PaperSourceOfName(name, &id)) id = -1;
      } else {
        // The language counts sources from 1. Position 0 becomes -1, for which PaperIdAt gives -1,
        // and the option fails below.
        id = PaperIdAt(CommandParamLong(frame, 2) - 1, kPrintSourceIds);
      }
      if (id < 0) ok = false;
      else set(id, 0);
      break;
    }
    case 9: {
      const int32_t where = CommandParamLong(frame, 2);
      if (where != 1 && where != 2) {
        ok = false;
        break;
      }
      Str255 path;
      // The temporary string lives until the end of this statement, so its pointer is valid during
      // the call and must not be kept by set.
      if (CommandParamTextIfGiven(frame, 3, path)) set(where, 0, PrintNativeOf(path).c_str());
      else set(where, 0);
      break;
    }
    case 11: {
      const int32_t a = CommandParamLong(frame, 2);
      int32_t b = 0;
      CommandParamLongIfGiven(frame, 3, &b);
      // Two language values fold into one layer value: first 0 gives 1 whatever the second is,
      // otherwise second 0 gives 2 and second 1 gives 3. An omitted second value counts as 0.
      if (a == 0) set(1, 0);
      else if (b == 0) set(2, 0);
      else if (b == 1) set(3, 0);
      else ok = false;
      break;
    }
    case 12:
      // The job name lives outside the print record, so the layer is not called and ok stays true.
      CommandParamText(frame, 2, gPrintJobName);
      break;
    default:
      ok = false;
  }
  // With a run-time error pending, OK keeps the value it had before the command.
  if (LastRuntimeError) return;
  PrintFinishOK(ok);
}

void CMD_GET_PRINT_OPTION(CommandFrame* frame) {
  const int32_t option = CommandParamLong(frame, 1);
  const bool known = (option >= 1 && option <= 9) || option == 11 || option == 12;
  if (!known) return PrintFinishOK(false);
  // The variables must be of the option's kind before anything is read.
  const bool firstIsText = option == 12 || (option == 1 && frame->count < 3);
  const uint8_t first = GetParamTargetKind(frame, 2);
  // OK is cleared before the error is raised, so it is already 0 when the error is handled.
  if (firstIsText ? !PrintIsTextTag(first) : !PrintIsNumberTag(first)) {
    PrintFinishOK(false);
    return RaiseCommandError(firstIsText ? kErrNotTextVariable : kErrNotNumberVariable, frame);
  }
  if (frame->count >= 3 && (option == 1 || option == 9 || option == 11)) {
    const uint8_t second = GetParamTargetKind(frame, 3);
    if (option == 9 ? !PrintIsTextTag(second) : !PrintIsNumberTag(second)) {
      PrintFinishOK(false);
      return RaiseCommandError(option == 9 ? kErrNotTextVariable : kErrNotNumberVariable, frame);
    }
  }
  if (option == 12) {
    // Answered from the stored name, without asking the layer.
    SetParamTargetPString(frame, 2, gPrintJobName);
    return PrintFinishOK(true);
  }
  int32_t v1 = 0, v2 = 0;
  std::string text;
  bool ok = GetPrintOption(&gServerPrintRecord, option, &v1, &v2, &text) != 0;
  if (!ok) return PrintFinishOK(false);
  switch (option) {
    case 1: {
      int32_t at = -1;
      // A nonzero second value means the record holds a size; with 0 the first value is a paper
      // identifier.
      if (v2 != 0) PaperIndexOfSize(v1, v2, &at);
      else at = PaperIndexOfId(v1, kPrintPaperIds);
      if (frame->count < 3) {
        Str255 name = {0};
        PrintInfoList names(kPrintPaperNames);
        // A paper that is not in the list gives an empty name and OK 0.
        if (at >= 0 && names.Delivered() && at < names.count) names.Text(at, name);
        else ok = false;
        SetParamTargetPString(frame, 2, name);
      } else {
        PrintInfoList sizes(kPrintPaperSizes);
        if (at >= 0 && sizes.Delivered() && at < sizes.count) v1 = sizes.Long(at, 0), v2 = sizes.Long(at, 1);
        SetParamTargetLong(frame, 2, TenthsMmToPoints(v1));
        SetParamTargetLong(frame, 3, TenthsMmToPoints(v2));
      }
      break;
    }
    case 5: {
      int32_t at = PaperIndexOfId(v1, kPrintSourceIds);
      // A source the current printer does not list is answered as the automatic one. If that is
      // missing too, the variable is left alone and OK becomes 0.
      if (at < 0) at = PaperIndexOfId(kSourceAutomatic, kPrintSourceIds);
      if (at < 0) ok = false;
      else SetParamTargetLong(frame, 2, at + 1);
      break;
    }
    case 9:
      SetParamTargetLong(frame, 2, v1);
      if (frame->count >= 3) {
        Str255 path;
        PrintPStringFromNative(text, path);
        SetParamTargetPString(frame, 3, path);
      }
      break;
    case 11:
      SetParamTargetLong(frame, 2, v1);
      // Both variables are needed for success; with one, it still receives the first value but OK
      // becomes 0.
      if (frame->count == 3) SetParamTargetLong(frame, 3, v2);
      else ok = false;
      break;
    default:
      SetParamTargetLong(frame, 2, v1);
  }
  if (LastRuntimeError) return;
  PrintFinishOK(ok);
}

void CMD_GET_PRINT_OPTION_VALUES(CommandFrame* frame) {
  const int32_t option = CommandParamLong(frame, 1);
  bool ok = false;
  if (option == 1) {
    PrintInfoList names(kPrintPaperNames);
    // OK depends on the names alone; the size arrays after them do not change it.
    ok = names.Delivered() && FillArrayFromList(frame, 2, names.At(0), names.size, names.count, 1.0);
    if (frame->count >= 3 && !LastRuntimeError) {
      PrintInfoList sizes(kPrintPaperSizes);
      const int32_t n = sizes.Delivered() ? sizes.count : 0;
      const uint8_t* widths = n ? sizes.At(0) : nullptr;
      // Both measures sit in the same eight-byte entries: widths reads the first, widths + 4 the
      // second with the same step. An undelivered list passes a count of 0 and empties the arrays.
      if (FillArrayFromList(frame, 3, widths, 8, n, kPrintPointsPerTenth) && frame->count >= 4)
        FillArrayFromList(frame, 4, n ? widths + 4 : nullptr, 8, n, kPrintPointsPerTenth);
    }
  } else if (option == 5) {
    if (frame->count >= 3) {
      PrintInfoList ids(kPrintSourceIds);
      // The identifiers are filled before the names, and a list that was not delivered empties
      // this array. OK comes from the names.
      FillArrayFromList(frame, 3, ids.Delivered() ? ids.At(0) : nullptr, 2, ids.Delivered() ? ids.count : 0, 1.0);
    }
    if (!LastRuntimeError) {
      PrintInfoList names(kPrintSourceNames);
      ok = names.Delivered() && FillArrayFromList(frame, 2, names.At(0), names.size, names.count, 1.0);
    }
  }
  if (LastRuntimeError) return;
  PrintFinishOK(ok);
}

void CMD_SET_CURRENT_PRINTER(CommandFrame* frame) {
  Str255 name;
  CommandParamText(frame, 1, name);
  // The printer is itself an option of the shared record, and the lists are requested with that
  // record.
  PrintFinishOK(SetPrintOption(&gServerPrintRecord, kPrintPrinterOption, 0, 0, PrintNativeOf(name).c_str()) != 0);
}

void CMD_GET_CURRENT_PRINTER(CommandFrame* frame) {
  int32_t v1 = 0, v2 = 0;
  std::string native;
  const bool ok = GetPrintOption(&gServerPrintRecord, kPrintPrinterOption, &v1, &v2, &native) != 0;
  Str255 name = {0};
  if (ok) PrintPStringFromNative(native, name);
  // The result is set on failure too, as an empty name.
  SetResultPString(frame, name);
  PrintFinishOK(ok);
}

void CMD_PRINTER_LIST(CommandFrame* frame) {
  bool ok = true;
  const int32_t lists[3] = {kPrintPrinterNames, kPrintPrinterDrivers, kPrintPrinterPorts};
  for (int16_t n = 1; n <= 3 && n <= frame->count && !LastRuntimeError; ++n) {
    PrintInfoList list(lists[n - 1]);
    if (!list.Delivered()) {
      // A missing list makes OK 0 and leaves its array untouched, but the remaining lists are
      // still filled.
      ok = false;
      continue;
    }
    FillArrayFromList(frame, n, list.At(0), list.size, list.count, 1.0);
  }
  if (LastRuntimeError) return;
  PrintFinishOK(ok);
}

void RegisterPrintingCommands() {
  SetCommandImplementation(733, CMD_SET_PRINT_OPTION);
  SetCommandImplementation(734, CMD_GET_PRINT_OPTION);
  SetCommandImplementation(785, CMD_GET_PRINT_OPTION_VALUES);
  SetCommandImplementation(787, CMD_SET_CURRENT_PRINTER);
  SetCommandImplementation(788, CMD_GET_CURRENT_PRINTER);
  SetCommandImplementation(789, CMD_PRINTER_LIST);
  // The marker commands are registered from here, so callers need one call for both groups.
  RegisterPrintMarkerCommands();
}
