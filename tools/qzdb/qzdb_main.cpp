// qzdb [-f] [-p PLUGINS] DESCRIPTION OUTPUT_FOLDER: makes the database a text
// describes (README.md) and prints its structure file's path; with -p the
// methods may call the commands of the plug-ins in that folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tools/qzdb/database_description.h"
#include "tools/qzdb/plugin_commands.h"

namespace {

// The status 2 tells a wrong command line apart from the 1 that main returns for every failure.
int Usage() {
  std::fprintf(stderr, "usage: qzdb [-f] [-p PLUGINS] DESCRIPTION OUTPUT_FOLDER\n");
  return 2;
}

// A line of 0 or less marks a problem tied to no line of the description, so the number is left
// out.
void Report(const char* source, const ModelProblem& problem) {
  if (problem.line > 0) std::fprintf(stderr, "%s: line %d: %s\n", source, problem.line, problem.message.c_str());
  else std::fprintf(stderr, "%s: %s\n", source, problem.message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool replace = false;
  const char* plugins = nullptr;
  std::vector<const char*> operands;
  // A "-p" at the very end has no folder to take, so it falls through to the option test and ends
  // in the usage text; a lone "-" counts as an operand.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-f") == 0) replace = true;
    else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc) plugins = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] != '\0') return Usage();
    else operands.push_back(argv[i]);
  }
  if (operands.size() != 2) return Usage();
  const char* source = operands[0];
  const std::string folder = operands[1];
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
  std::string unread;
  // The look-up has to be in place before WriteDescribedDatabase handles the methods; without -p
  // none is installed.
  if (plugins && !KnowPluginCommands(plugins, &unread)) {
    std::fprintf(stderr, "qzdb: %s\n", unread.c_str());
    CloseResourceFile(resources);
    return 1;
  }
  const bool ok = WriteDescribedDatabase(description, folder, replace, &problem);
  // Closed before the outcome is looked at, so success and failure both release the file.
  CloseResourceFile(resources);
  if (!ok) {
    Report(source, problem);
    return 1;
  }
  // realpath needs a folder that exists, so it is asked only after the write. On failure it gives
  // null: the path is then built from the folder as typed, and free does nothing.
  char* real = realpath(folder.c_str(), nullptr);
  std::printf("%s\n", DescribedStructurePath(description, real ? std::string(real) : folder).c_str());
  std::free(real);
  return 0;
}
