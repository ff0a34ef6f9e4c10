#include "platform/testkit/program_output.h"

#include <cstdio>

namespace testkit {

std::string ProgramOutput(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string ReportField(const std::string& report, const std::string& name) {
  const std::string all = "\n" + report;
  const size_t at = all.find("\n" + name + ":");
  if (at == std::string::npos) return "";
  const size_t from = all.find_first_not_of(' ', at + name.size() + 2);
  if (from == std::string::npos) return "";
  return all.substr(from, all.find('\n', from) - from);
}

}  // namespace testkit
