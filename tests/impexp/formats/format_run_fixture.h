// Runs of the DIF, SYLK, DBF and QZIE formats through the commands' entries,
// and the outside programs that check their documents: python3-dbfread and
// python3-dbf for DBF, gnumeric's ssconvert for DIF and SYLK (a test whose
// program is absent says which package brings it: outside_programs.h).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "impexp/runs/import_export_runs.h"
#include "impexp/runs/import_export_settings.h"
#include "tests/impexp/impexp_fixture.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"

class FormatRunTest : public ImportExportTest {
 protected:
  static std::string PName(const std::string& name) { return std::string(1, char(name.size())) + name; }

  // The export and import of the commands, by format kind; OK afterwards.
  int32_t ExportAs(uint8_t kind, const std::string& name, int16_t table = kKinds) {
    SetOKValue(0);
    const std::string p = PName(name);
    ExportFromCommand(reinterpret_cast<ConstStringPtr>(p.data()), table, kind);
    return Ok();
  }
  int32_t ImportAs(uint8_t kind, const std::string& name, int16_t table = kKinds) {
    SetOKValue(0);
    const std::string p = PName(name);
    ImportFromCommand(reinterpret_cast<ConstStringPtr>(p.data()), table, kind);
    return Ok();
  }

  // Runs a shell command; its standard output (and error) and exit status.
  static std::string Shell(const std::string& command, int* status) {
    const std::string out = testkit::RunProgram(command + " 2>&1", status);
    return *status == -1 ? "cannot run " + command : out;
  }

  // A python3 script of the sandbox run on a file of the drive C:.
  std::string Python(const std::string& script, const std::string& file, int* status) {
    const std::string path = sandbox_.WriteFile("script.py", script);
    return Shell("/usr/bin/python3 '" + path + "' '" + sandbox_.Path("C/" + file) + "'", status);
  }

  // ssconvert from one file of the drive to another (type by extension, or
  // the exporter named).
  std::string Ssconvert(const std::string& from, const std::string& to, const std::string& exporter, int* status) {
    std::string command = "ssconvert ";
    if (!exporter.empty()) command += "--export-type=" + exporter + " ";
    return Shell(command + "'" + sandbox_.Path("C/" + from) + "' '" + sandbox_.Path("C/" + to) + "'", status);
  }
};
