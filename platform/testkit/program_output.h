// Runs a command line through the shell for tests that check an output with
// a real program (pdfinfo, ps2pdf, ...): its standard output whole, its
// standard error dropped; empty when it cannot start.
#pragma once

#include <string>

namespace testkit {

std::string ProgramOutput(const std::string& command);
// The command line as given (redirections included): its standard output
// whole, and in `status` what the shell answered (pclose's status, 0 when it
// ran and succeeded; -1 when it could not start).
std::string RunProgram(const std::string& command, int* status);
// The value of a "Name: value" line of a report such as pdfinfo's, without
// the spaces that align it; empty when there is no such line.
std::string ReportField(const std::string& report, const std::string& name);

}  // namespace testkit
