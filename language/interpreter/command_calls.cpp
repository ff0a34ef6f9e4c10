#include "language/interpreter/command_calls.h"
#include "platform/base/install_slots.h"

#include <cstring>
#include <deque>
#include <vector>

#include "foundation/foundation.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

namespace {

PluginCommandCall gPluginCall = nullptr;

constexpr int16_t kEnd = -1;
constexpr int32_t kNodeSize = 12;
constexpr uint32_t kMaxCommands = 0x7FFF;
// The grammar form numbers nodes in a byte; the walk recurses once per node.
constexpr int32_t kMaxNodes = 254;

// Node types that the walk treats apart.
constexpr uint8_t kKindNumber = 1;
constexpr uint8_t kKindReal = 2;
constexpr uint8_t kKindTextOrAlpha = 3;
constexpr uint8_t kKindText = 4;
constexpr uint8_t kKindDate = 5;
constexpr uint8_t kKindBoolean = 6;
constexpr uint8_t kKindTime = 7;
constexpr uint8_t kKindPointer = 8;
constexpr uint8_t kKindAny = 9;
constexpr uint8_t kKindDefined = 10;
constexpr uint8_t kKindVariable = 11;
constexpr uint8_t kKindField = 12;
constexpr uint8_t kKindVariableOrField = 13;
constexpr uint8_t kKindFieldToo = 14;
constexpr uint8_t kKindTable = 15;
constexpr uint8_t kKindParameter = 16;
constexpr uint8_t kKindFieldRef = 17;
constexpr uint8_t kKindTargetOrParameter = 18;
constexpr uint8_t kKindVariableOrParameter = 19;
constexpr uint8_t kKindFirstKeyword = 20;
constexpr uint8_t kKindLastKeyword = 30;
constexpr uint8_t kKindFormula = 31;

// The letters of the syntax list, by type: the text of error 59.
constexpr uint8_t kKindLetters[kKindFormula + 1] = {
    'X', 'L', 'R', 'a', 'A', 'D', 'B', 'T', 'U', 'e', 'E', 'V', 'C', 'Y', 'F', 'f',
    '$', 'W', 'y', 'v', '*', '>', '<', 0xB3, 0xB2, '#', '&', '!', '=', 0xB1, 0xC7, 'Z'};
// The operator code each keyword is written with; -1 for those the language
// has no symbol for. The letter "!" stands for `|`, the "or" of query
// criteria, which the syntax list cannot write as a letter of its own.
constexpr int16_t kKeywordCodes[kKindLastKeyword - kKindFirstKeyword + 1] = {
    kOpMultiply, kOpGreater, kOpLess, kOpGreaterEqual, kOpLessEqual, kOpNotEqual,
    kOpAnd,      kOpOr,      kOpEqual, kOpRange,       -1};

struct Node {
  uint8_t type;
  int16_t alternative;
  uint8_t linkKind;
  int16_t successor;
  int16_t groupLink;
  std::vector<int16_t> skips;  // where the groups this node starts are left out
  std::vector<int16_t> loops;  // the groups that start again once this node matched
};

bool IsNode(int32_t n, int32_t count) { return n >= 1 && n <= count; }

void AddOnce(std::vector<int16_t>* list, int16_t n) {
  for (int16_t seen : *list)
    if (seen == n) return;
  list->push_back(n);
}

// The brace groups of a graph, from the nodes that close them. The compiler
// writes the way past a group on the group's first node only when no other
// group follows at the same level (it leaves it unset or names the later
// group's start), and when groups close together it keeps only the outermost
// start on the shared last node: the inner groups are those opened after that
// start and not closed yet. False when a group is never closed or closes
// before it opens.
bool FindGroups(std::vector<Node>* nodes) {
  const int32_t count = int32_t(nodes->size());
  struct Group {
    int16_t first;
    int16_t last;
  };
  std::vector<Group> groups;
  std::vector<int16_t> open;
  auto add = [&groups](int16_t first, int16_t last) {
    for (const Group& g : groups)
      if (g.first == first && g.last == last) return;
    groups.push_back(Group{first, last});
  };
  for (int16_t n = 1; n <= count; ++n) {
    const Node& node = (*nodes)[size_t(n - 1)];
    if (node.linkKind == 1) open.push_back(n);
    if (node.linkKind == 3) add(n, n);  // its link may hold an earlier group's exit
    // A group of one that ends the groups around it as well links back to
    // the outermost of them.
    const bool closesOuter = node.linkKind == 3 && node.groupLink >= 1 && node.groupLink < n;
    if (node.linkKind != 2 && !closesOuter) continue;
    if (node.groupLink > n) return false;
    while (!open.empty() && open.back() >= node.groupLink) {
      add(open.back(), n);
      open.pop_back();
    }
    add(node.groupLink, n);  // the first node need not follow the brace itself
  }
  if (!open.empty()) return false;
  for (const Group& g : groups) {
    // Left out, a group goes on after its last node; the groups around it
    // that end there too may start again.
    std::vector<int16_t>& skips = (*nodes)[size_t(g.first - 1)].skips;
    AddOnce(&skips, (*nodes)[size_t(g.last - 1)].successor);
    for (const Group& outer : groups)
      if (outer.last == g.last && outer.first < g.first) AddOnce(&skips, outer.first);
  }
  // A group starts again after its last node and after each alternative of
  // it: they stand in one place.
  for (int16_t n = 1; n <= count; ++n) {
    int16_t at = n;
    for (int32_t step = 0; at != kEnd && step < count; ++step) {
      for (const Group& g : groups)
        if (g.last == at && g.first <= n) AddOnce(&(*nodes)[size_t(n - 1)].loops, g.first);
      at = (*nodes)[size_t(at - 1)].alternative;
    }
  }
  return true;
}

// Command n's graph from the syntax resource; false when there is none or it
// does not hold together (every link must name a node of the graph).
bool LoadGraph(int16_t number, std::vector<Node>* nodes) {
  Handle h = FetchResource(FourCC("SYNT"), 0);
  if (h == nullptr || *h == nullptr) return false;
  const int64_t size = HandleByteSize(h);
  uint8_t* data = reinterpret_cast<uint8_t*>(*h);
  if (size < 4) return false;
  // Stored big-endian; a swap procedure may have turned it to machine order.
  // Only one reading of the count can be valid.
  auto fits = [size](uint32_t c) { return c >= 1 && c <= kMaxCommands && 4 + 4 * int64_t(c) <= size; };
  const bool big = fits(LoadBE32(data));
  if (!big && !fits(LoadLE32(data))) return false;
  auto u16 = [&](int64_t at) { return big ? LoadBE16(data + at) : LoadLE16(data + at); };
  auto u32 = [&](int64_t at) { return big ? LoadBE32(data + at) : LoadLE32(data + at); };
  const uint32_t count = u32(0);
  if (number < 1 || uint32_t(number) > count) return false;
  const int64_t offset = u32(4 + 4 * int64_t(number - 1));
  if (offset + 4 > size) return false;
  const int32_t nodeCount = u16(offset);
  if (nodeCount > kMaxNodes) return false;
  if (offset + 4 + int64_t(nodeCount) * kNodeSize > size) return false;
  const uint16_t uses = uint16_t(u16(offset + 2) + 1);
  if (big)
    StoreBE16(data + offset + 2, uses);
  else
    StoreLE16(data + offset + 2, uses);
  nodes->clear();
  for (int32_t i = 0; i < nodeCount; ++i) {
    const int64_t at = offset + 4 + int64_t(i) * kNodeSize;
    Node n{data[at], int16_t(u16(at + 2)), data[at + 5], int16_t(u16(at + 8)), int16_t(u16(at + 10)), {}, {}};
    bool linked = (n.alternative == kEnd || IsNode(n.alternative, nodeCount)) &&
                  (n.successor == kEnd || IsNode(n.successor, nodeCount));
    if (n.linkKind == 2) linked = linked && IsNode(n.groupLink, nodeCount);
    if (!linked || n.linkKind > 3) return false;
    nodes->push_back(n);
  }
  return FindGroups(nodes);
}

// The nodes that may take the next argument from entry point n, in the order
// they are tried: the node, its alternatives, and past a group left out.
void Candidates(const std::vector<Node>& graph, int16_t n, std::vector<int16_t>* out) {
  if (n == kEnd) return;
  for (int16_t seen : *out)
    if (seen == n) return;
  out->push_back(n);
  const Node& node = graph[size_t(n - 1)];
  if (node.alternative != kEnd) Candidates(graph, node.alternative, out);
  for (int16_t past : node.skips) Candidates(graph, past, out);
}

// Whether the list may end at entry point n. A formula node needs no
// argument: the ones passed on the way are noted, their entries are due.
bool MayEnd(const std::vector<Node>& graph, int16_t n, std::vector<bool>* seen,
            std::vector<int16_t>* formulas) {
  if (n == kEnd) return true;
  if ((*seen)[size_t(n)]) return false;
  (*seen)[size_t(n)] = true;
  const Node& node = graph[size_t(n - 1)];
  if (node.type == kKindFormula) {
    formulas->push_back(n);
    if (MayEnd(graph, node.successor, seen, formulas)) return true;
    formulas->pop_back();
  }
  for (int16_t past : node.skips)
    if (MayEnd(graph, past, seen, formulas)) return true;
  return node.alternative != kEnd && MayEnd(graph, node.alternative, seen, formulas);
}

// One argument of the call, looked at lazily in its three possible forms.
struct Argument {
  int32_t start = 0;
  int32_t end = 0;
  std::vector<Token> tokens;
  std::vector<int32_t> offsets;  // of each token
  bool evaluated = false;
  bool valueTaken = false;
  TaggedValue value{};
  bool targetLooked = false;
  NamedTarget target;
};

// A parameter the call made; the list points into it.
struct Entry {
  TaggedValue value;
  Token token;
  Handle stream;
  int32_t position;
  bool ownsValue;
};

enum class Take { kNo, kYes, kFailed };

class CommandCall {
 public:
  CommandCall(TokenStream block, int32_t start, int32_t end) : block_(block), start_(start), end_(end) {}
  ~CommandCall() {
    for (Argument& a : arguments_)
      if (a.evaluated && !a.valueTaken) ClearValue(&a.value);
    for (Entry& e : entries_)
      if (e.ownsValue) ClearValue(&e.value);
  }

  int16_t Run(TaggedValue* result) {
    if (result != nullptr) MakeUndefinedValue(result);
    if (LastRuntimeError) return LastRuntimeError;
    int32_t at = start_;
    Token command;
    ReadToken(block_, &command, &at);
    const int16_t number = TokenNumber(command);
    std::vector<Node> graph;
    if (number == INT16_MIN || number == 0 || !LoadGraph(number < 0 ? int16_t(-number) : number, &graph))
      return ReportInRunningMethod(kErrCommandNotAvailable);
    if (!SplitArguments(at)) return ReportInRunningMethod(kErrSyntax);
    if (!Walk(graph)) return LastRuntimeError;

    TaggedValue scratch;
    MakeUndefinedValue(&scratch);
    CurrentCommandNumber = number;
    CurrentCommandResult = result != nullptr ? result : &scratch;
    DispatchBuiltInCommand(list_.data(), int16_t(list_.size()));
    ClearValue(&scratch);
    return LastRuntimeError;
  }

 private:
  // The arguments between the parentheses after the command token; false
  // when the list is not closed or tokens follow it.
  bool SplitArguments(int32_t at) {
    int32_t after = at;
    Token t;
    ReadToken(block_, &t, &after);
    if (at >= end_ || t.kind != kTokenOpenParen) {
      closing_ = at;
      return at >= end_;
    }
    at = after;
    int32_t probe = at;
    ReadToken(block_, &t, &probe);
    if (t.kind == kTokenCloseParen) {
      closing_ = at;
      return probe >= end_;
    }
    for (;;) {
      Argument a;
      a.start = at;
      a.end = ExpressionEnd(block_, at, end_);
      for (int32_t p = a.start; p < a.end;) {
        a.offsets.push_back(p);
        ReadToken(block_, &t, &p);
        a.tokens.push_back(t);
      }
      arguments_.push_back(std::move(a));
      if (arguments_.size() > size_t(INT16_MAX / 3)) return false;
      int32_t next = arguments_.back().end;
      if (next >= end_) return false;
      ReadToken(block_, &t, &next);
      if (t.kind == kTokenSeparator) {
        at = next;
        continue;
      }
      if (t.kind != kTokenCloseParen) return false;
      closing_ = arguments_.back().end;
      return next >= end_;
    }
  }

  // Matches every argument along the graph and builds the entries; false
  // after a reported error.
  bool Walk(const std::vector<Node>& graph) {
    std::vector<int16_t> entryPoints = {graph.empty() ? kEnd : int16_t(1)};
    for (Argument& argument : arguments_) {
      std::vector<int16_t> candidates;
      for (int16_t n : entryPoints) Candidates(graph, n, &candidates);
      if (candidates.empty()) return Fail(kErrTooManyParameters);
      int16_t taken = 0;
      for (int16_t n : candidates) {
        Take take = TakeArgument(graph[size_t(n - 1)].type, &argument);
        if (take == Take::kFailed) return false;
        if (take == Take::kYes) {
          taken = n;
          break;
        }
      }
      if (taken == 0) return FailKinds(graph, candidates);
      const Node& node = graph[size_t(taken - 1)];
      entryPoints.assign(1, node.successor);
      for (int16_t start : node.loops) AddOnce(&entryPoints, start);
    }
    std::vector<int16_t> formulas;
    for (int16_t n : entryPoints) {
      std::vector<bool> seen(graph.size() + 1, false);
      formulas.clear();
      if (MayEnd(graph, n, &seen, &formulas)) {
        for (size_t i = 0; i < formulas.size(); ++i) AddFormula(closing_);
        return true;
      }
    }
    return Fail(kErrParametersMissing);
  }

  static bool Fail(int16_t code) {
    ReportInRunningMethod(code);
    return false;
  }

  static bool FailKinds(const std::vector<Node>& graph, const std::vector<int16_t>& candidates) {
    std::vector<uint8_t> letters;
    for (int16_t n : candidates) {
      uint8_t type = graph[size_t(n - 1)].type;
      uint8_t letter = type <= kKindFormula ? kKindLetters[type] : '?';
      bool listed = false;
      for (uint8_t l : letters) listed = listed || l == letter;
      if (!listed) letters.push_back(letter);
    }
    ReportRuntimeError(kErrParameterKind, 0, ExecutionContext ? ExecutionContext->method : nullptr, -1,
                       letters.data(), int32_t(letters.size()));
    return false;
  }

  Entry& NewEntry() {
    entries_.push_back(Entry{});
    return entries_.back();
  }
  void AddToken(const Token& token) {
    Entry& e = NewEntry();
    e.token = token;
    e.token.second = 1;
    list_.push_back(&e.token);
  }
  void AddFormula(int32_t position) {
    Entry& table = NewEntry();
    InitToken(&table.token, kTokenField);
    SetTokenFieldRef(&table.token, 0, lastTable_, 0, nullptr);
    table.token.second = 1;
    list_.push_back(&table.token);
    Entry& stream = NewEntry();
    stream.stream = block_;
    list_.push_back(&stream.stream);
    Entry& where = NewEntry();
    where.position = position;
    list_.push_back(&where.position);
  }

  Take TakeArgument(uint8_t type, Argument* a) {
    if (type == kKindFormula) {
      AddFormula(a->start);
      return Take::kYes;
    }
    // A statement goes only where a formula may: it has no value of its own.
    if (a->tokens.empty() || HoldsAssignment(*a)) return Take::kNo;
    if (type >= kKindFirstKeyword && type <= kKindLastKeyword) {
      int16_t code = kKeywordCodes[type - kKindFirstKeyword];
      const Token& t = a->tokens[0];
      if (a->tokens.size() != 1 || t.kind != kTokenOperator || code < 0 || TokenCode(t) != code)
        return Take::kNo;
      AddToken(t);
      return Take::kYes;
    }
    if (type >= kKindNumber && type <= kKindDefined) return TakeValue(type, a);
    if (type >= kKindVariable && type <= kKindVariableOrParameter) return TakeTarget(type, a);
    return Take::kNo;
  }

  static bool HoldsAssignment(const Argument& a) {
    for (const Token& t : a.tokens)
      if (t.kind == kTokenAssign) return true;
    return false;
  }

  static bool IsLoneOperator(const Argument& a) {
    return a.tokens.size() == 1 && a.tokens[0].kind == kTokenOperator;
  }

  static bool Accepts(uint8_t type, uint8_t tag) {
    switch (type) {
      case kKindNumber:
      case kKindReal:
        return tag == kTagReal || tag == kTagRealAlt || tag == kTagLongint || tag == kTagEightByte ||
               tag == kTagInteger || tag == kTagTime;
      case kKindTextOrAlpha:
      case kKindText: return tag == kTagText || tag == kTagAlpha || tag == kTagFixedString;
      case kKindDate: return tag == kTagDate;
      case kKindBoolean: return tag == kTagBoolean;
      case kKindTime: return tag == kTagTime;
      case kKindPointer: return tag == kTagPointer;
      case kKindAny: return true;
      case kKindDefined: return tag != kTagUndefined;
      default: return false;
    }
  }

  static double RealOf(const TaggedValue* v) {
    switch (v->tag) {
      case kTagLongint: return ValueLongint(v);
      case kTagTime: return ValueTime(v);
      case kTagInteger: return ValueInteger(v);
      case kTagEightByte:
        return double((int64_t(ValueEightByteHigh(v)) << 32) | uint32_t(ValueEightByteLow(v)));
      default: return ValueReal(v);
    }
  }

  // Turns an accepted value into the kind the command reads.
  static void Coerce(uint8_t type, TaggedValue* v) {
    if (type == kKindNumber) {
      if (v->tag == kTagInteger) MakeLongintValue(v, ValueInteger(v));
      if (v->tag == kTagTime || v->tag == kTagRealAlt) MakeRealValue(v, RealOf(v));
    } else if (type == kKindReal) {
      MakeRealValue(v, RealOf(v));
    } else if (type == kKindText && v->tag != kTagText) {
      Str255 text;
      GetValueString(v, text);
      MakeUndefinedValue(v);  // alpha and fixed strings own no handle
      SetValueText(v, text);
    }
  }

  Take TakeValue(uint8_t type, Argument* a) {
    if (a->valueTaken || IsLoneOperator(*a)) return Take::kNo;
    if (!a->evaluated) {
      a->evaluated = true;
      EvaluateExpression(block_, a->start, a->end, &a->value);
      if (LastRuntimeError) return Take::kFailed;
    }
    if (!Accepts(type, a->value.tag)) return Take::kNo;
    Entry& e = NewEntry();
    e.value = a->value;
    e.ownsValue = true;
    a->valueTaken = true;
    Coerce(type, &e.value);
    list_.push_back(&e.value);
    return Take::kYes;
  }

  // Whether the tokens can name a variable, field, table or method parameter:
  // a name, then only element braces and "->".
  static bool TargetShaped(const Argument& a) {
    uint8_t first = a.tokens[0].kind;
    if (first != kTokenVariable && first != kTokenLocal && first != kTokenInterprocess &&
        first != kTokenParameter && first != kTokenField)
      return false;
    int32_t depth = 0;
    for (size_t i = 1; i < a.tokens.size(); ++i) {
      uint8_t k = a.tokens[i].kind;
      if (k == kTokenOpenBrace) ++depth;
      if (depth == 0 && k != kTokenPointer && k != kTokenCloseBrace) return false;
      if (k == kTokenCloseBrace && --depth < 0) return false;
    }
    return depth == 0;
  }

  // "${expr}" alone: one brace group from the second token to the last.
  static bool IndirectShaped(const Argument& a) {
    const std::vector<Token>& t = a.tokens;
    if (t[0].kind != kTokenParameter || TokenNumber(t[0]) >= 0 || t.size() < 3 ||
        t[1].kind != kTokenOpenBrace)
      return false;
    int32_t depth = 0;
    for (size_t i = 1; i < t.size(); ++i) {
      uint8_t k = t[i].kind;
      if (k == kTokenOpenBrace || k == kTokenOpenParen || k == kTokenOpenDouble) ++depth;
      if (k == kTokenCloseBrace || k == kTokenCloseParen || k == kTokenCloseDouble) --depth;
      if (depth == 0) return i + 1 == t.size();
    }
    return false;
  }

  // The index must be a number; the token keeps it negated. False after a
  // reported error.
  bool IndirectParameter(Argument* a) {
    TaggedValue index;
    if (EvaluateExpression(block_, a->offsets[2], a->offsets.back(), &index) != 0) return false;
    bool number = index.tag == kTagReal || index.tag == kTagLongint || index.tag == kTagInteger;
    int32_t n = index.tag == kTagInteger ? ValueInteger(&index) : ValueToLongint(&index);
    ClearValue(&index);
    if (!number) return Fail(kErrIndirectParameterIndex);
    if (n < 0 || n > INT16_MAX) return Fail(kErrBadElement);
    a->target.kind = NamedTarget::kParameter;
    a->target.parameter = int16_t(-n);
    return true;
  }

  // Resolves the argument as a target once; false after a reported error.
  bool LookAtTarget(Argument* a) {
    if (a->targetLooked) return true;
    a->targetLooked = true;
    if (!TargetShaped(*a)) return true;
    if (IndirectShaped(*a)) return IndirectParameter(a) || LastRuntimeError == 0;
    ResolveTarget(block_, a->start, a->end, &a->target);
    return LastRuntimeError == 0;
  }

  Take TakeTarget(uint8_t type, Argument* a) {
    if (a->tokens.empty() || IsLoneOperator(*a)) return Take::kNo;
    if (!LookAtTarget(a)) return Take::kFailed;
    const NamedTarget& t = a->target;
    if (t.character != 0) return Take::kNo;
    const bool variable = type == kKindVariable || type == kKindVariableOrField ||
                          type == kKindTargetOrParameter || type == kKindVariableOrParameter;
    const bool field = type == kKindField || type == kKindFieldToo || type == kKindFieldRef ||
                       type == kKindVariableOrField || type == kKindTargetOrParameter;
    const bool parameter = type == kKindParameter || type == kKindTargetOrParameter ||
                           type == kKindVariableOrParameter;
    Token token;
    switch (t.kind) {
      case NamedTarget::kVariable:
        if (!variable || t.indexCount > 1) return Take::kNo;
        InitToken(&token, kTokenVariable);
        std::memcpy(token.body, t.variable.body, kVariableRefBodySize);
        SetTokenElementIndex(&token, t.variable.element);
        SetTokenScope(&token, uint8_t(t.variable.scope));
        break;
      case NamedTarget::kParameter:
        if (!parameter || t.indexCount > 0) return Take::kNo;
        if (type != kKindParameter && CompiledModeRunning()) {
          Fail(kErrCompiledParameter);
          return Take::kFailed;
        }
        InitToken(&token, kTokenParameter);
        SetTokenNumber(&token, t.parameter);
        break;
      case NamedTarget::kField: {
        const bool table = TokenField(t.field) == 0;
        if (t.indexCount > 0 || (table ? type != kKindTable : !field)) return Take::kNo;
        token = t.field;
        if (table) lastTable_ = TokenTable(token);
        break;
      }
      default:
        return Take::kNo;
    }
    AddToken(token);
    return Take::kYes;
  }

  TokenStream block_;
  int32_t start_;
  int32_t end_;
  int32_t closing_ = 0;  // where a formula left out would have started
  uint16_t lastTable_ = 0;
  std::vector<Argument> arguments_;
  std::deque<Entry> entries_;
  std::vector<void*> list_;
};

}  // namespace

int16_t CallBuiltInCommand(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
  if (end < 0 || end > BlockEnd(block)) end = BlockEnd(block);
  CommandCall call(block, start, end);
  return call.Run(result);
}

static InstallSlot pluginCommandCallSlot("InstallPluginCommandCall", SlotNeed::kRequired);
void InstallPluginCommandCall(PluginCommandCall call) {
  pluginCommandCallSlot.Fill(call != nullptr);
  gPluginCall = call;
}

OSErr CallCommandTokens(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
  int32_t at = start;
  Token t;
  ReadToken(block, &t, &at);
  if (t.kind == kTokenCommand) return CallBuiltInCommand(block, start, end, result);
  if (t.kind != kTokenPluginCommand) return ReportInRunningMethod(kErrSyntax);
  if (gPluginCall != nullptr) return gPluginCall(block, start, end, result);
  if (result != nullptr) MakeUndefinedValue(result);
  return ReportInRunningMethod(kErrPluginCommandNotFound);
}
