// Runs a command line through the shell for tests that check an output with
// a real program (pdfinfo, ps2pdf, ...): its standard output whole, its
// standard error dropped; empty when it cannot start.
#pragma once

#include <string>

namespace testkit {

std::string ProgramOutput(const std::string& command);
// The value of a "Name: value" line of a report such as pdfinfo's, without
// the spaces that align it; empty when there is no such line.
std::string ReportField(const std::string& report, const std::string& name);

}  // namespace testkit
