// Triggers, titles and database information: the trigger stack of the
// process, automatic relations and the query lock wait of its queries, the
// release of its record locks, the titles registry (tables and fields shown
// to users, with their titles), database parameters, data segments, module
// resource ids and the pointer to the running method's table.
#include "commands/records/trigger_title_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/higher_services.h"
#include "commands/records/array_results.h"
#include "commands/records/record_command_state.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/real_math.h"
#include "language/language.h"

namespace {

constexpr int16_t kErrBadParameterRequest = 48;
constexpr int16_t kTitleMax = 31;
constexpr int32_t kTableHiddenOffset = 13;  // byte of a table's structure header entry

void CMD_GET_TRIGGER_ENTRY(CommandFrame* frame) {
  int32_t level = CommandParamLong(frame, 1);
  const std::vector<TriggerEntry>& stack = CurrentRecordCommandState().triggers;
  if (level < 1 || level > int32_t(stack.size())) return;
  const TriggerEntry& e = stack[size_t(level - 1)];
  SetParamTargetLong(frame, 2, e.kind);
  SetParamTargetLong(frame, 3, e.table);
  SetParamTargetLong(frame, 4, e.record);
}

void CMD_SET_AUTOMATIC_RELATIONS(CommandFrame* frame) {
  uint8_t first = CommandParamBoolean(frame, 1) ? 1 : 0;
  uint8_t second = OneToManyAutomatic() ? 1 : 0;
  if (CommandParamBooleanIfGiven(frame, 2, &second)) second = second ? 1 : 0;
  SetAutomaticRelations(first, second);
}

void CMD_SET_QUERY_LOCK_WAIT(CommandFrame* frame) {
  RecordCommandState& state = CurrentRecordCommandState();
  state.queryLockFlag = 1;
  state.queryLockWait = 0;
  if (frame->count >= 1) {
    double x = CommandParamReal(frame, 1);
    state.queryLockWait = RealToLong(&x);
  }
}

void CMD_RELEASE_RECORD_LOCKS(CommandFrame* frame) {
  int16_t table = 0;  // 0: every table
  if (CommandParamKeyword(frame, 1) != kOpMultiply) {
    if (!CommandParamTable(frame, 1, &table) || table == 0) table = DefaultTable();
    if (table <= 0) return;
  }
  // The exemption keeps each table's current record and the transaction's.
  ReleaseProcessLocks(Host().CurrentProcess(), table);
}

// --- Titles -------------------------------------------------------------------

// Takes the registry, waiting while another process changes it.
void TakeTitles() {
  if (!TitlesRegistry) NewTableTitles();
  const int16_t me = Host().CurrentProcess();
  while (!TakeTitlesOwner(me)) Host().Yield();
}
void ReleaseTitles() { ReleaseTitlesOwner(Host().CurrentProcess()); }

bool TextArray(const TaggedValue& v) { return v.tag == kTagTextArray || v.tag == kTagFixedStringArray; }
bool NumberArray(const TaggedValue& v) {
  return v.tag == kTagRealArray || v.tag == kTagIntegerArray || v.tag == kTagLongintArray;
}

// The titles and numbers of the two array parameters; false (52 raised)
// when they are not a text and a number array.
bool ReadTitleArrays(CommandFrame* frame, int16_t first, std::vector<std::string>* titles,
                     std::vector<int32_t>* numbers) {
  VariableRef textRef, numberRef;
  if (!TokenVariableRef(CommandParamToken(frame, first), &textRef) ||
      !TokenVariableRef(CommandParamToken(frame, int16_t(first + 1)), &numberRef)) {
    RaiseCommandError(kErrNotArray, frame);
    return false;
  }
  TaggedValue texts, values;
  bool textCopy = ReadParamVariable(&textRef, &texts);
  bool numberCopy = ReadParamVariable(&numberRef, &values);
  bool ok = TextArray(texts) && NumberArray(values);
  if (ok) {
    int32_t n = std::min(ValueArraySize(&texts), ValueArraySize(&values));
    for (int32_t i = 1; i <= n; ++i) {
      Str255 s = {0};
      ValueArrayGetText(&texts, i, 255, s);
      titles->emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
      double x = ValueArrayGetNumber(&values, i);
      numbers->push_back(RealToLong(&x));
    }
  }
  DropParamRead(&texts, textCopy);
  DropParamRead(&values, numberCopy);
  if (!ok) RaiseCommandError(kErrNotArray, frame);
  return ok;
}

void CopyTitle(const std::string& text, Str31 title) {
  title[0] = uint8_t(text.size() > kTitleMax ? kTitleMax : text.size());
  std::memcpy(title + 1, text.data(), title[0]);
}

void CMD_SET_TABLE_TITLES(CommandFrame* frame) {
  TakeTitles();
  std::vector<std::string> titles;
  std::vector<int32_t> tables;
  if (!ReadTitleArrays(frame, 1, &titles, &tables)) return ReleaseTitles();
  for (int32_t t : tables)
    if (t < 1 || t > TableCount()) {
      RaiseCommandError(kErrOutOfRange, frame);
      return ReleaseTitles();
    }
  std::vector<TitleEntry*> order;
  for (size_t i = 0; i < tables.size(); ++i) {
    TitleEntry* entry = AddTitleEntry(int16_t(tables[i]));
    if (!entry) continue;
    CopyTitle(titles[i], entry->title);
    entry->listed = 1;
    order.push_back(entry);
  }
  DropUnlistedTitles();
  // The shown tables in the order of the arrays (each entry once).
  std::vector<TitleEntry*> ordered;
  for (TitleEntry* e : order)
    if (std::find(ordered.begin(), ordered.end(), e) == ordered.end()) ordered.push_back(e);
  TitlesRegistry->entries = ordered;
  ReleaseTitles();
}

// Parameter 1: a table, or a subtable field (its subtable is meant); the
// definition and, for a table, its number. False after error 6.
bool TitleTable(CommandFrame* frame, Handle* descriptor, int16_t* table) {
  Token* t = CommandParamToken(frame, 1);
  if (!t || t->kind != kTokenField) return false;
  *table = int16_t(TokenTable(*t));
  if (*table == 0) *table = DefaultTable();
  if (*table < 1 || *table > TableCount()) return false;
  *descriptor = TableDescriptorOf(*table);
  int16_t field = int16_t(TokenField(*t));
  if (field == 0) return true;
  if (field > DescriptorFieldCount(*descriptor) || FieldTypeOf(*descriptor, field) != kFieldSubtable) {
    RaiseCommandError(kErrNotSubtable, frame);
    return false;
  }
  *descriptor = SubtableDescriptor(*descriptor, field);
  *table = 0;
  return *descriptor != nullptr;
}

void CMD_SET_FIELD_TITLES(CommandFrame* frame) {
  TakeTitles();
  Handle d = nullptr;
  int16_t table = 0;
  std::vector<std::string> titles;
  std::vector<int32_t> fields;
  if (!TitleTable(frame, &d, &table) || !ReadTitleArrays(frame, 2, &titles, &fields)) return ReleaseTitles();
  TitleEntry* entry = table ? AddTitleEntry(table) : FindTitleOverrides(d);
  if (!entry && !table) {
    // A subtable's entry is made here: the registry lists tables only.
    TitlesRegistry->entries.push_back(new TitleEntry{d, {0}, 0, {}});
    entry = TitlesRegistry->entries.back();
  }
  if (entry) {
    entry->fieldTitles.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] < 1 || fields[i] > DescriptorFieldCount(d)) continue;
      FieldTitle title{int16_t(fields[i]), {0}, 0};
      CopyTitle(titles[i], title.title);
      entry->fieldTitles.push_back(title);
    }
  }
  ReleaseTitles();
}

bool TableHidden(int16_t table) {
  if (!StructureHeader) return false;
  return reinterpret_cast<const uint8_t*>(*StructureHeader)[HeaderEntryOffset(table) + kTableHiddenOffset] != 0;
}

bool FieldHidden(Handle d, int16_t field) {
  if (FieldTypeOf(d, field) == kFieldSubtable)
    return reinterpret_cast<const uint8_t*>(*d)[FieldOffset(field) + kFieldSubtableInvisible] != 0;
  return (uint16_t(FieldGet16(d, field, kFieldFlags)) & kFieldInvisible) != 0;
}

std::string PString(const uint8_t* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

void StoreTitleLists(CommandFrame* frame, int16_t first, const std::vector<std::string>& titles,
                     const std::vector<int32_t>& numbers) {
  bool ok = StoreTextArrayParam(CommandParamToken(frame, first), titles) &&
            StoreNumberArrayParam(CommandParamToken(frame, int16_t(first + 1)), numbers);
  SetOKValue(ok ? 1 : 0);
}

void CMD_GET_TABLE_TITLES(CommandFrame* frame) {
  std::vector<std::string> titles;
  std::vector<int32_t> tables;
  if (!TitlesRegistry || TitlesRegistry->entries.empty()) {
    for (int16_t t = 1; t <= TableCount(); ++t) {
      if (TableHidden(t)) continue;
      Str255 name;
      TableName(t, name);
      titles.push_back(PString(name));
      tables.push_back(t);
    }
  } else {
    for (const TitleEntry* e : TitlesRegistry->entries) {
      int16_t t = DescriptorTableNumber(e->descriptor);
      if (t < 1 || TableHidden(t)) continue;
      titles.push_back(PString(e->title));
      tables.push_back(t);
    }
  }
  StoreTitleLists(frame, 1, titles, tables);
}

void CMD_GET_FIELD_TITLES(CommandFrame* frame) {
  Handle d = nullptr;
  int16_t table = 0;
  if (!TitleTable(frame, &d, &table)) return;
  std::vector<std::string> titles;
  std::vector<int32_t> fields;
  const TitleEntry* entry = TitlesRegistry ? FindTitleOverrides(d) : nullptr;
  if (entry && !entry->fieldTitles.empty()) {
    for (const FieldTitle& f : entry->fieldTitles) {
      if (f.field > DescriptorFieldCount(d) || FieldHidden(d, f.field)) continue;
      titles.push_back(PString(f.title));
      fields.push_back(f.field);
    }
  } else {
    for (int16_t f = 1; f <= DescriptorFieldCount(d); ++f) {
      if (FieldHidden(d, f)) continue;
      const uint8_t* name = reinterpret_cast<const uint8_t*>(*d) + FieldOffset(f) + kFieldName;
      titles.push_back(PString(name));
      fields.push_back(f);
    }
  }
  StoreTitleLists(frame, 2, titles, fields);
}

// --- Database parameters and the rest ------------------------------------------

// CMD_SET_DATABASE_PARAMETER and CMD_GET_DATABASE_PARAMETER: one routine, told
// apart by the frame's number.
void CmdDatabaseParameter(CommandFrame* frame) {
  int16_t n = 1, table = 0;
  if (CommandParamTable(frame, 1, &table)) n = 2;
  if (table == 0) table = DefaultTable();
  if (table == 0) table = 1;
  int32_t selector = CommandParamLong(frame, n);
  bool set = frame->number == 642;
  int32_t value = set ? CommandParamLong(frame, int16_t(n + 1)) : 0;
  uint8_t error = 0;
  int32_t answer = DatabaseParameter(table, int16_t(selector), set, value, &error);
  if (error) return RaiseCommandError(kErrBadParameterRequest, frame);
  if (!set) SetResultLong(frame, answer);
}

void CMD_PACKAGE_PRESENT(CommandFrame* frame) {
  const CommandHigherServices& higher = CommandHigher();
  int32_t id = CommandParamLong(frame, 1);
  SetResultBoolean(frame, higher.packageEnabled ? higher.packageEnabled(id) : 0);
}

void CMD_SEGMENT_FAILED(CommandFrame* frame) {
  bool failed = false;
  for (int16_t s = 1; s <= storage::StorageSegmentCount(); ++s) failed = failed || storage::SegmentRefNum(s) == 0;
  SetResultBoolean(frame, failed);
}

void CMD_CURRENT_TABLE_POINTER(CommandFrame* frame) {
  if (!frame->result) return;
  MethodContext* context = frame->savedContext ? frame->savedContext : ExecutionContext;
  ClearValue(frame->result);
  if (context && context->tableNumber > 0) MakeFieldPointer(frame->result, context->tableNumber, 0);
  else MakeVariablePointer(frame->result, 1, reinterpret_cast<ConstStringPtr>("\0"), -1);
}

void CMD_MODULE_RESOURCE_ID(CommandFrame* frame) {
  Str255 module = {0}, type = {0};
  CommandParamText(frame, 1, module);
  CommandParamText(frame, 2, type);
  ResType code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | (i < type[0] ? type[1 + i] : uint8_t(' '));
  int32_t id = CommandParamLong(frame, 3);
  SetResultLong(frame, ModuleResourceId(module, code, int16_t(id)));
}

}  // namespace

void RegisterTriggerTitleCommands() {
  SetCommandImplementation(399, CMD_GET_TRIGGER_ENTRY);
  SetCommandImplementation(310, CMD_SET_AUTOMATIC_RELATIONS);
  SetCommandImplementation(661, CMD_SET_QUERY_LOCK_WAIT);
  SetCommandImplementation(662, CMD_RELEASE_RECORD_LOCKS);
  SetCommandImplementation(601, CMD_SET_TABLE_TITLES);
  SetCommandImplementation(602, CMD_SET_FIELD_TITLES);
  SetCommandImplementation(803, CMD_GET_TABLE_TITLES);
  SetCommandImplementation(804, CMD_GET_FIELD_TITLES);
  SetCommandImplementation(643, CmdDatabaseParameter);
  SetCommandImplementation(642, CmdDatabaseParameter);
  SetCommandImplementation(714, CMD_PACKAGE_PRESENT);
  SetCommandImplementation(716, CMD_SEGMENT_FAILED);
  SetCommandImplementation(627, CMD_CURRENT_TABLE_POINTER);
  SetCommandImplementation(699, CMD_MODULE_RESOURCE_ID);
}
