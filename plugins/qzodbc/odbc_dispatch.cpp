// Parameter kinds of the commands: long (32-bit), integer (16-bit, read
// unsigned unless said), string (a PString of 255), text ({16-bit length,
// handle}), array (the host's value). Names lists run to the first null
// pointer or empty name. A string result is written into the 256-byte buffer
// whose address the result slot holds.
#include "plugins/qzodbc/odbc_dispatch.h"

#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_binding.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_debug.h"
#include "plugins/qzodbc/odbc_dialogs.h"
#include "plugins/qzodbc/odbc_query_editor.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_query.h"
#include "plugins/qzodbc/odbc_query_builder.h"
#include "plugins/qzodbc/odbc_query_document.h"
#include "plugins/qzodbc/odbc_registry.h"
#include "plugins/qzodbc/odbc_structure.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_trace.h"

namespace qzodbc {

namespace {

constexpr int32_t kMaxPointers = 25;

// Labels of the trace lines written here.
constexpr int16_t kLabelLogin = 2;
constexpr int16_t kLabelDataSource = 3;
constexpr int16_t kLabelSqlText = 4;
constexpr int16_t kLabelLimit = 13;
constexpr int16_t kLabelNoLimit = 14;
constexpr int16_t kLabelStatement = 18;
constexpr int16_t kLabelConnection = 19;
constexpr int16_t kLabelSql = 20;
constexpr int16_t kLabelName = 21;
constexpr int16_t kLabelMessage = 25;
constexpr int16_t kLabelQuery = 26;
constexpr int16_t kLabelNotOpen = 27;
constexpr int16_t kLabelOpen = 28;
constexpr int16_t kLabelNotRegistered = 29;

struct TextParam {
  int16_t length;
  Handle text;
};

struct Params {
  void* p[kMaxPointers + 1] = {};
  int32_t count = 0;

  int32_t Long(int32_t i) const { return p[i] ? *static_cast<int32_t*>(p[i]) : 0; }
  int16_t Signed(int32_t i) const { return p[i] ? *static_cast<int16_t*>(p[i]) : int16_t(0); }
  uint16_t Integer(int32_t i) const { return uint16_t(Signed(i)); }
  ConstStringPtr String(int32_t i) const {
    return p[i] ? static_cast<ConstStringPtr>(p[i]) : reinterpret_cast<ConstStringPtr>("");
  }
  StringPtr OutString(int32_t i) const { return static_cast<StringPtr>(p[i]); }
  TextParam* Text(int32_t i) const { return static_cast<TextParam*>(p[i]); }
  const TaggedValue* Array(int32_t i) const { return static_cast<const TaggedValue*>(p[i]); }

  // The names from position `from`: at most `max`, ended by a null pointer
  // or an empty name.
  void Names(int32_t from, int32_t max, ArrayBindingList* list) const {
    list->count = 0;
    for (int32_t i = from; i < count && list->count < max; ++i) {
      if (p[i] == nullptr || String(i)[0] == 0) break;
      CopyPString(String(i), list->names[list->count]);
      list->columns[list->count] = int16_t(list->count + 1);
      ++list->count;
    }
  }
};

Params ReadParams(void* block) {
  Params ps;
  if (block == nullptr) return ps;
  void** pointers = static_cast<void**>(block);
  for (int32_t i = 0; i < kMaxPointers && pointers[i] != nullptr; ++i) {
    ps.p[i] = pointers[i];
    ps.count = i + 1;
  }
  return ps;
}

// The string result buffer; null when the slot holds no address.
StringPtr StringResult(intptr_t* result) {
  if (*result == 0 || *result == -1) return nullptr;
  auto* s = reinterpret_cast<StringPtr>(*result);
  s[0] = 0;
  return s;
}

void Initialise(void* block) {
  auto* init = static_cast<PackInitBlock*>(block);
  if (init != nullptr) KeepHost(init->hostEntry);
  InitialiseState();
  RegistriesCreate();
  InstallQueryProcs();
  SetDoubleByteMode(false);  // the layer's system script is single-byte
  if (HostVersion() >= 0x500) MakeErrorParameterList();
  EntryParamBlock b{};
  b.objectValue = int32_t(FourCC("real"));
  const int16_t err = CallHost(EX_REAL_FORMAT, &b);
  SetRealSize(err == 0 && b.shortValue == 8 ? 8 : 10);
}

void Teardown() {
  // Every connection when the environment is ready, and always the query
  // descriptions still registered.
  DebugWindowClose();
  DebugProcessWaitEnd();
  ReleaseAll();
  FreeErrorParameterList();
  UnloadDriverManager();
}

// The host passes an empty text without a handle: only a text with
// characters and no handle is refused.
bool TextHandleMissing(const TextParam* t) {
  if (t != nullptr && (t->text != nullptr || t->length <= 0)) return false;
  ReportPluginError(kErrNoTextHandle);
  return true;
}

// The command being run, for the trace of its inputs.
int16_t running = 0;

// The inputs of the running command after the id of what it works on, under
// the calls option.
void TraceInputs(const Params& ps) {
  if (!DebugWindowOpen() || !Trace().calls) return;
  switch (running) {
    case 6:
      TraceLabelled(31, ps.Signed(1));
      TraceLabelled(32, ps.Long(2));
      return;
    case 9: TraceLabelledString(33, ps.String(1)); return;
    case 14:
      TraceLabelled(22, ps.Signed(1));
      TraceLabelledString(21, ps.String(2));
      return;
    case 18: TraceLabelled(22, ps.Signed(1)); return;
    case 19:
      TraceLabelled(22, ps.Signed(1));
      TraceLabelled(43, ps.Signed(2));
      return;
    case 43: case 46: case 48: case 49: TraceLabelled(11, ps.Signed(1)); return;
    case 59:
      TraceLabel(15, kFaceItalic, false);
      TraceLabel(ps.Integer(2) == 0 ? 16 : 17, kFacePlain, true);
      return;
    case 64:
      TraceLabelled(22, ps.Signed(1));
      TraceLabelledString(21, ps.String(2));
      TraceLabelled(40, ps.Signed(3));
      return;
    case 65: TraceLabelled(41, ps.Signed(1)); return;
    default: return;
  }
}

// The statement or connection a command works on; the trace shows its id.
OdbcStatement* Statement(const Params& ps, int32_t i = 0) {
  TraceCallNumber(kLabelStatement, ps.Long(i));
  TraceInputs(ps);
  return LookupStatement(ps.Long(i), true);
}
OdbcConnection* Connection(const Params& ps, int32_t i = 0) {
  TraceCallNumber(kLabelConnection, ps.Long(i));
  TraceInputs(ps);
  return LookupConnection(ps.Long(i), true);
}

// The SQL text of a text parameter, for the trace.
void TraceSqlText(const TextParam* t) {
  if (t == nullptr || t->text == nullptr || t->length <= 0) return;
  const int32_t size = HandleByteSize(t->text);
  TraceCallText(kLabelSql, *t->text, t->length < size ? t->length : size);
}

// Commands on a statement with a catalogue call: the arguments from
// position `argsEnd` on are the arrays.
void Catalogue(int16_t command, const Params& ps, intptr_t* result) {
  OdbcStatement* s = Statement(ps);
  if (s == nullptr) {
    *result = -1;
    return;
  }
  auto* a = new CatalogueArgs;
  int32_t from = 1;
  switch (command) {
    case 52: case 53: case 54: case 57: case 74: CopyPString(ps.String(1), a->table); from = 2; break;
    case 55: case 73:
      CopyPString(ps.String(1), a->table);
      CopyPString(ps.String(2), a->second);
      from = 3;
      break;
    case 72: a->number = ps.Signed(1); from = 2; break;
    case 75: a->number = ps.Signed(1); CopyPString(ps.String(2), a->table); from = 3; break;
    default: break;
  }
  ps.Names(from, kMaxArrayNames, &a->list);
  CatalogueIntoArrays(s, command, a);
  delete a;
}

void ExecuteInto(int16_t command, const Params& ps, intptr_t* result) {
  TextParam* text = ps.Text(1);
  if (TextHandleMissing(text)) {
    *result = -1;
    return;
  }
  const uint16_t limit = ps.Integer(2);
  const int32_t maxRows = (limit & 0x8000) ? 32767 : limit;
  auto* list = new ArrayBindingList;
  if (command == 4) ps.Names(3, kMaxArrayNames, list);
  else if (ps.Array(3)) NamesFromArray(ps.Array(3), list);
  if (Trace().calls && DebugWindowOpen()) {
    TraceLabelled(kLabelConnection, ps.Long(0));
    const int32_t size = text->text ? HandleByteSize(text->text) : 0;
    TraceCallText(kLabelSqlText, text->text ? *text->text : nullptr, text->length < size ? text->length : size);
    for (int32_t i = 0; i < list->count; ++i) TraceLabelledString(kLabelName, list->names[i]);
    if (limit == 0) TraceLabel(kLabelNoLimit, kFaceItalic, true);
    else TraceLabelled(kLabelLimit, maxRows);
  }
  *result = ExecuteIntoArrays(ps.Long(0), text->length, text->text, maxRows, list);
  delete list;
}

// The query description whose id is parameter `at`, in the state the
// command needs: 0 not open (1026 otherwise), 1 open (`wrong` otherwise), -1
// either. Null (reported) when the id is not registered or the state wrong.
QueryDescription* Query(const Params& ps, int32_t at, int16_t need, int16_t wrong = kErrQueryNotOpen) {
  int16_t state = -1;
  QueryDescriptionHead* head = LookupQuery(ps.Long(at), true, &state);
  if (Trace().calls && DebugWindowOpen()) {
    TraceLabel(kLabelQuery, kFaceItalic, false);
    TraceNumber(ps.Long(at), kFacePlain, false, false);
    TraceLabel(head == nullptr ? kLabelNotRegistered : state == 1 ? kLabelOpen : kLabelNotOpen, kFacePlain, true);
  }
  if (head == nullptr) return nullptr;
  if (need == 0 && state == 1) {
    ReportPluginError(kErrQueryOpen);
    return nullptr;
  }
  if (need == 1 && state != 1) {
    ReportPluginError(wrong);
    return nullptr;
  }
  return AsQuery(head);
}

// A text parameter as a PString (a file name), cut at 255.
void TextName(const TextParam* t, StringPtr out) {
  out[0] = 0;
  if (t == nullptr || t->text == nullptr || t->length <= 0) return;
  const int32_t n = t->length < HandleByteSize(t->text) ? t->length : HandleByteSize(t->text);
  BytesToPString(*t->text, uint8_t(n > 255 ? 255 : n), out);
}

// Commands 34, 36 to 39 and 69: the fetch type and count of each.
void Fetch(int16_t selector, const Params& ps, intptr_t* result) {
  QueryDescription* q = Query(ps, 0, 1);
  if (q == nullptr) return;
  uint16_t type = SQL_FETCH_NEXT;
  int32_t row = 0, count = 1;
  switch (selector) {
    case 34: type = SQL_FETCH_FIRST; break;
    case 36: type = kFetchPrior; break;
    case 37: type = kFetchLast; break;
    case 38:
      type = kFetchAbsolute;
      row = ps.Long(1);
      TraceCallNumber(30, row);
      break;
    case 39: count = ps.Signed(1); break;
    default: break;
  }
  *result = FetchQueryRows(q, type, row, count);
}

// Commands 22 to 34, 36 to 42 and 69.
void QueryCommand(int16_t selector, const Params& ps, intptr_t* result) {
  switch (selector) {
    case 22:
      *result = CreateQueryDescription(ps.String(0), ps.Integer(1) != 0, ps.Integer(2) != 0, ps.Integer(3) != 0);
      return;
    case 23:
      if (QueryDescription* q = Query(ps, 0, -1)) {
        ReleaseQuery(q);
        DisposeQuery(q);  // an open one is closed first
      }
      return;
    case 24:
      TraceCallString(23, ps.String(1));
      if (QueryDescription* q = Query(ps, 0, 0)) *result = AddQueryColumn(q, ps.String(2), ps.String(1));
      return;
    case 25: {
      Str255 name;
      TextName(ps.Text(0), name);
      if (name[0] == 0 && Trace().calls) DebugAppend(nullptr, 0, kFacePlain, true);
      else TraceCallString(37, name);
      *result = RegisterQueryDescription(ReadQueryDocument(name, nullptr, 1));
      return;
    }
    case 26: {
      Handle* blob = static_cast<Handle*>(ps.p[0]);
      *result = RegisterQueryDescription(ReadQueryDocument(nullptr, blob ? *blob : nullptr, 2));
      return;
    }
    case 27:
      if (QueryDescription* q = Query(ps, 0, -1)) {
        Str255 name;
        TextName(ps.Text(1), name);
        WriteQueryDocument(q, name, 1);
        *result = 0;
      }
      return;
    case 28:
      if (QueryDescription* q = Query(ps, 0, -1)) *result = reinterpret_cast<intptr_t>(WriteQueryDocument(q, nullptr, 2));
      return;
    case 29:
      if (OdbcConnection* c = Connection(ps))
        if (QueryDescription* q = Query(ps, 1, -1)) EditQueryClauses(c, q);
      return;
    case 30:
      if (QueryDescription* q = Query(ps, 0, 0)) {
        const TextParam* t = ps.Text(2);
        TraceCallNumber(35, ps.Signed(1));
        if (t && t->text && t->length > 0)
          TraceCallText(36, *t->text, t->length < HandleByteSize(t->text) ? t->length : HandleByteSize(t->text));
        SetQueryClause(q, ps.Signed(1), t ? t->length : int16_t(0), t ? t->text : nullptr);
      }
      return;
    case 31: {
      auto* out = reinterpret_cast<TextParam*>(*result == -1 ? 0 : *result);
      if (out == nullptr) return;
      out->length = 0;
      out->text = AllocHandle(0);
      if (QueryDescription* q = Query(ps, 0, -1)) {
        TraceCallNumber(35, ps.Signed(1));
        int16_t length = 0;
        Handle text = nullptr;
        if (GetQueryClause(q, ps.Signed(1), &length, &text) == 1) {
          if (out->text) FreeHandle(out->text);
          out->text = text;
          out->length = length;
        }
      }
      return;
    }
    case 32: {
      OdbcConnection* c = Connection(ps);
      if (c == nullptr) return;
      if (QueryDescription* q = Query(ps, 1, 0)) *result = OpenQuery(q, c);
      return;
    }
    case 33:
      if (QueryDescription* q = Query(ps, 0, 1, kErrCloseNotOpen)) CloseQuery(q);
      return;
    case 34: case 36: case 37: case 38: case 39: case 69: Fetch(selector, ps, result); return;
    case 40:
      if (QueryDescription* q = Query(ps, 0, 1)) *result = ExecuteQueryChange(q, kUpdateText);
      return;
    case 41:
      if (QueryDescription* q = Query(ps, 0, 1)) *result = ExecuteQueryChange(q, kInsertText);
      return;
    case 42:
      if (QueryDescription* q = Query(ps, 0, 1)) *result = ExecuteQueryChange(q, kDeleteText);
      return;
    default: return;
  }
}

// The commands whose result slot holds the address of the caller's string,
// text or handle buffer; every other result is a number.
bool ResultIsBuffer(int16_t selector) {
  switch (selector) {
    case 10: case 19: case 28: case 31: case 43: case 46: case 48: case 71: return true;
    default: return false;
  }
}

// The returned value of a command that stores one: the number, or the
// string its buffer received.
void TraceResult(int16_t selector, intptr_t result) {
  if (!DebugWindowOpen() || !Trace().results) return;
  if (!ResultIsBuffer(selector)) {
    if (result != -1) TraceResultNumber(int32_t(result));
    return;
  }
  if (result == 0 || result == -1) return;
  if (selector != 28 && selector != 31) TraceResultString(reinterpret_cast<ConstStringPtr>(result));
}

void Command(int16_t selector, const Params& ps, intptr_t* result) {
  switch (selector) {
    case 1: *result = LoginDialog(); return;
    case 2:  // the password is never traced
      TraceCallString(kLabelLogin, ps.String(0));
      TraceCallString(kLabelDataSource, ps.String(2));
      *result = Connect(ps.String(0), ps.String(1), ps.String(2));
      return;
    case 3:
      if (OdbcConnection* c = Connection(ps)) Disconnect(c);
      return;
    case 4:
    case 5: ExecuteInto(selector, ps, result); return;
    case 6:
      if (OdbcConnection* c = Connection(ps)) *result = ExportTableStructure(c, ps.Signed(1), uint16_t(ps.Long(2)));
      return;
    case 67:
      if (OdbcConnection* c = Connection(ps)) *result = ImportTableStructure(c, ps.String(1));
      return;
    case 7:
      if (OdbcConnection* c = Connection(ps)) *result = OpenStatement(c);
      return;
    case 8:
      if (OdbcStatement* s = Statement(ps)) FreeStatement(s, true);
      return;
    case 9:
      if (OdbcStatement* s = Statement(ps))
        if (!Succeeded(OdbcSetCursorName(s, ps.String(1)))) ReportStatementError(s);
      return;
    case 10: {
      StringPtr out = StringResult(result);
      OdbcStatement* s = Statement(ps);
      if (s == nullptr || out == nullptr) return;
      if (!Succeeded(OdbcGetCursorName(s, out))) {
        out[0] = 0;
        ReportStatementError(s);
      }
      return;
    }
    case 11: {
      TextParam* t = ps.Text(1);
      if (TextHandleMissing(t)) return;
      OdbcStatement* s = Statement(ps);
      TraceSqlText(t);
      if (s) *result = PrepareText(s, t->length, t->text);
      return;
    }
    case 12:
      if (OdbcStatement* s = Statement(ps)) *result = ExecuteStatement(s, nullptr, 0, 0);
      return;
    case 13: {
      TextParam* t = ps.Text(1);
      if (TextHandleMissing(t)) return;
      OdbcStatement* s = Statement(ps);
      TraceSqlText(t);
      if (s) *result = ExecuteStatement(s, t->text, t->length, 1);
      return;
    }
    case 14:
      if (OdbcStatement* s = Statement(ps)) *result = BindItem(s, kKindColumn, ps.Signed(1), ps.String(2), 0);
      return;
    case 15:
      if (OdbcStatement* s = Statement(ps)) {
        bool fetchFailed = false;
        const int16_t r = FetchRow(s, 0, &fetchFailed);
        if (fetchFailed) ReportStatementError(s);
        *result = r;
      }
      return;
    case 16:
      if (OdbcStatement* s = Statement(ps)) *result = Succeeded(OdbcMoreResults(s)) ? 1 : 0;
      return;
    case 17:
      if (OdbcStatement* s = Statement(ps)) {
        int16_t n = 0;
        if (!Succeeded(OdbcNumResultCols(s, &n))) {
          ReportStatementError(s);
          return;
        }
        *result = n;
      }
      return;
    case 18:
      if (OdbcStatement* s = Statement(ps)) {
        Str255 name = {0};
        int16_t type = 0, scale = 0, nullable = 0;
        uint64_t precision = 0;
        const int16_t rc = OdbcDescribeCol(s, ps.Integer(1), name, &type, &precision, &scale, &nullable);
        if (!Succeeded(rc)) {
          name[0] = 0;
          ReportStatementError(s);
        }
        if (ps.p[2]) CopyPString(name, ps.OutString(2));
        if (ps.p[3] && Succeeded(rc)) *static_cast<int16_t*>(ps.p[3]) = type;
        if (Succeeded(rc) && Trace().results) {
          TraceLabel(23, kFaceBoldItalic, false);
          TraceText(true, name + 1, name[0]);
          TraceLabel(24, kFaceBoldItalic, false);
          TraceNumber(type, kFacePlain, true, false);
        }
        *result = Succeeded(rc) ? 1 : -1;
      }
      return;
    case 19: {
      StringPtr out = StringResult(result);
      OdbcStatement* s = Statement(ps);
      if (s && out) ColumnAttribute(s, ps.Integer(1), ps.Integer(2), out);
      return;
    }
    case 20:
      if (OdbcStatement* s = Statement(ps)) *result = RowCount(s);
      return;
    case 21:
      if (OdbcConnection* c = Connection(ps)) *result = QueryBuilder(c, ps.String(1), ps.Signed(2));
      return;
    case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33:
    case 34: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 69:
      QueryCommand(selector, ps, result);
      return;
    case 35:
      if (OdbcConnection* c = Connection(ps)) CapabilityReport(c, ps.Signed(1));
      return;
    case 43: {
      StringPtr out = StringResult(result);
      OdbcConnection* c = Connection(ps);
      if (c == nullptr) return;
      const int16_t type = ps.Signed(1);
      if (ps.p[2]) {
        ps.OutString(2)[0] = 0;
        if (type >= 1 && type <= 114) GetListString(ps.OutString(2), kInfoNameList, type);
      }
      Str255 text = {0};
      GetInfo(c, type, text);
      if (out) CopyPString(text, out);
      return;
    }
    case 44:
      if (OdbcConnection* c = Connection(ps)) {
        Str255 name = {0};
        *result = FunctionSupported(c, ps.Signed(1), name);
        if (ps.p[2]) CopyPString(name, ps.OutString(2));
      }
      return;
    case 45:
    case 51: case 52: case 53: case 54: case 55: case 56: case 57:
    case 72: case 73: case 74: case 75: Catalogue(selector, ps, result); return;
    case 46: {
      StringPtr out = StringResult(result);
      OdbcConnection* c = Connection(ps);
      if (c && out) GetConnectOption(c, ps.Signed(1), out);
      return;
    }
    case 47:
      if (OdbcConnection* c = Connection(ps)) *result = SetConnectOption(c, ps.Signed(1), ps.String(2));
      return;
    case 48: {
      StringPtr out = StringResult(result);
      OdbcStatement* s = Statement(ps);
      if (s && out) GetStatementOption(s, ps.Signed(1), out);
      return;
    }
    case 49:
      if (OdbcStatement* s = Statement(ps)) *result = SetStatementOption(s, ps.Signed(1), ps.String(2));
      return;
    case 50: DataSourcesIntoArrays(ps.String(1), ps.String(2)); return;
    case 58:
      if (OdbcStatement* s = Statement(ps))
        if (!Succeeded(OdbcCancel(s))) ReportStatementError(s);
      return;
    case 59:
      if (OdbcConnection* c = Connection(ps)) Transact(c, ps.Integer(2));
      return;
    case 60: DebugWindowRequest(); return;
    case 61: DebugWindowClose(); return;
    case 62:
      if (Trace().calls) {
        const TextParam* t = ps.Text(0);
        const int32_t length = t && t->text && t->length > 0 ? t->length : 0;
        const int32_t size = length > 0 ? HandleByteSize(t->text) : 0;
        TraceLabel(kLabelMessage, kFaceItalic, length == 0);
        if (length > 0) TraceText(true, *t->text, length < size ? length : size);
      }
      return;
    case 63:
      SetErrorMethod(ps.String(0));
      if (ps.String(0)[0] != 0 && ErrorMethodNumber() != 0) TraceCallString(34, ps.String(0));
      return;
    case 64:
      if (OdbcStatement* s = Statement(ps))
        *result = BindItem(s, ps.Signed(3), ps.Signed(1), ps.String(2), ps.Signed(4));
      return;
    case 65:
      if (OdbcStatement* s = Statement(ps)) {
        int16_t type = 0, scale = 0, nullable = 0;
        uint64_t precision = 0;
        if (!Succeeded(OdbcDescribeParam(s, ps.Integer(1), &type, &precision, &scale, &nullable))) {
          ReportStatementError(s);
          return;
        }
        if (ps.p[2]) *static_cast<int16_t*>(ps.p[2]) = type;
        if (Trace().results) {
          TraceLabel(42, kFaceBoldItalic, false);
          TraceNumber(type, kFacePlain, true, false);
        }
        *result = 1;
      }
      return;
    case 66:
      if (OdbcStatement* s = Statement(ps)) {
        int16_t n = 0;
        if (!Succeeded(OdbcNumParams(s, &n))) {
          ReportStatementError(s);
          return;
        }
        *result = n;
      }
      return;
    case 68: *result = LoadDriverManager(false); return;
    case 70: SetDateOrder(ps.Signed(0), ps.String(1)); return;
    case 71: {
      StringPtr out = StringResult(result);
      Str255 order = {0};
      GetDateOrder(ps.Signed(0), order);
      if (out) CopyPString(order, out);
      return;
    }
    case 76: OdbcDrivers(ps.String(0), ps.String(1), ps.String(2)); return;
    case 77: {
      TextParam* t = ps.Text(1);
      if (t == nullptr || t->text == nullptr) {  // the driver's text goes into the handle
        ReportPluginError(kErrNoTextHandle);
        return;
      }
      if (OdbcConnection* c = Connection(ps))
        if (!Succeeded(OdbcNativeSql(c->hdbc, &t->length, t->text))) ReportConnectionError(c);
      return;
    }
    case 78:
      if (OdbcConnection* c = Connection(ps)) {
        Str255 name = {0};
        *result = CommandSupported(c, ps.Signed(1), name);
        if (ps.p[2]) CopyPString(name, ps.OutString(2));
      }
      return;
    default: return;  // the dialogs, query descriptions and the debug window are not here
  }
}

}  // namespace

void OdbcDispatch(int16_t selector, void* block, intptr_t* result) {
  intptr_t local = -1;
  if (result == nullptr) result = &local;
  if (selector == kPackInit || selector == kPackInitOther) {
    Initialise(block);
    return;
  }
  if (selector == kPackTeardown) {
    Teardown();
    return;
  }
  if (selector == kPackClientTable || selector == kPackClientEnd) return;
  const Params ps = selector > 0 ? ReadParams(block) : Params{};
  // A number result is -1 until the command says otherwise, whatever the
  // host preset.
  if (selector > 0 && !ResultIsBuffer(selector)) *result = -1;
  const bool free = selector == 63 || selector == 68;
  if (!free && !EnvironmentReady()) LoadDriverManager(true);
  if (!free && !EnvironmentReady()) return;
  if (selector <= 0) return;
  TraceCommandLine(selector);
  running = selector;
  Command(selector, ps, result);
  running = 0;
  TraceResult(selector, *result);
}

}  // namespace qzodbc
