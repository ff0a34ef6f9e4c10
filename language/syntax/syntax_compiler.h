// The command syntax compiler: turns the list of command syntaxes (one line
// per built-in command, line n for command n) into the parameter graphs that
// the interpreter walks ('SYNT' 0) and the same grammar with result types
// ('GRAM' 1), both big-endian as every resource of the program.
//
// A line reads "name: syntax : grammar"; "//" starts a comment; the name is
// ignored; 'SYNT' takes the text between the first and the second ":", 'GRAM'
// the text after the last ":". Texts are bytes of the Mac character set.
// Syntax characters: a parameter letter, optionally followed by "'" and then
// by 0xA1; ";" sequence, "|" alternative, "( )" group, "{ }" optional group.
//
// Unlike the tool this one replaces, a malformed line (an unexpected character
// after a parameter or a closing bracket, unmatched or crossed brackets, more
// than 10 levels, more nodes than 'GRAM' can number) is an error naming the
// line, so a bad text never yields an unspecified graph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t kNoNode = -1;
constexpr uint16_t kNoGroupLink = 0xAAAA;

struct SyntaxNode {
  uint8_t type = 0;          // 'SYNT' code, or 'GRAM' code (low byte) in a grammar
  uint16_t gramCode = 0;
  int16_t alternative = kNoNode;
  uint8_t apostrophe = 0;    // first option flag
  uint8_t linkKind = 0;      // 1 follows "{", 2 last of a group, 3 a group of one
  uint8_t secondFlag = 1;    // 0 when 0xA1 follows
  int16_t successor = kNoNode;
  uint16_t groupLink = kNoGroupLink;
  bool opensClosedGroup = false;
  bool skippable = false;    // 'GRAM' bit 2
};

struct GrammarGraph {
  std::vector<SyntaxNode> nodes;
  uint16_t resultCode = 2;
  uint16_t length = 0;
};

// Builds the graph of one syntax text (nodes numbered from 1: nodes[0] is
// node 1). grammar: use the 'GRAM' letter codes. False with a message when
// the text is malformed.
bool BuildSyntaxGraph(const std::string& syntax, bool grammar, std::vector<SyntaxNode>* nodes,
                      std::string* error);
// One line's 'GRAM' block: the result prefix, the graph and the skip bits.
bool BuildGrammarGraph(const std::string& text, GrammarGraph* graph, std::string* error);

// Compiles the whole list. Errors read "line N: message".
bool CompileSyntaxList(const std::string& text, std::vector<uint8_t>* synt,
                       std::vector<uint8_t>* gram, std::string* error);

// A resource source (tools/rescomp format) holding both resources.
std::string SyntaxResourceSource(const std::vector<uint8_t>& synt,
                                 const std::vector<uint8_t>& gram);
