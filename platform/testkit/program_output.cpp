/*
 * Runs shell commands through popen and picks values out of the text they print; ProgramOutput is
 * RunProgram without standard error and status.
 */
#include "platform/testkit/program_output.h"

#include <cstdio>

namespace testkit {

std::string RunProgram(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

std::string ProgramOutput(const std::string& command) {
  int status = 0;
  return RunProgram(command + " 2>/dev/null", &status);
}

std::string ReportField(const std::string& report, const std::string& name) {
  // The newline in front lets a field on the first line match the same search as later ones, so
  // names match only at a line start.
  const std::string all = "\n" + report;
  const size_t at = all.find("\n" + name + ":");
  if (at == std::string::npos) return "";
  const size_t from = all.find_first_not_of(' ', at + name.size() + 2);
  if (from == std::string::npos) return "";
  return all.substr(from, all.find('\n', from) - from);
}

}  // namespace testkit
