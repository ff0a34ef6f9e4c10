// Subrecord commands: moving through the subselection of a subtable field of
// the current record, creating and deleting subrecords, restricting and
// ordering the subselection, running a statement for each subrecord; and
// REDRAW, which asks the forms to draw again what shows a field or variable.
//
// The subselection is the field's displayed chain (subtables.h): some of the
// subrecords of the chain of all, linked through `shown`.
#include "commands/records/subrecord_commands.h"

#include <cstring>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/higher_services.h"
#include "commands/records/record_command_state.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

namespace {

constexpr int16_t kErrSortField = 22;
constexpr int16_t kErrSubrecordMemory = 64;

struct SubtableParam {
  Handle descriptor;     // of the record holding the field
  RecordBuffer* record;
  int16_t field;
  Handle subtable;       // the subtable's definition
  const Token* token;
};

// Parameter 1 as a subtable field of a current record; false (error 6 for
// another field) when it is none.
bool ResolveSubtable(CommandFrame* frame, SubtableParam* out) {
  Token* t = CommandParamToken(frame, 1);
  out->token = t;
  if (!t || ResolveFieldRef(t, &out->descriptor, &out->record, &out->field) <= 0) return false;
  if (FieldTypeOf(out->descriptor, out->field) != kFieldSubtable) {
    RaiseCommandError(kErrNotSubtable, frame);
    return false;
  }
  out->subtable = SubtableDescriptor(out->descriptor, out->field);
  return out->subtable != nullptr;
}

RecordBuffer* FirstShown(const SubtableParam& p) {
  RecordBuffer* first = nullptr;
  GetSubtableField(p.descriptor, p.record, p.field, &first);
  return first;
}

// The head of the chain of all subrecords, where the record keeps it.
RecordBuffer** ChainHead(const SubtableParam& p) {
  return reinterpret_cast<RecordBuffer**>(p.record->data + p.record->entries[p.field - 1].offset);
}

RecordBuffer* FirstOfChain(const SubtableParam& p) {
  RecordBuffer* first = nullptr;
  std::memcpy(&first, ChainHead(p), sizeof first);
  return first;
}

void MarkFieldChanged(const SubtableParam& p) {
  p.record->changed[p.field / 8] |= uint8_t(1 << (p.field % 8));
  p.record->eventChanged[p.field / 8] |= uint8_t(1 << (p.field % 8));
}

// The subselection becomes the list, in its order; the first is current.
OSErr SetSubselection(const SubtableParam& p, const std::vector<RecordBuffer*>& list) {
  for (size_t i = 0; i < list.size(); ++i) list[i]->shown = i + 1 < list.size() ? list[i + 1] : nullptr;
  RecordBuffer* head = list.empty() ? nullptr : list[0];
  OSErr err = SetSubtableDisplayChain(p.descriptor, p.record, p.field, &head);
  OSErr made = SetCurrentSubrecord(p.record, p.field, head);
  return err ? err : made;
}

void CMD_FIRST_SUBRECORD(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  if (OSErr failed = SetCurrentSubrecord(p.record, p.field, FirstShown(p))) EngineError = failed;
  ReturnToCommandContext(frame);
}

void CMD_NEXT_SUBRECORD(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  if (RecordBuffer* current = CurrentSubrecord(p.record, p.field)) {
    if (OSErr failed = SetCurrentSubrecord(p.record, p.field, current->shown)) EngineError = failed;
  }
  ReturnToCommandContext(frame);
}

void CMD_ALL_SUBRECORDS(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  std::vector<RecordBuffer*> all;
  for (RecordBuffer* s = FirstOfChain(p); s; s = s->next) all.push_back(s);
  if (OSErr failed = SetSubselection(p, all)) EngineError = failed;
  ReturnToCommandContext(frame);
}

void CMD_CREATE_SUBRECORD(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  RecordBuffer* created = nullptr;
  if (NewRecordBuffer(p.subtable, &created) != 0 || !created) {
    RaiseCommandError(kErrSubrecordMemory, frame);
    return ReturnToCommandContext(frame);
  }
  created->eventChanged[0] |= 1;  // new, never saved
  std::vector<RecordBuffer*> shown;
  for (RecordBuffer* s = FirstShown(p); s; s = s->shown) shown.push_back(s);
  RecordBuffer* last = FirstOfChain(p);
  if (!last) {
    std::memcpy(ChainHead(p), &created, sizeof created);
  } else {
    while (last->next) last = last->next;
    last->next = created;
  }
  MarkFieldChanged(p);
  shown.push_back(created);
  OSErr failed = SetSubselection(p, shown);
  if (!failed) failed = SetCurrentSubrecord(p.record, p.field, created);
  if (failed) EngineError = failed;
  ReturnToCommandContext(frame);
}

void CMD_DELETE_SUBRECORD(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  if (OSErr failed = DeleteCurrentSubrecord(p.descriptor, p.record, p.field)) EngineError = failed;
  ReturnToCommandContext(frame);
}

// The statement or condition: the formula argument after the field.
TokenStream ArgumentTokens(CommandFrame* frame) {
  if (frame->count < 4) return nullptr;
  TokenStream stream = nullptr;
  int32_t position = -1;
  std::memcpy(&stream, frame->parameters[frame->count - 2], sizeof stream);
  std::memcpy(&position, frame->parameters[frame->count - 1], sizeof position);
  if (!stream || position < 0) return nullptr;
  return CopyFormulaArgument(stream, position);
}

// Runs the tokens for one subrecord made current: as a statement, or as a
// condition whose boolean true answers true.
bool RunForSubrecord(CommandFrame* frame, const SubtableParam& p, RecordBuffer* s, TokenStream tokens,
                     bool statement) {
  if (OSErr failed = SetCurrentSubrecord(p.record, p.field, s)) EngineError = failed;
  MethodContext* context = frame->savedContext;
  Handle table = context ? context->tableDescriptor : nullptr;
  RecordBuffer* record = context ? context->record : nullptr;
  TaggedValue result;
  MakeUndefinedValue(&result);
  Interpret(table, record, nullptr, tokens, statement ? 1 : 0, &result);
  bool yes = !statement && result.tag == kTagBoolean && ValueBoolean(&result) != 0;
  ClearValue(&result);
  return yes;
}

void CMD_APPLY_TO_SUBSELECTION(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  TokenStream tokens = ArgumentTokens(frame);
  if (tokens) {
    std::vector<RecordBuffer*> shown;
    for (RecordBuffer* s = FirstShown(p); s; s = s->shown) shown.push_back(s);
    for (RecordBuffer* s : shown) {
      if (LastRuntimeError != 0) break;
      RunForSubrecord(frame, p, s, tokens, true);
    }
    DisposeTokenStream(tokens);
  }
  if (LastRuntimeError == 0) {
    if (OSErr failed = SetCurrentSubrecord(p.record, p.field, FirstShown(p))) EngineError = failed;
  }
  ReturnToCommandContext(frame);
}

void CMD_QUERY_SUBRECORDS(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  TokenStream tokens = ArgumentTokens(frame);
  if (!tokens) return ReturnToCommandContext(frame);
  std::vector<RecordBuffer*> kept;
  for (RecordBuffer* s = FirstOfChain(p); s && LastRuntimeError == 0; s = s->next)
    if (RunForSubrecord(frame, p, s, tokens, false)) kept.push_back(s);
  DisposeTokenStream(tokens);
  if (LastRuntimeError == 0) {
    if (OSErr failed = SetSubselection(p, kept)) EngineError = failed;
  }
  ReturnToCommandContext(frame);
}

void CMD_ORDER_SUBRECORDS(CommandFrame* frame) {
  SubtableParam p{};
  if (!ResolveSubtable(frame, &p)) return;
  std::vector<SubrecordSortLevel> levels;
  const int16_t depth = TokenPathLength(*p.token);
  for (int16_t n = 2; n <= frame->count; ++n) {
    const Token* t = CommandParamField(frame, n);
    if (!t) continue;
    // A field of the subtable names the subtable field, then the path of
    // parameter 1 and the subfield last.
    bool same = TokenTable(*t) == TokenTable(*p.token) && TokenField(*t) == TokenField(*p.token) &&
                TokenPathLength(*t) == depth + 1;
    for (int16_t level = 0; same && level < depth; ++level)
      same = TokenPathValue(*t, level) == TokenPathValue(*p.token, level);
    if (!same) {
      RaiseCommandError(kErrSortField, frame);
      return ReturnToCommandContext(frame);
    }
    int16_t op = CommandParamKeyword(frame, int16_t(n + 1));
    uint8_t descending = 0;
    if (op >= 0) {
      descending = op != kOpGreater;
      ++n;
    }
    levels.push_back(SubrecordSortLevel{int16_t(TokenPathValue(*t, depth)), descending});
  }
  std::vector<RecordBuffer*> list;
  for (RecordBuffer* s = FirstShown(p); s; s = s->shown) list.push_back(s);
  // Insertion: each subrecord goes before the first earlier one it does not
  // sort after.
  std::vector<RecordBuffer*> sorted;
  for (RecordBuffer* s : list) {
    size_t at = sorted.size();
    for (size_t i = 0; i < sorted.size(); ++i) {
      RecordBuffer* pair[2] = {s, sorted[i]};
      SubrecordSort criteria{p.subtable, pair, levels.data(), int16_t(levels.size())};
      if (!CompareSubrecords(0, 1, &criteria)) {
        at = i;
        break;
      }
    }
    sorted.insert(sorted.begin() + std::ptrdiff_t(at), s);
  }
  if (OSErr failed = SetSubselection(p, sorted)) EngineError = failed;
  ReturnToCommandContext(frame);
}

void CMD_REDRAW(CommandFrame* frame) {
  CurrentRecordCommandState().redrawRequested = 1;
  (void)frame;  // the objects showing it are the forms run time's to draw
}

}  // namespace

void RegisterSubrecordCommands() {
  SetCommandImplementation(61, CMD_FIRST_SUBRECORD);
  SetCommandImplementation(62, CMD_NEXT_SUBRECORD);
  SetCommandImplementation(72, CMD_CREATE_SUBRECORD);
  SetCommandImplementation(73, CMD_APPLY_TO_SUBSELECTION);
  SetCommandImplementation(96, CMD_DELETE_SUBRECORD);
  SetCommandImplementation(107, CMD_ORDER_SUBRECORDS);
  SetCommandImplementation(108, CMD_QUERY_SUBRECORDS);
  SetCommandImplementation(109, CMD_ALL_SUBRECORDS);
  SetCommandImplementation(174, CMD_REDRAW);
}
