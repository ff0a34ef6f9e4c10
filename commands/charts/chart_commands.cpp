/*
 * Turns the parameters of two language commands into numbered calls to a chart package. CMD_GRAPH
 * empties a chart area, gathers labels, series names and values into three arrays, from subtable
 * fields or from variables, and has the package build a document from them. CMD_GRAPH_SETTINGS
 * asks the package for the document in an area, then changes its style, axes, properties and
 * titles. Both go through ChartArgs, which holds the arguments for the length of a call. The
 * package's entry and data are shared globals set by InstallChartPackageEntry; until an entry is
 * there, chart calls do nothing and answer 0.
 */
#include "commands/charts/chart_commands.h"
#include "platform/base/install_slots.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/records/field_statistics.h"
#include "engine/engine.h"
#include "foundation/memory/tagged_value.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kErrWrongType = 4;
constexpr int16_t kErrSeriesFieldType = 18;
constexpr int16_t kErrSeriesNotSubfield = 22;
// Longest text taken from a subrecord, in bytes; longer values are cut.
constexpr int32_t kSubLabelMax = 80;
constexpr int16_t kErrSeriesNotVariable = 30;
constexpr int16_t kErrLabelsField = 41;
constexpr int16_t kErrNoChartArea = 59;

constexpr int16_t kChartClear = 4;
constexpr int16_t kChartClearItem = 24;
constexpr int16_t kChartReset = 25;
constexpr int16_t kChartNewDocument = 27;
constexpr int16_t kChartSetProperty = 32;
constexpr int16_t kChartYAxis = 41;
constexpr int16_t kChartAreaDocument = 64;
constexpr int16_t kChartShow = 75;
constexpr int16_t kChartGetOptions = 86;
constexpr int16_t kChartSetOptions = 87;
constexpr int16_t kChartType = 92;
constexpr int16_t kChartSetStyle = 93;
constexpr int16_t kChartTitle = 95;
constexpr int16_t kChartFrame = 105;
constexpr int16_t kChartPie = 109;
constexpr int16_t kChartXAxis = 113;

ChartPackageEntry gEntry = nullptr;
Handle* gData = nullptr;

// Values that live for one chart call, released after it.
class ChartArgs {
 public:
  ChartArgs(std::initializer_list<double> numbers) {
    for (double n : numbers) Number(n);
  }
  ~ChartArgs() {
    for (TaggedValue& v : owned_) ClearValue(&v);
  }
  // A copy would hold the same owned values, and both destructors would clear them.
  ChartArgs(const ChartArgs&) = delete;
  ChartArgs& operator=(const ChartArgs&) = delete;

  ChartArgs& Number(double n) {
    TaggedValue v{};
    // Whole numbers in the longint range travel as longints.
    if (n >= -2147483648.0 && n <= 2147483647.0 && n == std::trunc(n)) MakeLongintValue(&v, int32_t(n));
    else MakeRealValue(&v, n);
    owned_.push_back(v);
    return *this;
  }
  // The value stays the caller's; the package may write into it.
  ChartArgs& Value(TaggedValue* value) {
    // The position is the number of arguments added so far. With {area}, then Value(&out), then
    // Number(1), out is recorded at position 1 and the 1 comes after it.
    borrowed_.push_back({int16_t(owned_.size() + borrowed_.size()), value});
    return *this;
  }
  // Merges the owned and borrowed values back into the order in which they were added; arguments
  // past kMax are dropped. The addresses into owned_ are taken here and not in Number, because
  // adding a value may move the vector's storage.
  intptr_t Call(int16_t command) {
    ChartCallArguments args{};
    size_t owned = 0, borrowed = 0;
    const size_t total = owned_.size() + borrowed_.size();
    for (size_t i = 0; i < total && i < size_t(ChartCallArguments::kMax); ++i) {
      if (borrowed < borrowed_.size() && size_t(borrowed_[borrowed].first) == i) {
        args.values[i] = borrowed_[borrowed++].second;
      } else {
        args.values[i] = &owned_[owned++];
      }
      args.count = int16_t(i + 1);
    }
    intptr_t result = 0;
    if (gEntry) gEntry(command, &args, gData, &result);
    return result;
  }

 private:
  std::vector<TaggedValue> owned_;
  std::vector<std::pair<int16_t, TaggedValue*>> borrowed_;
};

intptr_t ChartCall(int16_t command, std::initializer_list<double> numbers) {
  ChartArgs args(numbers);
  return args.Call(command);
}

// Runs before the series are read, so a CMD_GRAPH that then fails on its parameters leaves the
// area emptied.
void ResetChartArea(int32_t area) {
  ChartCall(kChartClear, {double(area)});
  ChartCall(kChartReset, {double(area), 0, 1});
  for (int item : {1, 2, 3, 6, 9}) ChartCall(kChartClearItem, {double(area), double(item), 0});
  ChartCall(kChartFrame, {double(area), -1, -1, -1, 0});
}

// Types 1 to 8 go through the table: 2 gives package type 2 with subtype 2, 3 gives package type 2
// with subtype 1, 7 gives package type 6. Any other number passes unchanged with subtype 0.
void PackageType(int32_t type, int32_t* packageType, int32_t* subtype) {
  static constexpr int32_t kTypes[8][2] = {{2, 0}, {2, 2}, {2, 1}, {4, 0}, {1, 0}, {5, 0}, {6, 0}, {3, 0}};
  if (type >= 1 && type <= 8) {
    *packageType = kTypes[type - 1][0];
    *subtype = kTypes[type - 1][1];
  } else {
    *packageType = type;
    *subtype = 0;
  }
}

bool IsNumberTag(uint8_t tag) { return tag == kTagReal || tag == kTagInteger || tag == kTagLongint; }
bool IsNumberArrayTag(uint8_t tag) {
  return tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray;
}
bool IsLabelArrayTag(uint8_t tag) {
  return IsNumberArrayTag(tag) || tag == kTagDateArray || tag == kTagTextArray || tag == kTagFixedStringArray;
}

// A variable parameter read whole: its name and a value of our own.
struct SeriesVariable {
  // Length byte first, then the characters.
  Str255 name = {0};
  TaggedValue value{};
  bool read = false;
};

// False means the parameter is not a variable. A variable whose value cannot be taken still
// returns true, with an undefined value, and is left to the caller's tag tests to reject.
bool ReadSeries(CommandFrame* f, int16_t n, SeriesVariable* out) {
  const Token* token = CommandParamToken(f, n);
  VariableRef ref;
  if (!token || !TokenVariableRef(token, &ref)) return false;
  const uint8_t* name = TokenName(*token);
  for (int i = 0; i <= name[0]; ++i) out->name[i] = name[i];
  TaggedValue held{};
  const bool copy = ReadParamVariable(&ref, &held);
  if (!copy) {
    // Shared with the variable: take a copy of our own.
    if (IsArrayTag(held.tag)) {
      out->value = held;
      // Until the copy succeeds, out still refers to the variable's own storage. Making it
      // undefined on failure keeps a later ClearValue from releasing what belongs to the variable.
      if (!CopyArrayStorage(&held, &out->value)) MakeUndefinedValue(&out->value);
    } else if (IsShortValueTag(held.tag)) {
      out->value = held;
    } else {
      MakeUndefinedValue(&out->value);
    }
    // Dropped after the copy, which still reads from held.
    DropParamRead(&held, false);
  } else {
    out->value = held;
  }
  out->read = true;
  return true;
}

void AppendElement(TaggedValue* array, const TaggedValue* element) {
  // Elements count from 1, so the new one goes at size + 1. When the insert fails the array stays
  // as it was and nothing is reported.
  const int32_t at = ValueArraySize(array) + 1;
  if (ValueArrayInsert(array, at, 1) == 0) SetArrayElement(array, at, -1, element);
}

void AppendNameTo(TaggedValue* names, ConstStringPtr name) { ValueArrayAppendText(names, name); }

// A subtable field's values over the current record's subrecords, for the
// labels (any chartable type) or a series (numbers or dates).
bool IsSubfieldToken(const Token* token) { return token && token->kind == kTokenField && TokenPathLength(*token) > 0; }

void SubfieldName(const Subrecords& sub, Str255 name) {
  const auto* at = reinterpret_cast<const uint8_t*>(*sub.descriptor) + FieldOffset(sub.field) + kFieldName;
  // A length above 31 is taken as 31, which bounds the bytes read from the descriptor.
  name[0] = at[0] > 31 ? uint8_t(31) : at[0];
  for (int i = 1; i <= name[0]; ++i) name[i] = at[i];
}

void AppendSubfieldValues(const Subrecords& sub, TaggedValue* array) {
  const uint8_t type = FieldTypeOf(sub.descriptor, sub.field);
  for (RecordBuffer* r = sub.first; r; r = r->shown) {
    TaggedValue v{};
    // A record whose field cannot be read adds no element, so the array may end up shorter than
    // the list of records.
    if (GetFieldValue(sub.descriptor, r, sub.field, &v) != 0) continue;
    if (type == kFieldAlpha || type == kFieldText) {
      Str255 text;
      GetValueString(&v, text);
      if (text[0] > kSubLabelMax) text[0] = uint8_t(kSubLabelMax);
      ValueArrayAppendText(array, text);
    } else if (type == kFieldDate) {
      AppendElement(array, &v);
    } else if (array->tag == kTagRealArray) {
      // The array's type decides here and not the field's: an integer field used as a series goes
      // into a real array, while as labels it goes into a longint array.
      ValueArrayAppendReal(array, ValueAsNumber(&v));
    } else {
      ValueArrayAppendNumber(array, ValueAsNumber(&v));
    }
  }
}

// The labels array's tag for a subfield's type; 0 when it cannot be charted.
uint8_t LabelTagOf(uint8_t type) {
  switch (type) {
    case kFieldAlpha: case kFieldText: return kTagTextArray;
    case kFieldReal: return kTagRealArray;
    case kFieldDate: return kTagDateArray;
    case kFieldInteger: case kFieldLongint: case kFieldTime: return kTagLongintArray;
    default: return 0;
  }
}

// Labels and series from subtable fields; the error, 0 when none.
int16_t CollectSubfields(CommandFrame* f, TaggedValue* labels, TaggedValue* names, TaggedValue* values,
                         int32_t* collected) {
  Subrecords labelField;
  // An early return may leave some of the arrays unmade or partly filled; the caller clears all
  // three either way.
  if (!ResolveSubrecords(CommandParamToken(f, 3), &labelField)) return kErrLabelsField;
  const uint8_t labelTag = LabelTagOf(FieldTypeOf(labelField.descriptor, labelField.field));
  if (labelTag == 0) return kErrLabelsField;
  NewArrayValue(labels, labelTag, 0);
  AppendSubfieldValues(labelField, labels);
  bool dated = false;
  for (int16_t n = 4; n <= f->count; ++n) {
    const Token* token = CommandParamToken(f, n);
    Subrecords series;
    if (!IsSubfieldToken(token) || !ResolveSubrecords(token, &series)) return kErrSeriesNotSubfield;
    const uint8_t type = FieldTypeOf(series.descriptor, series.field);
    // The first series fixes the kind for the rest. If parameter 4 is a date field, a number field
    // in parameter 5 gives error 18, and the reverse does too.
    if (n == 4) {
      dated = type == kFieldDate;
      NewArrayValue(values, dated ? kTagDateArray : kTagRealArray, 0);
    }
    // Time fields are accepted as labels but not as a series.
    const bool number = type == kFieldReal || type == kFieldInteger || type == kFieldLongint;
    if (dated ? type != kFieldDate : !number) return kErrSeriesFieldType;
    Str255 name;
    SubfieldName(series, name);
    ValueArrayAppendText(names, name);
    // The growth of the array is counted, since skipped records add nothing.
    const int32_t before = ValueArraySize(values);
    AppendSubfieldValues(series, values);
    *collected += ValueArraySize(values) - before;
  }
  return 0;
}

void CMD_GRAPH(CommandFrame* f) {
  int32_t area = 0;
  // A false result with a run-time error pending ends the command quietly. Without one, area is
  // still 0 and the next line raises error 59.
  if (!GetParamVariableLong(f, 1, &area) && LastRuntimeError != 0) return;
  if (area == 0) return RaiseCommandError(kErrNoChartArea, f);
  ResetChartArea(area);
  int32_t packageType = 0, subtype = 0;
  // A type that is not a whole number counts as 0. The number is passed by value, so the same
  // variable can receive the result.
  PackageType(CommandParamWholeNumber(f, 2, &packageType) ? packageType : 0, &packageType, &subtype);

  TaggedValue names{}, values{}, labels{};
  NewArrayValue(&names, kTagTextArray, 0);
  int16_t error = 0;
  bool dated = false;
  int32_t collected = 0;
  SeriesVariable first;
  if (f->count >= 3) {
    const Token* token = CommandParamToken(f, 3);
    // The third parameter picks the source: a field means labels and series from a subtable,
    // anything else must be a variable.
    if (token && token->kind == kTokenField) {
      error = CollectSubfields(f, &labels, &names, &values, &collected);
      dated = values.tag == kTagDateArray;
    } else if (!ReadSeries(f, 3, &first)) {
      error = kErrWrongType;
    }
  }
  if (error == 0 && first.read) {
    SeriesVariable next;
    const bool fourth = f->count >= 4;
    // Read ahead of both loops, because its type decides whether the series are numbers or dates.
    if (fourth && !ReadSeries(f, 4, &next)) error = kErrSeriesNotVariable;
    if (IsNumberTag(first.value.tag)) {
      // One value per variable, each its own series.
      dated = fourth && next.value.tag == kTagDate;
      NewArrayValue(&labels, kTagTextArray, 0);
      NewArrayValue(&values, dated ? kTagDateArray : kTagRealArray, 0);
      AppendNameTo(&names, first.name);
      // With numbers a, b and c the names are a, b, c, the labels stay empty and there are three
      // values. With a number a followed by dates b and c, a gives the one series name, b and c
      // become the labels and the two dates are the values.
      if (!dated) {
        ValueArrayAppendReal(&values, ValueAsNumber(&first.value));
        ++collected;
      }
      for (int16_t n = 4; error == 0 && n <= f->count; ++n) {
        SeriesVariable s;
        // s shares next's storage on this round, so the loop does not clear it; next is cleared
        // once after the branches.
        if (n == 4) s = next;
        else if (!ReadSeries(f, n, &s)) error = kErrSeriesNotVariable;
        if (error != 0) break;
        if (dated) {
          if (s.value.tag != kTagDate) error = kErrWrongType;
          else {
            ValueArrayAppendText(&labels, s.name);
            AppendElement(&values, &s.value);
            ++collected;
          }
        } else if (!IsNumberTag(s.value.tag)) {
          error = kErrWrongType;
        } else {
          AppendNameTo(&names, s.name);
          ValueArrayAppendReal(&values, ValueAsNumber(&s.value));
          ++collected;
        }
        if (n != 4) ClearValue(&s.value);
      }
    } else if (IsLabelArrayTag(first.value.tag)) {
      // The labels array takes over the storage without a copy. first is then made undefined, so
      // the clearing at the end does not release the same storage twice.
      labels = first.value;
      first.value = TaggedValue{};
      MakeUndefinedValue(&first.value);
      dated = fourth && next.value.tag == kTagDateArray;
      NewArrayValue(&values, dated ? kTagDateArray : kTagRealArray, 0);
      for (int16_t n = 4; error == 0 && n <= f->count; ++n) {
        SeriesVariable s;
        if (n == 4) s = next;
        else if (!ReadSeries(f, n, &s)) error = kErrSeriesNotVariable;
        if (error != 0) break;
        const int32_t size = ValueArraySize(&s.value);
        if (dated ? s.value.tag != kTagDateArray : !IsNumberArrayTag(s.value.tag)) {
          error = kErrWrongType;
        } else {
          AppendNameTo(&names, s.name);
          // Series are laid end to end: two arrays of 3 elements fill values 1 to 3 and 4 to 6,
          // with one name for each array.
          for (int32_t i = 1; i <= size; ++i) {
            if (dated) {
              TaggedValue element{};
              GetArrayElement(&s.value, i, -1, &element);
              AppendElement(&values, &element);
            } else {
              ValueArrayAppendReal(&values, ValueArrayGetNumber(&s.value, i));
            }
            ++collected;
          }
        }
        if (n != 4) ClearValue(&s.value);
      }
    } else {
      error = kErrWrongType;
    }
    if (next.read) ClearValue(&next.value);
  }
  // A labels array without series, or series that are all empty, makes no document and raises no
  // error; the area stays emptied.
  if (error == 0 && collected > 0) {
    ChartArgs make({double(area), double(packageType), 2});
    // Lent to the package for this call, in this order: labels, names, values. They must not be
    // cleared before it returns.
    make.Value(&labels).Value(&names).Value(&values);
    const intptr_t document = make.Call(kChartNewDocument);
    if (document != 0) {
      // Reached for command types 2 and 3, whose subtypes 2 and 1 go in as the second option.
      if (subtype != 0) {
        TaggedValue options{};
        NewArrayValue(&options, kTagIntegerArray, 0);
        for (double v : {0.0, double(subtype), 100.0, 50.0}) ValueArrayAppendNumber(&options, v);
        ChartArgs set({double(area), double(document)});
        set.Value(&options).Call(kChartSetOptions);
        ClearValue(&options);
      }
      // Package type 6 comes from command type 7.
      if (packageType == 6) ChartCall(kChartPie, {double(area), double(document), 1, 2, 0, 0});
      ChartCall(kChartShow, {double(area), -1, 0});
    }
  }
  // Good and failed runs meet here, so whatever was collected before an error is released before
  // that error is raised.
  ClearValue(&names);
  ClearValue(&values);
  ClearValue(&labels);
  if (first.read) ClearValue(&first.value);
  if (error != 0) RaiseCommandError(error, f);
}

// A parameter without a value counts as 0, which SetAxis relies on to choose an automatic range.
double ChartReal(CommandFrame* f, int16_t n) {
  const TaggedValue* v = CommandParamValue(f, n);
  return v ? ValueAsNumber(v) : 0;
}

// Accepts a boolean or a number, where anything but 0 is true; a parameter without a value is
// false.
bool ChartFlag(CommandFrame* f, int16_t n) {
  const TaggedValue* v = CommandParamValue(f, n);
  if (!v) return false;
  return v->tag == kTagBoolean ? CommandParamBoolean(f, n) != 0 : ValueAsNumber(v) != 0;
}

// Limits of 0 and 0 ask for an automatic axis. Limits of 0 and 10 send the flag 0 and the range 0
// to 10.
void SetAxis(int16_t command, int32_t area, intptr_t document, double minimum, double maximum) {
  const bool automatic = minimum == 0 && maximum == 0;
  ChartCall(command, {double(area), double(document), automatic ? 1.0 : 0.0, 1, 1, minimum, maximum});
}

void CMD_GRAPH_SETTINGS(CommandFrame* f) {
  int32_t area = 0;
  // An area that cannot be read or is 0, or one without a document, ends the command without an
  // error from here.
  if (!GetParamVariableLong(f, 1, &area) || area == 0) return;
  TaggedValue out{};
  MakeLongintValue(&out, -1);
  ChartArgs ask({double(area)});
  // The arguments go out as area, out, 1. The package may write into out; the document is taken
  // from the call's result.
  const intptr_t document = ask.Value(&out).Number(1).Call(kChartAreaDocument);
  if (document < 1) return;
  const double xMin = ChartReal(f, 2), xMax = ChartReal(f, 3), yMin = ChartReal(f, 4), yMax = ChartReal(f, 5);
  const bool a = ChartFlag(f, 6), b = ChartFlag(f, 7), c = ChartFlag(f, 8);
  // The property is switched on when both the sixth and the seventh parameters are true.
  const int32_t grid = a && b ? 1 : 0;
  const intptr_t type = ChartCall(kChartType, {double(area), double(document)});
  if ((type == 4 || type == 5) && a) {
    ChartCall(kChartSetStyle, {double(area), double(document), 80});
    // The type is asked for again, since the style call may have changed it. The options 1, 1, 0
    // are written when a chart of type 4 has really become type 8.
    if (type == 4 && ChartCall(kChartType, {double(area), double(document)}) == 8) {
      TaggedValue options{};
      NewArrayValue(&options, kTagIntegerArray, 0);
      for (double v : {1.0, 1.0, 0.0}) ValueArrayAppendNumber(&options, v);
      ChartArgs set({double(area), double(document)});
      set.Value(&options).Call(kChartSetOptions);
      ClearValue(&options);
    }
  } else if (type == 8 && !a) {
    TaggedValue options{};
    NewArrayValue(&options, kTagIntegerArray, 0);
    ChartArgs get({double(area), double(document)});
    get.Value(&options).Call(kChartGetOptions);
    // Chooses the type to go back to. A chart that came from type 4 was given a second option of
    // 1, so it returns to 4; a second option of 0 leads to 5. Fewer than two options count as not
    // zero and lead to 4.
    const bool secondZero = ValueArraySize(&options) >= 2 && ValueArrayGetNumber(&options, 2) == 0;
    ClearValue(&options);
    ChartCall(kChartSetStyle, {double(area), double(document), secondZero ? 5.0 : 4.0});
  }
  SetAxis(kChartYAxis, area, document, yMin, yMax);
  // The X limits are left alone when the sixth parameter is false; the Y limits are set in either
  // case.
  if (a) SetAxis(kChartXAxis, area, document, xMin, xMax);
  ChartCall(kChartSetProperty, {double(area), double(document), 0, double(grid)});
  ChartCall(kChartSetProperty, {double(area), double(document), 2, c ? 1.0 : 0.0});
  // Titles begin at the ninth parameter and are numbered from 1, so parameter 10 is title 2. There
  // is no upper limit here.
  for (int16_t n = 9; n <= f->count; ++n) {
    Handle text = CommandParamTextHandle(f, n);
    TaggedValue title{};
    if (text) {
      SetValueTextBytes(&title, *text, HandleByteSize(text));
      // The handle is this command's to free once its bytes are in the title.
      FreeHandle(text);
    } else {
      // A parameter without text still sends an empty title, so the call is made for each position
      // given.
      SetValueTextBytes(&title, "", 0);
    }
    ChartArgs set({double(area), double(document), double(n - 8)});
    set.Value(&title).Call(kChartTitle);
    ClearValue(&title);
  }
}

}  // namespace

static InstallSlot chartPackageEntrySlot("InstallChartPackageEntry", SlotNeed::kRequired);
// The data pointer is kept as it is, so the Handle it points to must stay in place as long as
// chart calls are made. A null entry marks the slot as not filled and turns chart calls into
// no-ops.
void InstallChartPackageEntry(ChartPackageEntry entry, Handle* data) {
  chartPackageEntrySlot.Fill(entry != nullptr);
  gEntry = entry;
  gData = data;
}

// Ties the two commands to their numbers in the command table; neither can be reached through it
// before this runs.
void RegisterChartCommands() {
  SetCommandImplementation(169, CMD_GRAPH);
  SetCommandImplementation(298, CMD_GRAPH_SETTINGS);
}
