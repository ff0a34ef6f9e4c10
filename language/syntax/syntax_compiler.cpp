/*
 * Compiles command syntax texts into two binary parameter graphs. CompileSyntaxList cuts the list
 * into lines and sends each line's two texts through Builder, a recursive pass that adds one node
 * per parameter and fills in the links as the recursion returns. A grammar text first loses its
 * result prefix in GrammarResult, and its finished graph is then searched for X nodes to set the
 * skippable bits. The encoders append each graph to the growing outputs, and SyntaxResourceSource
 * prints finished bytes as resource text. Node numbers start at 1, so link n means nodes[n - 1].
 */
#include "language/syntax/syntax_compiler.h"

#include <cstdio>

namespace {

// Levels 1 to 10 are brackets and level 0 is the text outside them, hence arrays of kMaxLevel + 1.
constexpr int kMaxLevel = 10;
constexpr int kGramMaxNode = 254;  // node numbers are bytes there; 255 = none
constexpr uint16_t kGramAny = 34;  // the letter X

// A letter has separate codes in the two outputs: 'a' is 3 in 'SYNT' and 14 in 'GRAM'. Case
// matters.
struct Letter {
  uint8_t ch;
  int16_t synt;  // -1: none (the "other character" rule)
  uint16_t gram;
};
constexpr Letter kLetters[] = {
    {'X', 0, 34},   {'L', 1, 6},    {'l', 1, 4},    {'R', 2, 3},    {'a', 3, 14},
    {'A', 4, 11},   {'D', 5, 15},   {'B', 6, 10},   {'T', 7, 8},    {'U', 8, 17},
    {'e', 9, 36},   {'E', 10, 36},  {'V', 11, 37},  {'C', 12, 21},  {'Y', 13, 38},
    {'F', 14, 23},  {'f', 15, 23},  {'$', 16, 37},  {'W', 17, 32},  {'y', 18, 38},
    {'v', 19, 37},  {'*', 20, 39},  {'>', 21, 40},  {'<', 22, 41},  {0xB3, 23, 42},
    {0xB2, 24, 43}, {'#', 25, 44},  {'&', 26, 45},  {'!', 27, 46},  {'=', 28, 47},
    {0xB1, 29, 48}, {0xC7, 30, 49}, {'Z', 31, 50},  {'S', -1, 14},  {'u', -1, 33}};

const Letter* FindLetter(uint8_t ch) {
  for (const Letter& l : kLetters)
    if (l.ch == ch) return &l;
  return nullptr;
}

// One run of the recursive graph builder over one syntax text.
class Builder {
 public:
  // Both text and nodes are held by reference and must outlive Run. nodes must come in empty,
  // since node numbers are taken from its size.
  Builder(const std::string& text, bool grammar, std::vector<SyntaxNode>* nodes)
      : text_(text), grammar_(grammar), nodes_(*nodes) {
    savedFirst_[0] = true;
  }

  // An empty text succeeds with no nodes. On failure nodes keeps what was built so far.
  bool Run(std::string* error) {
    int16_t result = kNoNode;
    Build(&result, true, 0);
    if (error_.empty() && q_ != 0) error_ = "a bracket is not closed";
    if (error_.empty() && Peek() != 0) error_ = "unexpected character after the syntax";
    if (error_.empty() && grammar_ && nodes_.size() > size_t(kGramMaxNode))
      error_ = "too many parameters";
    if (!error_.empty() && error) *error = error_;
    return error_.empty();
  }

 private:
  // The next character that is not a blank (0 at the end), taken or not.
  uint8_t Peek() {
    while (at_ < text_.size() && uint8_t(text_[at_]) <= 32) ++at_;
    return at_ < text_.size() ? uint8_t(text_[at_]) : 0;
  }
  uint8_t Take() {
    uint8_t ch = Peek();
    if (ch) ++at_;
    return ch;
  }
  // The reference dies with the next push_back, so code that recurses looks its node up again
  // afterwards.
  SyntaxNode& Node(int32_t n) { return nodes_[size_t(n - 1)]; }
  bool Failed() const { return !error_.empty(); }
  void Fail(const char* message) {
    if (error_.empty()) error_ = message;
  }

  // Reads to the end of the text, not just one item: each item recurses for what follows it.
  // *result receives the node where a path goes on after the item; callers preset it to kNoNode.
  // first tells that the item can begin the current group, and opensBrace is 1 straight after "{".
  void Build(int16_t* result, bool first, uint8_t opensBrace) {
    if (Failed()) return;
    const int32_t c = int32_t(nodes_.size());
    // The number the next new node will get.
    const int16_t e = int16_t(c + 1);
    const uint8_t ch = Take();
    if (ch == 0) return;
    if (ch == '(' || ch == '{') {
      if (q_ == kMaxLevel) return Fail("more than 10 nested brackets");
      savedFirst_[q_] = first;
      ++q_;
      savedFirst_[q_] = true;
      opener_[q_] = ch;
      if (ch == '{') start_[q_] = e;
      closed_[q_] = false;
      int16_t ignored = kNoNode;
      Build(&ignored, true, ch == '{' ? 1 : 0);
      // The call above has already read past the closing bracket. Close lowered q_ for the text
      // behind it and raised it again, so end_[q_] belongs to this group.
      if (!closed_[q_]) return Fail("a bracket is not closed");
      *result = end_[q_];
      --q_;
      return;
    }
    if (ch == ')' || ch == '}') return Close(result, first, ch, c, e);
    Parameter(result, first, opensBrace, ch, c);
  }

  void Parameter(int16_t* result, bool first, uint8_t opensBrace, uint8_t ch, int32_t c) {
    SyntaxNode node;
    const Letter* letter = FindLetter(ch);
    // A character without a 'SYNT' code is still taken as a parameter, of type 1 straight after
    // "{" and 0 elsewhere.
    node.type = letter && letter->synt >= 0 ? uint8_t(letter->synt) : (opensBrace ? 1 : 0);
    node.gramCode = letter ? letter->gram : 0;
    if (Peek() == '\'') Take(), node.apostrophe = 1;
    // The marks are read in this order only; 0xA1 before the apostrophe fails in the switch below.
    if (Peek() == 0xA1) Take(), node.secondFlag = 0;
    node.linkKind = opensBrace;
    nodes_.push_back(node);
    const int16_t f = int16_t(c + 1);
    int16_t v = kNoNode;
    switch (Peek()) {
      case 0:
        *result = kNoNode;
        return;
      case ')':
      case '}':
        Build(&v, first, 0);
        Node(f).successor = v;
        // The Build above has filled in exit_[q_], and only a parameter that can begin the group
        // takes it. In "(L;R)|T" L gets successor 2 and alternative 3, while R gets neither.
        Node(f).alternative = q_ > 0 && first ? exit_[q_] : kNoNode;
        *result = v;
        return;
      case ';':
        Take();
        Build(&v, false, 0);
        Node(f).successor = int16_t(f + 1);
        Node(f).alternative = q_ > 0 && first ? exit_[q_] : kNoNode;
        *result = int16_t(f + 1);
        return;
      case '|':
        Take();
        Build(&v, first, 0);
        Node(f).successor = v;
        // In "L|R;T" building R returns 3, so L gets successor 3, the same as R, and alternative
        // 2.
        Node(f).alternative = int16_t(f + 1);
        *result = v;
        return;
      default:
        return Fail("unexpected character after a parameter");
    }
  }

  // c is the last node so far. The text behind the bracket is built at the outer level, then q_ is
  // restored so that exit_ and end_ are written for the group being closed.
  void Close(int16_t* result, bool first, uint8_t ch, int32_t c, int16_t e) {
    const bool brace = ch == '}';
    if (q_ == 0 || opener_[q_] != (brace ? '{' : '(')) return Fail("a bracket does not match");
    // Node(c) is indexed below, and there is no node 0.
    if (c == 0) return Fail("an empty group");
    closed_[q_] = true;
    const int16_t start = start_[q_];  // a group that follows at this level takes start_[q_]
    if (brace) {
      Node(c).groupLink = uint16_t(start_[q_]);
      if (start_[q_] >= 1 && start_[q_] <= c) Node(start_[q_]).opensClosedGroup = true;
    }
    int16_t v = kNoNode;
    switch (Peek()) {
      case 0:
        exit_[q_] = kNoNode;
        *result = kNoNode;
        break;
      case ')':
      case '}':
        // The outer bracket was only peeked at; Build takes it and closes the outer group first.
        --q_;
        Build(&v, first, 0);
        ++q_;
        *result = v;
        // Whatever can replace the outer group can replace this one too.
        exit_[q_] = exit_[q_ - 1];
        break;
      case ';':
        Take();
        --q_;
        Build(&v, false, 0);
        ++q_;
        *result = e;
        exit_[q_] = kNoNode;
        break;
      case '|':
        Take();
        --q_;
        // q_ is already the outer level: the alternative stands where the group stood, so it takes
        // the flag saved when the group was opened.
        Build(&v, savedFirst_[q_], 0);
        ++q_;
        *result = v;
        exit_[q_] = e;
        break;
      default:
        return Fail("unexpected character after a closing bracket");
    }
    if (Failed()) return;
    end_[q_] = *result;
    Node(c).successor = *result;
    if (!brace) return;
    // A group of one is told by its start, not by the node's kind: when
    // groups close together the outer closes are done first and have
    // already changed that kind. The shared last node then keeps kind 3
    // and the outermost start as its link.
    if (start == c) {
      Node(c).linkKind = 3;
    } else {
      // In "{L;R};T" node 1 has kind 1 and links to 3, past the group, while node 2 has kind 2 and
      // links back to 1.
      if (Node(c).linkKind != 3) Node(c).linkKind = 2;
      if (start_[q_] >= 1 && start_[q_] <= c) Node(start_[q_]).groupLink = uint16_t(*result);
    }
  }

  const std::string& text_;
  bool grammar_;
  std::vector<SyntaxNode>& nodes_;
  size_t at_ = 0;
  int q_ = 0;
  // The alternative given to parameters that can begin the group of that level.
  int16_t exit_[kMaxLevel + 1] = {};
  // Number of the first node after "{"; "(" does not set it.
  int16_t start_[kMaxLevel + 1] = {};
  int16_t end_[kMaxLevel + 1] = {};
  bool savedFirst_[kMaxLevel + 1] = {};
  uint8_t opener_[kMaxLevel + 1] = {};
  bool closed_[kMaxLevel + 1] = {};
  std::string error_;
};

// Whether a path from node n (over successors, alternatives and group links,
// the node itself not counted) reaches a node of code X.
bool ReachesAny(const std::vector<SyntaxNode>& nodes, int32_t n) {
  // Group links can lead backwards, so without these marks the search might not end. Node n starts
  // unmarked and counts if a link returns to it.
  std::vector<bool> seen(nodes.size() + 1, false);
  std::vector<int32_t> todo;
  auto push = [&](int32_t m) {
    // Also drops missing links: kNoNode is -1, and stored as a group link it reads 65535.
    if (m >= 1 && m <= int32_t(nodes.size()) && !seen[size_t(m)]) {
      seen[size_t(m)] = true;
      todo.push_back(m);
    }
  };
  const SyntaxNode& from = nodes[size_t(n - 1)];
  push(from.successor);
  push(from.alternative);
  if (from.groupLink != kNoGroupLink) push(from.groupLink);
  while (!todo.empty()) {
    const SyntaxNode& node = nodes[size_t(todo.back() - 1)];
    todo.pop_back();
    if (node.gramCode == kGramAny) return true;
    push(node.successor);
    push(node.alternative);
    if (node.groupLink != kNoGroupLink) push(node.groupLink);
  }
  return false;
}

void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, uint16_t(v >> 16));
  Put16(out, uint16_t(v));
}
// Overwrites four bytes that must already exist.
void Set32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
uint8_t GramLink(int16_t n) { return n < 0 ? 255 : uint8_t(n); }

// A 4-byte header and 12 bytes per node: 3 nodes take 40 bytes.
void EncodeSyntaxGraph(const std::vector<SyntaxNode>& nodes, std::vector<uint8_t>* out) {
  Put16(out, uint16_t(nodes.size()));
  Put16(out, 0);  // use counter, counted in memory only
  for (const SyntaxNode& n : nodes) {
    out->push_back(n.type);
    out->push_back(0);
    Put16(out, uint16_t(n.alternative));
    out->push_back(n.apostrophe);
    out->push_back(n.linkKind);
    out->push_back(n.secondFlag);
    out->push_back(0);
    Put16(out, uint16_t(n.successor));
    Put16(out, n.groupLink);
  }
}

// A 6-byte header and 8 bytes per node. No offsets are stored for these blocks, so a given one is
// found by stepping over those before it.
void EncodeGrammarGraph(const GrammarGraph& g, std::vector<uint8_t>* out) {
  Put16(out, uint16_t(g.nodes.size()));
  Put16(out, g.resultCode);
  Put16(out, g.length);
  for (const SyntaxNode& n : g.nodes) {
    Put16(out, n.gramCode);
    out->push_back(GramLink(n.alternative));
    out->push_back(GramLink(n.successor));
    Put16(out, n.groupLink);
    // linkKind is at most 3 and fits bits 6 and 7. Node 1 of "{L;R};T" gives 2 + 4 + 8 + 64 = 78.
    out->push_back(uint8_t(n.apostrophe | (n.secondFlag << 1) | (n.skippable << 2) |
                           (n.opensClosedGroup << 3) | (n.linkKind << 6)));
    out->push_back(0);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result prefix of a grammar text ("L<", a letter and "<", "a", one or
// two digits and "<"): sets the code and length and answers where the graph
// starts.
size_t GrammarResult(const std::string& text, GrammarGraph* g) {
  size_t i = 0;
  while (i < text.size() && uint8_t(text[i]) <= 32) ++i;
  if (i >= text.size()) return i;
  const uint8_t letter = uint8_t(text[i]);
  size_t j = i + 1;
  // "a80<" gives code 13 with length 80, while "a<" falls through to the letter's own code 14.
  if (letter == 'a' && j < text.size() && IsDigit(text[j])) {
    size_t k = j;
    uint16_t length = 0;
    while (k < text.size() && k < j + 2 && IsDigit(text[k])) length = uint16_t(length * 10 + (text[k++] - '0'));
    if (k < text.size() && text[k] == '<') {
      g->resultCode = 13;
      g->length = length;
      return k + 1;
    }
  }
  if (j < text.size() && text[j] == '<') {
    const Letter* l = FindLetter(letter);
    // As a result L is 4, not its parameter code 6.
    if (letter == 'L') g->resultCode = 4;
    else if (l) g->resultCode = l->gram;
    else return i;
    return j + 1;
  }
  // Nothing is consumed and the default result code stays. A prefix that does not read, such as
  // "a123<", also ends here, and Builder then fails on it.
  return i;
}

}  // namespace

bool BuildSyntaxGraph(const std::string& syntax, bool grammar, std::vector<SyntaxNode>* nodes,
                      std::string* error) {
  nodes->clear();
  return Builder(syntax, grammar, nodes).Run(error);
}

bool BuildGrammarGraph(const std::string& text, GrammarGraph* graph, std::string* error) {
  *graph = GrammarGraph();
  size_t from = GrammarResult(text, graph);
  if (!BuildSyntaxGraph(text.substr(from), true, &graph->nodes, error)) return false;
  const int32_t count = int32_t(graph->nodes.size());
  // In "L;X;R" L can reach X and is not skippable, but X itself is. The loop stops before the last
  // node, which keeps false.
  for (int32_t n = 1; n < count; ++n) graph->nodes[size_t(n - 1)].skippable = !ReachesAny(graph->nodes, n);
  return true;
}

bool CompileSyntaxList(const std::string& text, std::vector<uint8_t>* synt,
                       std::vector<uint8_t>* gram, std::string* error) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // Empty lines are kept, because a line's position is its command number.
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A text that ends with a line break adds no further empty line.
  if (!line.empty()) lines.push_back(line);
  // Tested before the outputs are cleared, so this error leaves them as they were.
  if (lines.size() > 0x7FFF) {
    if (error) *error = "too many lines";
    return false;
  }
  synt->clear();
  gram->clear();
  Put32(synt, uint32_t(lines.size()));
  // Makes room for the offset table behind the count; with two lines the first graph starts at
  // byte 12.
  synt->resize(4 + 4 * lines.size());
  Put16(gram, 0);
  Put16(gram, uint16_t(lines.size()));
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string l = lines[n];
    // Cut off first, so that colons inside a comment do not count.
    size_t comment = l.find("//");
    if (comment != std::string::npos) l.resize(comment);
    size_t colon = l.find(':');
    std::string syntax, grammar;
    // A line without a colon gives two graphs with no nodes and still takes its number. With a
    // single colon both outputs read the same text.
    if (colon != std::string::npos) {
      size_t next = l.find(':', colon + 1);
      syntax = l.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
      grammar = l.substr(l.rfind(':') + 1);
    }
    std::vector<SyntaxNode> nodes;
    GrammarGraph g;
    std::string why;
    if (!BuildSyntaxGraph(syntax, false, &nodes, &why) || !BuildGrammarGraph(grammar, &g, &why)) {
      // The outputs already hold the lines before this one, so they are not usable after an error.
      if (error) *error = "line " + std::to_string(n + 1) + ": " + why;
      return false;
    }
    Set32(synt, 4 + 4 * n, uint32_t(synt->size()));
    EncodeSyntaxGraph(nodes, synt);
    EncodeGrammarGraph(g, gram);
  }
  return true;
}

std::string SyntaxResourceSource(const std::vector<uint8_t>& synt,
                                 const std::vector<uint8_t>& gram) {
  std::string out = "# Generated by syntcomp from the list of command syntaxes.\n";
  auto resource = [&out](const char* head, const std::vector<uint8_t>& bytes) {
    out += head;
    for (size_t i = 0; i < bytes.size(); ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
      // Each hex line holds 32 bytes: 40 bytes give one line of 32 and one of 8.
      out += i % 32 == 0 ? "  hex " : "";
      out += hex;
      out += i % 32 == 31 || i + 1 == bytes.size() ? "\n" : "";
    }
    out += "end\n";
  };
  resource("resource 'SYNT' 0 \"Command syntax\" purgeable\n", synt);
  resource("resource 'GRAM' 1 \"Command grammar\" purgeable\n", gram);
  return out;
}
