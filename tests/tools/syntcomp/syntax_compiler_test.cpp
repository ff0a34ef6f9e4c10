#include "language/syntax/syntax_compiler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// A node's links as (successor, alternative, link kind, group link).
struct Links {
  int16_t successor, alternative;
  uint8_t linkKind;
  uint16_t groupLink;
  bool operator==(const Links&) const = default;
};
std::vector<Links> Graph(const std::string& syntax) {
  std::vector<SyntaxNode> nodes;
  std::string error;
  EXPECT_TRUE(BuildSyntaxGraph(syntax, false, &nodes, &error)) << syntax << ": " << error;
  std::vector<Links> links;
  for (const SyntaxNode& n : nodes) links.push_back({n.successor, n.alternative, n.linkKind, n.groupLink});
  return links;
}
constexpr uint16_t kNone = kNoGroupLink;

TEST(SyntaxGraph, LinksOfSequencesAlternativesAndGroups) {
  struct Case {
    const char* syntax;
    std::vector<Links> nodes;
  };
  const Case cases[] = {
      {"", {}},
      {"A;B", {{2, -1, 0, kNone}, {-1, -1, 0, kNone}}},
      {"A|B", {{-1, 2, 0, kNone}, {-1, -1, 0, kNone}}},
      {"{A}", {{-1, -1, 3, 1}}},
      // An optional second parameter: the group's only node is of kind 3.
      {"A;{B}", {{2, -1, 0, kNone}, {-1, -1, 3, 2}}},
      // A group of two: its first node links past the group, its last back.
      {"{A;B};C", {{2, -1, 1, 3}, {3, -1, 2, 1}, {-1, -1, 0, kNone}}},
      // The first parameter of a bracketed group falls back to the
      // alternative that follows the group.
      {"(A;B)|C", {{2, 3, 0, kNone}, {-1, -1, 0, kNone}, {-1, -1, 0, kNone}}},
      {"A ; B", {{2, -1, 0, kNone}, {-1, -1, 0, kNone}}},
      // A group of one that closes with the group around it stays of kind 3
      // and links back to the outer group's first node, which links past.
      {"A;{B;{C}}", {{2, -1, 0, kNone}, {3, -1, 1, 0xFFFF}, {-1, -1, 3, 2}}},
      {"{{A}}", {{-1, -1, 3, 1}}},
      {"{A};{B}", {{2, -1, 3, 1}, {-1, -1, 3, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Graph(c.syntax), c.nodes) << c.syntax;
}

TEST(SyntaxGraph, TypeCodesAndOptionFlags) {
  std::vector<SyntaxNode> nodes;
  std::string error;
  ASSERT_TRUE(BuildSyntaxGraph("L';a\xA1;{Q};Z;\xB1", false, &nodes, &error)) << error;
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].type, 1);
  EXPECT_EQ(nodes[0].apostrophe, 1);
  EXPECT_EQ(nodes[0].secondFlag, 1);
  EXPECT_EQ(nodes[1].type, 3);
  EXPECT_EQ(nodes[1].secondFlag, 0);
  EXPECT_EQ(nodes[2].type, 1);  // an unknown letter right after "{"
  EXPECT_EQ(nodes[3].type, 31);
  EXPECT_EQ(nodes[4].type, 29);
}

TEST(SyntaxGraph, MalformedTextsAreRefused) {
  const char* bad[] = {"A B", "(A", "A)", "(A}", "{A};)", "()", "((((((((((((A))))))))))))"};
  for (const char* syntax : bad) {
    std::vector<SyntaxNode> nodes;
    std::string error;
    EXPECT_FALSE(BuildSyntaxGraph(syntax, false, &nodes, &error)) << syntax;
    EXPECT_FALSE(error.empty()) << syntax;
  }
}

TEST(GrammarGraph, ResultPrefixAndSkipBits) {
  struct Case {
    const char* text;
    uint16_t result, length;
    size_t nodes;
  };
  const Case cases[] = {{"A;B", 2, 0, 2}, {"L< A", 4, 0, 1}, {"D< L", 15, 0, 1},
                        {"a12< A", 13, 12, 1}, {"a5<", 13, 5, 0}};
  for (const Case& c : cases) {
    GrammarGraph g;
    std::string error;
    ASSERT_TRUE(BuildGrammarGraph(c.text, &g, &error)) << c.text << ": " << error;
    EXPECT_EQ(g.resultCode, c.result) << c.text;
    EXPECT_EQ(g.length, c.length) << c.text;
    EXPECT_EQ(g.nodes.size(), c.nodes) << c.text;
  }
  GrammarGraph g;
  std::string error;
  ASSERT_TRUE(BuildGrammarGraph("A;X;B;C", &g, &error));
  EXPECT_FALSE(g.nodes[0].skippable);  // reaches X
  EXPECT_TRUE(g.nodes[1].skippable);   // nothing after it is X
  EXPECT_TRUE(g.nodes[2].skippable);
  EXPECT_FALSE(g.nodes[3].skippable);  // the last node is left clear
}

TEST(SyntaxList, ResourcesAreBigEndianWithOffsetsPerLine) {
  std::vector<uint8_t> synt, gram;
  std::string error;
  ASSERT_TRUE(CompileSyntaxList("ONE: A;B : L<A\r\nTWO\nTHREE:{a} // comment\r", &synt, &gram, &error))
      << error;
  const std::vector<uint8_t> expected = {
      0, 0, 0, 3, 0, 0, 0, 16, 0, 0, 0, 44, 0, 0, 0, 48,  // count, offsets
      0, 2, 0, 0,                                          // line 1: two nodes
      4, 0, 0xFF, 0xFF, 0, 0, 1, 0, 0, 2, 0xAA, 0xAA,
      6, 0, 0xFF, 0xFF, 0, 0, 1, 0, 0xFF, 0xFF, 0xAA, 0xAA,
      0, 0, 0, 0,                                          // line 2: no ":"
      0, 1, 0, 0,                                          // line 3
      3, 0, 0xFF, 0xFF, 0, 3, 1, 0, 0xFF, 0xFF, 0, 1};
  EXPECT_EQ(synt, expected);
  const std::vector<uint8_t> gramHead = {0, 0, 0, 3, 0, 1, 0, 4, 0, 0, 0, 11, 255, 255, 0xAA, 0xAA, 2, 0};
  ASSERT_GE(gram.size(), gramHead.size());
  EXPECT_EQ(std::vector<uint8_t>(gram.begin(), gram.begin() + std::ptrdiff_t(gramHead.size())), gramHead);
  EXPECT_FALSE(CompileSyntaxList("A: L\nB: A B\n", &synt, &gram, &error));
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(SyntaxList, ResourceSourceHoldsBothResources) {
  std::string source = SyntaxResourceSource({0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_NE(source.find("resource 'SYNT' 0"), std::string::npos);
  EXPECT_NE(source.find("resource 'GRAM' 1"), std::string::npos);
  EXPECT_NE(source.find("  hex 00000000\n"), std::string::npos);
}

}  // namespace
