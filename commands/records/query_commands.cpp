// Query and sort commands: where the next query's result goes, queries by
// formula, by criteria lines (kept across calls ending in `*`), by index
// ranges and by an array of key values, looking a key up in an index,
// applying a statement to a selection, and sorting by fields, formulas and
// an index. The searching and sorting are the engine's; these commands read
// their parameters, build the lines and criteria, and choose what becomes
// current afterwards.
//
// A pending run-time error stops the criteria and index commands before
// they change the selection or the lines.
#include "commands/records/query_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/higher_services.h"
#include "commands/dispatch/shell_services.h"
#include "commands/records/record_command_state.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/alerts.h"
#include "foundation/text/date_text.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_math.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// Run-time error numbers that the commands below raise in the method; a failure inside the engine
// is stored in EngineError instead.
constexpr int16_t kErrSortFailed = 10;
constexpr int16_t kErrIndexValueType = 18;
// Raised for a field without an index, for a field type that cannot be indexed, and when an index
// search answers kIndexNotAccessible.
constexpr int16_t kErrNotIndexed = 19;
constexpr int16_t kErrTooManyCriteria = 25;
constexpr int16_t kErrValueType = 54;
constexpr int16_t kErrNoField = 56;
constexpr int16_t kErrTooManyLines = 79;
constexpr int16_t kApplyFailedMessage = 62;
constexpr int16_t kSortNoticeList = 160;
constexpr int32_t kAlphaNameMax = 80;

// A record bitmap of the table's slots, all clear; null when memory is short.
Handle NewTableBitmap(int16_t table) {
  // The handle starts at size zero and InitRecordBitmap gives it the table's size. On failure it
  // is freed here, so the caller owns a usable bitmap or has null, never a half-made one.
  Handle bits = AllocHandle(0);
  if (bits && InitRecordBitmap(bits, table) != 0) {
    FreeHandle(bits);
    bits = nullptr;
  }
  return bits;
}

// found := found and result (result alone for the first search).
void KeepCommonBits(Handle found, Handle result, bool combine) {
  // The shorter size bounds the loop, so neither handle is read or written past its end.
  const int32_t n = std::min(HandleByteSize(found), HandleByteSize(result));
  uint8_t* a = reinterpret_cast<uint8_t*>(*found);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*result);
  // The first result must be copied, not and-ed, because found starts all clear and an "and" would
  // leave it empty. Later results narrow it: 1100 and 1010 give 1000.
  for (int32_t i = 0; i < n; ++i) a[i] = combine ? uint8_t(a[i] & b[i]) : b[i];
}

bool NumberTag(uint8_t tag) { return tag == kTagReal || tag == kTagLongint || tag == kTagInteger; }
bool TextTag(uint8_t tag) { return tag == kTagText || tag == kTagAlpha || tag == kTagFixedString; }


// A counting query's number goes to the variable SET QUERY DESTINATION named.
void DeliverCount() {
  RecordCommandState& state = CurrentRecordCommandState();
  QuerySettings& settings = ProcessQuerySettings();
  // The count is written only when the destination is a count and a variable was named for it; in
  // other cases this is a no-op, so Finish can call it after every query.
  if (settings.destination != kDestinationCount || !state.countIntoVariable) return;
  TaggedValue count;
  MakeLongintValue(&count, settings.count);
  SetVariableByRef(&state.countVariable, &count);
}

// The record of a query into a set or a count is pushed while it runs.
struct QueryRecordGuard {
  // Make the guard before the query and end it with Finish when the query ran or Undo when it did
  // not. There is no destructor that does this, so leaving without either call would leave the
  // record pushed.
  int16_t table;
  bool pushed = false;
  // The record's changed marks are set aside before the push and written back after the pop, so
  // that edits not yet saved are still known as edits.
  uint8_t modified[kChangedBitmapBytes] = {};
  explicit QueryRecordGuard(int16_t t) : table(t) {
    TableState* state = CurrentTableState(t);
    // With the selection as destination the query chooses a new current record, so the old one is
    // not kept; without a loaded record there is nothing to keep.
    if (ProcessQuerySettings().destination == kDestinationSelection || !state || !state->loaded) return;
    if (state->recordBuffer) std::memcpy(modified, state->recordBuffer->changed, sizeof modified);
    // True only when the push succeeded, so that Undo cannot pop a record this guard never pushed.
    pushed = PushRecord(t) == 0;
  }
  // After the query: the pushed record back, or the first record found.
  void Finish() {
    // A record is pushed only for destinations other than the selection, so the two branches do
    // not compete. A count query with no loaded record takes neither and just delivers its number.
    if (pushed) Undo();
    else if (ProcessQuerySettings().destination == kDestinationSelection) LoadFirstSelected(table);
    DeliverCount();
  }
  // No query ran: the pushed record back, nothing else.
  void Undo() {
    if (!pushed) return;
    // Cleared before the pop, so a second Undo does nothing.
    pushed = false;
    // Putting back the pushed record when no query ran: nothing was changed to answer for.
    (void)PopRecord(table);
    // The state is fetched again after the pop, and the marks go into whichever buffer the table
    // has now, not the one seen by the constructor.
    TableState* state = CurrentTableState(table);
    if (state && state->recordBuffer) std::memcpy(state->recordBuffer->changed, modified, sizeof modified);
  }
};

// --- SET QUERY DESTINATION --------------------------------------------------

void CMD_SET_QUERY_DESTINATION(CommandFrame* frame) {
  int16_t kind = int16_t(CommandParamLong(frame, 1));
  RecordCommandState& state = CurrentRecordCommandState();
  // Switched off first, so that a variable named for an earlier count is not written by queries
  // into another destination.
  state.countIntoVariable = false;
  Str255 name = {0};
  // A kind without a second parameter has no target, so it falls back to 0.
  if (frame->count < 2) kind = 0;
  else if (kind != 0 && TokenVariableRef(CommandParamToken(frame, 2), &state.countVariable)) {
    if (kind == kDestinationCount) {
      state.countIntoVariable = true;
      // The count goes into the variable reference kept in the state, not to a named object, so a
      // one-character name is passed only to have a name that is not empty.
      SetQueryDestination(kind, reinterpret_cast<ConstStringPtr>("\x01#"));
      return;
    }
    // For the other kinds the variable's text is the target's name. A variable that holds no text
    // leaves the name empty, which turns the kind into 0 below.
    TaggedValue value;
    bool copy = ReadParamVariable(&state.countVariable, &value);
    if (TextTag(value.tag)) GetValueString(&value, name);
    DropParamRead(&value, copy);
  } else {
    CommandParamText(frame, 2, name);
    // A count needs a variable to receive it; a plain text cannot, so the destination goes back to
    // 0.
    if (kind == kDestinationCount) kind = 0;
  }
  if (name[0] > kAlphaNameMax) name[0] = kAlphaNameMax;
  // An empty name always means kind 0, whatever kind was asked for.
  SetQueryDestination(name[0] == 0 ? int16_t(0) : kind, name);
}

// --- Formulas ---------------------------------------------------------------

// The three items the interpreter hands for a formula argument: the table,
// the method's token stream and the argument's position (-1 in compiled
// code, which this server does not run).
struct FormulaArgument {
  int16_t table;
  // The method's own stream, borrowed and not to be disposed of here; FormulaTokens makes the copy
  // that the caller owns.
  TokenStream stream;
  int32_t position;
};
// The queries end with them (a table parameter may stand before); the sorts
// give the table first, then the formulas and directions.
bool ReadFormulaArgument(CommandFrame* frame, FormulaArgument* out) {
  const bool sort = frame->number == 300 || frame->number == 296;
  // Position of the first of the three items, counted from 1. With four parameters a query gets 4
  // - 2 = 2, so the items are 2, 3 and 4; with two parameters it gets 0 and the call is refused.
  const int16_t first = sort ? int16_t(2) : int16_t(frame->count - 2);
  if (first < 1 || frame->count < first + 2) return false;
  Token* table = CommandParamToken(frame, first);
  // Anything but a field token, or a token with table 0, leads to the default table. That may
  // still be no table, so callers test for a positive number.
  out->table = table && table->kind == kTokenField ? int16_t(TokenTable(*table)) : 0;
  if (out->table == 0) out->table = DefaultTable();
  // The interpreter's entries need not be aligned.
  std::memcpy(&out->stream, frame->parameters[first], sizeof out->stream);
  // The parameter array counts from 0, so index first + 1 is the third item, the position in the
  // stream.
  std::memcpy(&out->position, frame->parameters[first + 1], sizeof out->position);
  return true;
}

// The argument's tokens in a stream of their own; null when the formula was
// left out.
TokenStream FormulaTokens(const FormulaArgument& a) {
  if (!a.stream || a.position < 0) return nullptr;
  TokenStream copy = CopyFormulaArgument(a.stream, a.position);
  // A copy without tokens is disposed of here and given as null, so callers need one test to tell
  // that there is no formula to run. Otherwise the copy belongs to the caller.
  if (copy && TokenStreamUsed(copy) == 0) {
    DisposeTokenStream(copy);
    return nullptr;
  }
  return copy;
}

// CMD_QUERY_BY_FORMULA, CMD_APPLY_TO_SELECTION and
// CMD_QUERY_SELECTION_BY_FORMULA: one routine, told apart by the frame's
// number.
void CmdQueryByFormula(CommandFrame* frame) {
  FormulaArgument a{};
  if (!ReadFormulaArgument(frame, &a) || a.table <= 0) return;
  // Command 70 applies a statement and 207 queries within the selection; 48 is the remaining case,
  // a query of the table.
  const bool apply = frame->number == 70, inSelection = frame->number == 207;
  TokenStream formula = FormulaTokens(a);
  if (apply) {
    // A statement's own error was raised while it ran; any other failure
    // of the walk (memory among them) is raised here.
    if (formula)
      if (OSErr err = ApplyToSelection(a.table, formula, 0); err != 0 && LastRuntimeError == 0)
        RaiseError(kApplyFailedMessage, err);
    DisposeTokenStream(formula);
    return ReturnToCommandContext(frame);
  }
  // Made only after the apply branch has returned: applying a statement delivers no query result,
  // so no record is pushed for it.
  QueryRecordGuard guard(a.table);
  QuerySettings& settings = ProcessQuerySettings();
  bool ran = true;
  if (formula) {
    Handle bits = nullptr;
    // The selection is turned into a bitmap that limits the search to its records. The plain query
    // passes null instead.
    if (inSelection) {
      bits = NewTableBitmap(a.table);
      if (bits && FillBitmapFromSelection(bits, a.table) != 0) {
        FreeHandle(bits);
        bits = nullptr;
      }
      ran = bits != nullptr;  // without memory for the bitmap nothing is queried
    }
    if (ran) {
      if (OSErr failed = QueryByFormula(a.table, formula, bits, nullptr)) EngineError = failed;
    }
    if (bits) FreeHandle(bits);
  } else {
    // Without a formula a query with no lines is run. The in-selection setting belongs to the
    // process, so it is set just for this run and cleared again; otherwise the next query would be
    // limited too.
    settings.inSelection = inSelection ? 1 : 0;
    int16_t none = 0;
    if (OSErr failed = RunQuery(a.table, 0, nullptr, nullptr, &none)) EngineError = failed;
    settings.inSelection = 0;
    if (const auto& higher = CommandHigher(); higher.queryEditor && InWebProcess()) higher.queryEditor(a.table, false);
  }
  DisposeTokenStream(formula);
  // When the bitmap could not be made, Undo puts back the pushed record but loads no first record
  // and delivers no count, since both would report a query that did not run.
  if (ran) guard.Finish();
  else guard.Undo();
  ReturnToCommandContext(frame);
}

void CMD_QUERY_EDITOR(CommandFrame* frame) {
  if (!InWebProcess()) return RaiseCommandError(kErrCommandUnavailable, frame);
  int16_t table = TableOrDefault(frame);
  if (table <= 0) return RaiseCommandError(kErrNoTable, frame);
  // The star is looked for in both places because it moves to position 1 when the table is left
  // out.
  bool star = CommandParamKeyword(frame, 1) == kOpMultiply || CommandParamKeyword(frame, 2) == kOpMultiply;
  if (const auto& higher = CommandHigher(); higher.queryEditor) higher.queryEditor(table, star);
  if (ProcessQuerySettings().destination == kDestinationSelection) LoadFirstSelected(table);
  ReturnToCommandContext(frame);
}

// --- Criteria ---------------------------------------------------------------

uint8_t ComparatorOf(CommandFrame* frame, int16_t n) {
  // The comparator may be written as an operator or as a text such as ">=". The keyword is tried
  // first; -1 means there is no operator and the text is read.
  switch (CommandParamKeyword(frame, n)) {
    case kOpLess: return kCompareLess;
    case kOpGreater: return kCompareGreater;
    case kOpEqual: return kCompareEqual;
    case kOpNotEqual: return kCompareNotEqual;
    case kOpLessEqual: return kCompareLessOrEqual;
    case kOpGreaterEqual: return kCompareGreaterOrEqual;
    case -1: break;
    default: return kCompareEqual;  // any other operator: equality
  }
  Str255 text = {0};
  CommandParamText(frame, n, text);
  std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  if (s == "#") return kCompareNotEqual;
  if (s == ">=") return kCompareGreaterOrEqual;
  if (s == "<=") return kCompareLessOrEqual;
  if (s == ">") return kCompareGreater;
  if (s == "<") return kCompareLess;
  // An empty text or one that is not in the list counts as equality, so no comparator raises an
  // error.
  return kCompareEqual;
}

// The value parameter as a search key of the field's type; false (error 54
// raised) when it cannot be one.
bool CriterionKey(CommandFrame* frame, int16_t n, uint8_t type, SearchKey* key) {
  TaggedValue* given = CommandParamValue(frame, n);
  if (!given) return RaiseCommandError(kErrValueType, frame), false;
  TaggedValue value;
  MakeUndefinedValue(&value);
  bool ok = true;
  // A text is converted to the field's own type before the key is made, so "12" can be compared
  // with a number field.
  if (TextTag(given->tag)) {
    Str255 text = {0};
    GetValueString(given, text);
    switch (type) {
      case kFieldAlpha:
      // A text field is searched with an alpha key, so the type is changed together with the
      // value.
      case kFieldText: MakeAlphaValue(&value, text); type = kFieldAlpha; break;
      case kFieldReal: {
        double x = 0;
        TextToReal(text, &x, 0);
        MakeRealValue(&value, x);
        break;
      }
      case kFieldDate: {
        DateRec d{};
        TextToDate(text, &d);
        MakeDateValue(&value, d);
        break;
      }
      case kFieldBoolean: {
        int16_t b = 0;
        TextToBoolean(text, &b);
        MakeBooleanValue(&value, b != 0);
        break;
      }
      case kFieldInteger: MakeIntegerValue(&value, int16_t(PStrToLong(text))); break;
      case kFieldLongint: MakeLongintValue(&value, PStrToLong(text)); break;
      case kFieldTime: {
        int32_t seconds = 0;
        TextToTime(text, &seconds);
        MakeTimeValue(&value, seconds);
        break;
      }
      // Pictures, BLOBs or whatever other types have no conversion from text end in error 54.
      default: ok = false;
    }
  } else if (NumberTag(given->tag) && (type == kFieldReal || type == kFieldInteger || type == kFieldLongint)) {
    // All three number kinds go through a real, so a real value can test a longint field and the
    // reverse. For whole-number fields RealToLong makes the whole number.
    double x = ValueAsNumber(given);
    if (type == kFieldReal) MakeRealValue(&value, x);
    else {
      int32_t rounded = RealToLong(&x);
      if (type == kFieldInteger) MakeIntegerValue(&value, int16_t(rounded));
      else MakeLongintValue(&value, rounded);
    }
  } else {
    // Every other pairing is handed on as it is; SearchKeyFromValue then decides whether the value
    // can be a key of this type.
    CopyValue(given, &value);
  }
  if (ok && type == kFieldText) type = kFieldAlpha;
  ok = ok && SearchKeyFromValue(type == kFieldText ? uint8_t(kFieldAlpha) : type, &value, key) == 0;
  // The working value is cleared whether or not the key could be made; the given parameter itself
  // is left alone.
  ClearValue(&value);
  if (!ok) RaiseCommandError(kErrValueType, frame);
  return ok;
}

// CMD_QUERY_BY_CRITERIA and CMD_QUERY_SELECTION_BY_CRITERIA: one routine, told
// apart by the frame's number.
void CmdQueryByCriteria(CommandFrame* frame) {
  int16_t n = 1, table = 0;
  bool tableGiven = false;
  // A table parameter arrives as a field token whose field number is 0. A real field in first
  // place is therefore not taken for a table, and n stays at 1.
  if (Token* t = CommandParamToken(frame, 1); t && t->kind == kTokenField && TokenField(*t) == 0) {
    table = int16_t(TokenTable(*t));
    tableGiven = true;
    n = 2;
  }
  uint8_t logic = kLogicAnd;
  // The joining operator is optional. When there is one, n moves past it, so that the field,
  // comparator and value are at n, n + 1 and n + 2 in either case.
  switch (CommandParamKeyword(frame, n)) {
    case kOpAnd: logic = kLogicAnd, ++n; break;
    case kOpOr: logic = kLogicOr, ++n; break;
    case kOpNotEqual: logic = kLogicExcept, ++n; break;
    default: break;
  }
  Token* field = CommandParamToken(frame, n);
  if (!field || field->kind != kTokenField || TokenField(*field) == 0)
    return RaiseCommandError(kErrNoField, frame);
  int16_t fieldTable = int16_t(TokenTable(*field));
  if (fieldTable == 0) fieldTable = table ? table : DefaultTable();
  // A field of a subtable names the subtable field and the path of
  // subfields; the last is the field the line tests.
  Handle d = fieldTable > 0 && fieldTable <= TableCount() ? TableDescriptorOf(fieldTable) : nullptr;
  const int16_t depth = TokenPathLength(*field);
  // The chain holds the field and then its subfields, so it needs one place more than the deepest
  // path.
  int16_t chain[kMaxQueryPathDepth + 1] = {int16_t(TokenField(*field))};
  if (depth > kMaxQueryPathDepth) return RaiseCommandError(kErrNoField, frame);
  for (int16_t level = 0; level < depth; ++level) chain[level + 1] = int16_t(TokenPathValue(*field, level));
  // Each step goes from a table's descriptor to that of the subtable the chain names. For field 7
  // with path {2}, chain is {7, 2}: the walk enters subtable field 7, and number becomes 2.
  for (int16_t level = 0; d && level < depth; ++level) d = SubtableDescriptor(d, chain[level]);
  int16_t number = chain[depth];
  // The number is checked against the descriptor reached by the walk, so a subfield is measured
  // against its subtable and not the main table.
  if (!d || number < 1 || number > DescriptorFieldCount(d)) return RaiseCommandError(kErrNoField, frame);
  uint8_t comparator = ComparatorOf(frame, int16_t(n + 1));
  SearchKey key{};
  // The key is made before the list is touched, so a value that does not fit leaves the collected
  // lines as they were. CriterionKey has already raised the error.
  if (!CriterionKey(frame, int16_t(n + 2), FieldTypeOf(d, number), &key)) return;
  if (LastRuntimeError != 0) return;
  // The queried table is the one given, else the default table, else the tested field's table. It
  // may differ from fieldTable, which is stored in the line.
  if (!tableGiven) table = DefaultTable();
  if (table <= 0) table = fieldTable;
  if (table <= 0) return RaiseCommandError(kErrNoTable, frame);
  QueryLineList& list = CurrentRecordCommandState().queryLines[table];
  // A kept list has already been run, so the first line of a new query starts a new list. A list
  // not yet run goes on growing.
  if (list.kept) list = QueryLineList{};
  if (list.Count() >= kMaxQueryLines) return RaiseCommandError(kErrTooManyLines, frame);
  uint8_t line[kQueryLineSize];
  // A negative number marks a line that tests a subfield; its path entry tells how to get there.
  // The first line takes kLogicFirst even when an operator was given, as there is nothing before
  // it to join.
  QueryLineFields fields{int16_t(depth ? -number : number), fieldTable, comparator, uint8_t(key.bytes[0]),
                         list.Count() == 0 ? uint8_t(kLogicFirst) : uint8_t(logic)};
  WriteQueryLine(line, fields, key);
  // Each line gets a path entry, with depth 0 for a plain field, so that entry i always belongs to
  // line i.
  uint8_t entry[kQueryPathEntrySize] = {};
  QueryPath path{depth, {}};
  // Only the levels above the tested field go into the path. For chain {7, 2} the path holds 7 and
  // the line holds -2.
  for (int16_t level = 0; level < depth; ++level) path.fields[level] = chain[level];
  WriteQueryPath(entry, path);
  list.lines.insert(list.lines.end(), line, line + kQueryLineSize);
  list.paths.insert(list.paths.end(), entry, entry + kQueryPathEntrySize);
  // Anything after the value means that the query goes on. For (table; &; field; >; 5; *) n is 3,
  // and 6 > 5, so the line is stored and nothing runs yet; without the star 5 > 5 is false and the
  // query runs.
  if (frame->count > n + 2) return;  // more lines follow in a later call
  QueryRecordGuard guard(table);
  // Command 341 queries within the selection, 277 the whole table. The setting is cleared again
  // after the run.
  ProcessQuerySettings().inSelection = frame->number == 341 ? 1 : 0;
  // Set before the run, so the next call starts a new list even when this query fails.
  list.kept = true;
  if (OSErr failed = RunQueryLines(table, list.lines.data(), list.paths.data(), list.Count(), true))
    EngineError = failed;
  ProcessQuerySettings().inSelection = 0;
  guard.Finish();
  ReturnToCommandContext(frame);
}

// --- Index searches -----------------------------------------------------------

// The field of a field parameter that resolves: table, definition, number.
struct IndexedField {
  int16_t table;
  int16_t field;
  uint8_t type;
  int32_t index;  // -1 none
};
bool ResolveIndexedField(CommandFrame* frame, int16_t n, IndexedField* out) {
  const Token* t = CommandParamField(frame, n);
  // A path into a subtable is refused: the index lookup below goes by table and field number
  // alone.
  if (!t || TokenPathLength(*t) != 0) return false;
  out->table = int16_t(TokenTable(*t));
  if (out->table == 0) out->table = DefaultTable();
  out->field = int16_t(TokenField(*t));
  if (out->table < 1 || out->table > TableCount()) return false;
  Handle d = TableDescriptorOf(out->table);
  if (out->field < 1 || out->field > DescriptorFieldCount(d)) return false;
  out->type = FieldTypeOf(d, out->field);
  // A field without an index still resolves, with index -1, so that each command can choose how to
  // answer; most raise error 19, while sorting by index just leaves OK at 0.
  out->index = FieldIndexNumber(out->table, out->field);
  return true;
}

bool IndexValueKey(const TaggedValue* value, uint8_t type, SearchKey* key) {
  // A value fits when its tag equals the field type, when both are numbers of some kind, or when
  // both are character values. A longint thus fits a real field, but a real does not fit a date
  // field.
  bool fits = (value->tag == type) || (type == kFieldAlpha && TextTag(value->tag)) ||
              (NumberTag(value->tag) && (type == kFieldReal || type == kFieldInteger || type == kFieldLongint)) ||
              (type == kFieldAlpha && value->tag == kTagAlpha);
  return fits && SearchKeyFromValue(type, value, key) == 0;
}

void CMD_QUERY_BY_INDEX(CommandFrame* frame) {
  IndexedField first{};
  if (!ResolveIndexedField(frame, 1, &first)) return;
  Handle found = NewTableBitmap(first.table);
  if (!found) return;
  bool searched = false;
  // Each round takes a field, an operator and one value, or two values for a range. The bound n +
  // 2 <= count keeps an incomplete last group from being read.
  for (int16_t n = 1; n + 2 <= frame->count && LastRuntimeError == 0;) {
    IndexedField f{};
    if (!ResolveIndexedField(frame, n, &f) || f.table != first.table) {
      // A parameter that is not a field of the first table is passed over one at a time, so an
      // item between two groups does not break the walk.
      n = int16_t(n + 1);
      continue;
    }
    int16_t op = CommandParamKeyword(frame, int16_t(n + 1));
    // A range needs a fourth parameter. For (A; range; 10; 20; x; B; >; 5) the first group covers
    // 1 to 4, x at 5 is passed over, and the second covers 6 to 8.
    bool range = op == kOpRange && n + 3 <= frame->count;
    TaggedValue* low = CommandParamValue(frame, int16_t(n + 2));
    // Without a range the upper value is the lower one again, so a single check covers both cases.
    TaggedValue* high = range ? CommandParamValue(frame, int16_t(n + 3)) : low;
    n = int16_t(n + (range ? 4 : 3));
    SearchKey lowKey{}, highKey{};
    if (!low || !high || !IndexValueKey(low, f.type, &lowKey) || !IndexValueKey(high, f.type, &highKey)) {
      RaiseCommandError(kErrIndexValueType, frame);
      break;
    }
    if (f.index < 0 || !IsIndexableType(f.type)) {
      RaiseCommandError(kErrNotIndexed, frame);
      break;
    }
    int16_t comparator = kCompareEqual;
    switch (op) {
      case kOpLess: comparator = kCompareLess; break;
      case kOpGreater: comparator = kCompareGreater; break;
      case kOpLessEqual: comparator = kCompareLessOrEqual; break;
      case kOpGreaterEqual: comparator = kCompareGreaterOrEqual; break;
      case kOpNotEqual: comparator = kCompareNotEqual; break;
      default: break;
    }
    // Each condition fills a bitmap of its own, which is then joined to found and freed in the
    // same round.
    Handle result = NewTableBitmap(first.table);
    if (!result) break;
    OSErr err = range ? IndexSearch(f.index, lowKey, kCompareGreaterOrEqual, kSearchFirst, result)
                      : IndexSearch(f.index, lowKey, comparator, kSearchFirst, result);
    // A range is two searches in the same bitmap: 10 to 20 first collects the keys of at least 10,
    // then keeps those of at most 20.
    if (!err && range) err = IndexSearch(f.index, highKey, kCompareLessOrEqual, kSearchAnd, result);
    if (err) {
      FreeHandle(result);
      if (err == kIndexNotAccessible) RaiseCommandError(kErrNotIndexed, frame);
      break;
    }
    KeepCommonBits(found, result, searched);
    searched = true;
    FreeHandle(result);
  }
  // After a raised error, or when no condition was searched, the selection and the current record
  // stay as they were.
  if (LastRuntimeError == 0 && searched) {
    // The current record is unloaded while the old selection still stands; the first record of the
    // new one is loaded after it.
    UnloadRecord(first.table);
    if (OSErr failed = SelectionFromBitmap(found, first.table)) EngineError = failed;
    LoadFirstSelected(first.table);
  }
  FreeHandle(found);
  ReturnToCommandContext(frame);
}

void CMD_QUERY_BY_VALUE_ARRAY(CommandFrame* frame) {
  IndexedField f{};
  if (!ResolveIndexedField(frame, 1, &f)) return;
  if (f.index < 0 || !IsIndexableType(f.type)) return RaiseCommandError(kErrNotIndexed, frame);
  VariableRef ref;
  if (!TokenVariableRef(CommandParamToken(frame, 2), &ref)) return RaiseCommandError(kErrValueType, frame);
  TaggedValue array;
  bool copy = ReadParamVariable(&ref, &array);
  // Arrays must match the field type, with no conversion between number kinds here. Time fields
  // take a longint array.
  uint8_t wanted = 0;
  switch (f.type) {
    case kFieldReal: wanted = kTagRealArray; break;
    case kFieldInteger: wanted = kTagIntegerArray; break;
    case kFieldLongint:
    case kFieldTime: wanted = kTagLongintArray; break;
    case kFieldDate: wanted = kTagDateArray; break;
    case kFieldBoolean: wanted = kTagBooleanArray; break;
    case kFieldAlpha: wanted = kTagTextArray; break;
    default: wanted = kTagEightByte; break;
  }
  bool fits = array.tag == wanted || (f.type == kFieldAlpha && array.tag == kTagFixedStringArray);
  if (!fits) {
    // The array read is released before the error is raised, as no later line would do it on this
    // path.
    DropParamRead(&array, copy);
    return RaiseCommandError(kErrValueType, frame);
  }
  // Each element is looked up in the index (the language's own element
  // reader gives the keys); the records found go to the query destination.
  Handle found = NewTableBitmap(f.table);
  OSErr err = found ? OSErr(0) : OSErr(-108);
  // Elements count from 1. Each search is or-ed into found, so a record is found when it matches
  // some element and duplicates add nothing. An empty array searches nothing and delivers an empty
  // result.
  for (int32_t i = 1, n = ValueArraySize(&array); i <= n && !err; ++i) {
    TaggedValue element;
    MakeUndefinedValue(&element);
    GetArrayElement(&array, i, -1, &element);
    SearchKey key{};
    if (!IndexValueKey(&element, f.type, &key)) err = kErrValueType;
    else err = IndexSearch(f.index, key, kCompareEqual, kSearchOr, found);
    ClearValue(&element);
  }
  // Released only after the loop, which reads its elements from this value.
  DropParamRead(&array, copy);
  if (err == kErrValueType) RaiseCommandError(kErrValueType, frame);
  if (!err) {
    // The guard is made only once the searches have succeeded, so a failed search never pushes the
    // record.
    QueryRecordGuard guard(f.table);
    if (DeliverQueryResult(f.table, found) == 0) guard.Finish();
    else guard.Undo();
  }
  if (found) FreeHandle(found);
  ReturnToCommandContext(frame);
}

void CMD_FIND_IN_INDEX(CommandFrame* frame) {
  IndexedField f{};
  if (!ResolveIndexedField(frame, 1, &f) || f.index < 0 || !IsIndexableType(f.type))
    return RaiseCommandError(kErrNotIndexed, frame);
  Token* target = CommandParamToken(frame, 2);
  TaggedValue value;
  MakeUndefinedValue(&value);
  VariableRef ref{};
  bool isVariable = TokenVariableRef(target, &ref);
  bool copy = false;
  if (isVariable) copy = ReadParamVariable(&ref, &value);
  else if (target && target->kind == kTokenField) GetFieldRefValue(target, &value);
  SearchKey key{};
  // The key is made while the value is still held; after that the value is released in the way it
  // was obtained, by DropParamRead for a variable and by ClearValue for a field.
  bool fits = IndexValueKey(&value, f.type, &key);
  if (isVariable) DropParamRead(&value, copy);
  else ClearValue(&value);
  if (!fits) return RaiseCommandError(kErrIndexValueType, frame);
  // A damaged index is not taken; the lookup then reads the records. A
  // lookup that failed is an error, never "not found".
  const bool held = BeginIndexAccess(f.index);
  const int32_t record = FindRecordByKey(key, f.index, 1);
  // The access is ended only if it was really begun, and before the error test below, so an early
  // return cannot leave the index held.
  if (held) EndIndexAccess();
  // A record number is 0 or more and -1 means not found; lower numbers are error codes. So -1
  // becomes the command's result, while -108 is raised as an error.
  if (record < -1) return RaiseCommandError(int16_t(record), frame);
  SetResultLong(frame, record);
  // Nothing was found, or the key is not a character value, so there is no spelling to bring back
  // to the second parameter.
  if (record < 0 || f.type != kFieldAlpha) return;
  // The key as the index stores it: the spelling of the record found.
  Handle d = TableDescriptorOf(f.table);
  RecordBuffer* buffer = nullptr;
  // The record goes into a buffer of its own, so the table's current record is not changed. If it
  // cannot be loaded, the result set above still stands and the second parameter keeps its value.
  if (LoadRecordIntoBuffer(d, &buffer, record, f.table) == 0) {
    TaggedValue stored;
    if (GetFieldValue(d, buffer, f.field, &stored) == 0) {
      TaggedValue spelled;
      MakeUndefinedValue(&spelled);
      CopyValue(&stored, &spelled);
      if (isVariable) SetVariableByRef(&ref, &spelled);
      else if (target) SetFieldRefValue(target, &spelled), ClearValue(&spelled);
    }
  }
  DisposeRecordBuffer(d, buffer);
}

// --- Sorting ------------------------------------------------------------------

void CMD_ORDER_BY_FIELDS(CommandFrame* frame) {
  int16_t table = 0;
  bool more = false, started = false;
  for (int16_t n = 1; n <= frame->count; ++n) {
    // The star is taken wherever it stands: it only notes that more criteria will follow in a
    // later call.
    if (CommandParamKeyword(frame, n) == kOpMultiply) {
      more = true;
      continue;
    }
    const Token* field = CommandParamField(frame, n);
    if (!field) continue;
    int16_t fieldTable = int16_t(TokenTable(*field));
    if (fieldTable == 0) fieldTable = DefaultTable();
    // The first field decides which table is sorted; fields after it may belong to other tables.
    if (!started) {
      table = fieldTable;
      int16_t kept = 0;
      SortCriteria(table, &kept);
      const TableState* state = CurrentTableState(table);
      // A finished sort order is cleared before new levels are added. Otherwise the criteria
      // gathered by an earlier call ending in a star stay, and only the pending mark is taken off.
      if (!state || state->sortLevels[0] >= 0) ClearSortOrder(table);
      else SetSortPending(table, false);
      started = true;
    }
    // A direction belongs to the field before it, and ascending is the default. (A; <; B) sorts A
    // descending and B ascending. A direction found here is stepped over.
    bool ascending = CommandParamKeyword(frame, int16_t(n + 1)) != kOpLess;
    if (CommandParamKeyword(frame, int16_t(n + 1)) == kOpLess || CommandParamKeyword(frame, int16_t(n + 1)) == kOpGreater)
      ++n;
    int16_t count = 0;
    SortCriteria(table, &count);
    if (count >= kMaxSortCriteria) return RaiseCommandError(kErrTooManyCriteria, frame);
    // The criterion's table is 0 for a field of the sorted table, and a number only for a field of
    // another one.
    if (AddSortCriterion(table, true, ascending, int16_t(TokenField(*field)), fieldTable == table ? int16_t(0) : fieldTable,
                         nullptr) != 0)
      return RaiseCommandError(kErrSortFailed, frame);
  }
  // Without any field the default table is sorted by the criteria it already has, which lets a
  // plain last call finish a series ending in stars.
  if (!started) {
    table = DefaultTable();
    if (table <= 0) return RaiseCommandError(kErrNoTable, frame);
  }
  if (!CurrentTableState(table)) return;
  // The order stays pending and neither the selection nor the current record is touched until a
  // call without a star.
  if (more) {
    SetSortPending(table, true);
    return;
  }
  SetSortPending(table, false);
  if (OSErr failed = SortSelection(table)) EngineError = failed;
  LoadFirstSelected(table);
  ReturnToCommandContext(frame);
}

// CMD_ORDER_BY_EDITOR and CMD_ORDER_BY_FORMULA: levels of the formula argument
// split at separators; a level that is one field is a field criterion.
void CmdOrderByFormula(CommandFrame* frame) {
  FormulaArgument a{};
  if (!ReadFormulaArgument(frame, &a) || a.table <= 0) return;
  // Formula sorts do not build on earlier calls, so old criteria go first.
  ClearSortOrder(a.table);
  int32_t at = a.position;
  while (a.stream && at >= 0) {
    // This copy only shows that a formula begins here. The tokens are read again from the method's
    // stream, because the next level's position is needed as well.
    TokenStream level = CopyFormulaArgument(a.stream, at);
    if (!level) break;
    // Walk the level to find its end in the method's stream and a direction.
    int32_t end = at, depth = 0;
    std::vector<Token> tokens;
    for (;;) {
      Token t;
      // The place before the token is remembered, so that end can be put back on the token that
      // closes the level and be read again after it.
      int32_t before = end;
      ReadToken(a.stream, &t, &end);
      if (t.kind == kTokenEnd) break;
      if (t.kind == kTokenOpenParen || t.kind == kTokenOpenBrace || t.kind == kTokenOpenDouble) ++depth;
      if (t.kind == kTokenCloseParen || t.kind == kTokenCloseBrace || t.kind == kTokenCloseDouble) {
        // A closing bracket that was not opened within the level closes the command's own
        // parameter list, so the formulas end here.
        if (depth == 0) {
          end = before;
          break;
        }
        --depth;
      }
      // Separators inside brackets belong to a function's parameters; only one at depth 0 ends the
      // level.
      if (t.kind == kTokenSeparator && depth == 0) {
        end = before;
        break;
      }
      tokens.push_back(t);
    }
    bool ascending = true, hasDirection = false;
    // A < or > at the end of a level is its direction and is taken off, so it does not become part
    // of the formula.
    if (!tokens.empty() && tokens.back().kind == kTokenOperator &&
        (TokenCode(tokens.back()) == kOpLess || TokenCode(tokens.back()) == kOpGreater)) {
      ascending = TokenCode(tokens.back()) != kOpLess;
      hasDirection = true;
      tokens.pop_back();
    }
    int16_t count = 0;
    SortCriteria(a.table, &count);
    // A level that was only a direction applies to the criterion before it. In A+B;<;C the first
    // level adds A+B ascending, the second turns it to descending, and the third adds C as a
    // field.
    if (tokens.empty()) {
      DisposeTokenStream(level);
      if (hasDirection && count > 0) {
        TableState* state = CurrentTableState(a.table);
        (void)state;
        const SortCriterion* criteria = SortCriteria(a.table, &count);
        const_cast<SortCriterion*>(criteria)[count - 1].ascending = ascending;
      }
    } else if (tokens.size() == 1 && tokens[0].kind == kTokenField && TokenPathLength(tokens[0]) == 0) {
      DisposeTokenStream(level);
      int16_t fieldTable = int16_t(TokenTable(tokens[0]));
      // The copy is already disposed of, so the returns from here leave none behind.
      if (count >= kMaxSortCriteria) return RaiseCommandError(kErrTooManyCriteria, frame);
      if (AddSortCriterion(a.table, true, ascending, int16_t(TokenField(tokens[0])),
                           fieldTable == 0 || fieldTable == a.table ? int16_t(0) : fieldTable, nullptr) != 0)
        return RaiseCommandError(kErrSortFailed, frame);
    } else {
      // The level's own tokens, without its direction.
      TokenStream formula = NewTokenStream(256);
      for (const Token& t : tokens)
        if (formula && AppendToken(formula, &t)) {
          DisposeTokenStream(formula);  // out of memory: the criterion fails below
          formula = nullptr;
        }
      DisposeTokenStream(level);
      if (count >= kMaxSortCriteria) {
        DisposeTokenStream(formula);
        return RaiseCommandError(kErrTooManyCriteria, frame);
      }
      if (!formula || AddSortCriterion(a.table, false, ascending, 0, 0, formula) != 0)
        return RaiseCommandError(kErrSortFailed, frame);
    }
    // Reads the closing token again from end. Only a separator leads to a further level; a bracket
    // or the end of the stream stops the loop.
    Token sep;
    int32_t next = end;
    ReadToken(a.stream, &sep, &next);
    if (sep.kind != kTokenSeparator) break;
    at = next;
  }
  if (frame->number == 296) {
    ListAlert(kSortNoticeList, CommandShell().inTransaction() ? 4 : 3, 0, 0);
    SetOKValue(1);
  } else {
    if (OSErr failed = SortSelection(a.table)) EngineError = failed;
  }
  LoadFirstSelected(a.table);
  ReturnToCommandContext(frame);
}

void CMD_ORDER_BY_INDEX(CommandFrame* frame) {
  // Set to 0 first, so each early return reports failure through OK without raising an error.
  SetOKValue(0);
  IndexedField f{};
  if (!ResolveIndexedField(frame, 1, &f)) return;
  if (f.index < 0 || !IsIndexableType(f.type)) return;
  IndexInfo info{};
  if (!GetIndexInfo(f.index, &info)) return;
  SetOKValue(1);
  TableState* state = CurrentTableState(f.table);
  // With no record or one there is nothing to sort, and OK is 1 all the same.
  if (state && state->recordCount > 1) {
    // Only < sorts descending; > or a missing direction sorts ascending.
    if (OSErr failed = IndexSort(f.table, f.field, CommandParamKeyword(frame, 2) != kOpLess))
      EngineError = failed;
  }
  LoadFirstSelected(f.table);
  ReturnToCommandContext(frame);
}

}  // namespace

// Several numbers share a routine that reads the frame's number to tell its cases apart: 70 and
// 207 beside 48, 341 beside 277, and 296 beside 300. A number changed here must be changed in
// those tests too.
void RegisterQueryCommands() {
  SetCommandImplementation(396, CMD_SET_QUERY_DESTINATION);
  SetCommandImplementation(48, CmdQueryByFormula);
  SetCommandImplementation(207, CmdQueryByFormula);
  SetCommandImplementation(70, CmdQueryByFormula);
  SetCommandImplementation(292, CMD_QUERY_EDITOR);
  SetCommandImplementation(277, CmdQueryByCriteria);
  SetCommandImplementation(341, CmdQueryByCriteria);
  SetCommandImplementation(64, CMD_QUERY_BY_INDEX);
  SetCommandImplementation(644, CMD_QUERY_BY_VALUE_ARRAY);
  SetCommandImplementation(653, CMD_FIND_IN_INDEX);
  SetCommandImplementation(49, CMD_ORDER_BY_FIELDS);
  SetCommandImplementation(300, CmdOrderByFormula);
  SetCommandImplementation(296, CmdOrderByFormula);
  SetCommandImplementation(170, CMD_ORDER_BY_INDEX);
}
