// syntcomp: compiles the list of command syntaxes into a resource source.
//
//   syntcomp LIST OUT.r
//
// See syntax_compiler.h for the text and the resources. Nothing is written
// when the list has an error; the error is printed as "LIST:line N: ...".
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "language/syntax/syntax_compiler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: syntcomp LIST OUT.r\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<uint8_t> synt, gram;
  std::string error;
  if (!CompileSyntaxList(text.str(), &synt, &gram, &error)) {
    std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << SyntaxResourceSource(synt, gram);
  if (!out.flush()) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
