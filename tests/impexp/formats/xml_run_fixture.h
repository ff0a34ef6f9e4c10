// XML runs in tests: the XML library started for each test, an export of
// Kinds' selection with chosen options, and xmllint's verdict on a file.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "impexp/formats/import_export_format.h"
#include "impexp/runs/import_export_column.h"
#include "platform/testkit/program_output.h"
#include "tests/impexp/impexp_fixture.h"

class XmlRunTest : public ImportExportTest {
 protected:
  void SetUp() override {
    ImportExportTest::SetUp();
    xercesc::XMLPlatformUtils::Initialize();
  }
  void TearDown() override {
    xercesc::XMLPlatformUtils::Terminate();
    ImportExportTest::TearDown();
  }

  static void SetP(StringPtr to, const std::string& text) {
    to[0] = uint8_t(text.size());
    std::memcpy(to + 1, text.data(), text.size());
  }

  // Exports the selection of Kinds to C:\<name> in UTF-8 with the options
  // set by `adjust`; answers the run's result.
  template <typename Adjust>
  int16_t Export(const std::string& name, Adjust adjust) {
    ImportExportSettings s(0);
    s.tableNumber = kKinds;
    s.format = kFormatXml;
    SetP(s.encoding, "UTF-8");
    EXPECT_TRUE(s.SetFilePath(P(("C:\\" + name).c_str())));
    s.ExportColumnsFromFields();
    adjust(s);
    ImportExportFormat* writer = NewFormatWriter(kFormatXml, &s);
    EXPECT_NE(writer, nullptr);
    if (!writer) return -1;
    for (ImportExportColumn* c = s.exportColumns; c; c = c->next) c->format = writer;
    writer->RewindRecords();
    const int16_t result = RunExport(&s, writer);
    delete writer;
    s.CloseFile();
    return result;
  }

  // xmllint's verdict on a file of the sandbox's drive: "" when valid.
  std::string Xmllint(const std::string& name) {
    const std::string command = "xmllint --valid --noout '" + sandbox_.Path("C/" + name) + "' 2>&1";
    int status = 0;
    const std::string out = testkit::RunProgram(command, &status);
    if (status == -1) return "cannot run xmllint";
    return status == 0 ? out : "exit " + std::to_string(status) + ": " + out;
  }
};
