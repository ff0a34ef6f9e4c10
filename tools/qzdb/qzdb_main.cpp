// qzdb [-f] DESCRIPTION OUTPUT_FOLDER: makes the database a text describes
// (README.md) and prints its structure file's path.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/resources/res_files.h"
#include "language/tokens/symbols.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tools/qzdb/database_description.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qzdb [-f] DESCRIPTION OUTPUT_FOLDER\n");
  return 2;
}

void Report(const char* source, const ModelProblem& problem) {
  if (problem.line > 0) std::fprintf(stderr, "%s: line %d: %s\n", source, problem.line, problem.message.c_str());
  else std::fprintf(stderr, "%s: %s\n", source, problem.message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool replace = false;
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "-f") == 0) {
    replace = true;
    ++at;
  }
  if (argc - at != 2) return Usage();
  const char* source = argv[at];
  const std::string folder = argv[at + 1];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", source);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  DatabaseDescription description;
  ModelProblem problem;
  if (!ParseDatabaseDescription(text.str(), &description, &problem)) {
    Report(source, problem);
    return 1;
  }
  for (const std::string& warning : description.warnings) std::fprintf(stderr, "%s: %s\n", source, warning.c_str());

  RFInit();
  // The methods are parsed with the language's own symbols.
  const int16_t resources = OpenProgramResources();
  if (resources < 0 || LoadLanguageSymbols() != 0) {
    std::fprintf(stderr, "qzdb: the program's resources cannot be read\n");
    return 1;
  }
  const bool ok = WriteDescribedDatabase(description, folder, replace, &problem);
  CloseResourceFile(resources);
  if (!ok) {
    Report(source, problem);
    return 1;
  }
  char* real = realpath(folder.c_str(), nullptr);
  std::printf("%s\n", DescribedStructurePath(description, real ? std::string(real) : folder).c_str());
  std::free(real);
  return 0;
}
