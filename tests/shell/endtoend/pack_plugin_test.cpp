// QZPack in the running QZServer: the program loads QZPack.so from its
// plug-ins' folder, a web method reads an 8-bit BMP into a picture and
// writes it back as BMP and GIF files, which python3-pil opens with the
// pixels of the original.
#include <gtest/gtest.h>

#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class PackPluginTest : public ServedDatabaseTest {};

// The file's pixels as python3-pil reads them, as hexadecimal text.
std::string PilPixels(const std::string& path) {
  return testkit::ProgramOutput(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im=Image.open(sys.argv[1]).convert('RGB'); "
      "print(im.size, im.tobytes().hex())\" '" + path + "'");
}

TEST_F(PackPluginTest, AWebMethodReadsABmpAndWritesItBackAsBmpAndGif) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_FOUND(testkit::MissingPythonModules("PIL", "python3-pil"));
  std::string description = Sandbox::ReadFile(std::string(ENDTOEND_DATA_DIR) + "/pictures.qzdb");
  for (size_t at; (at = description.find("@FOLDER@")) != std::string::npos;) {
    description.replace(at, 8, "C:" + sandbox_.Path("db"));
  }
  const std::string structure = MakeDatabase(sandbox_.WriteFile("pictures.qzdb", description));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  // Colours of the default 256-colour table, so that the 8-bit BMP the
  // plug-in writes holds them exactly.
  int status = -1;
  testkit::RunProgram(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im=Image.new('P', (23, 9)); "
      "im.putpalette([255,255,255, 0,0,0, 255,0,0, 0,0,255, 51,204,102, 153,102,51] + [0]*750); "
      "im.putdata([(x * 2 + y) % 6 for y in range(9) for x in range(23)]); im.save(sys.argv[1])\" " +
          DatabaseFile("in.bmp"),
      &status);
  ASSERT_EQ(status, 0);
  const WebReply reply = Fetch("/QZACTION/PackPictures");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body, "0 0 0\r\n") << program_.output();
  const std::string original = PilPixels(DatabaseFile("in.bmp"));
  ASSERT_NE(original.find("(23, 9)"), std::string::npos) << original;
  EXPECT_EQ(PilPixels(DatabaseFile("back.bmp")), original);
  EXPECT_EQ(PilPixels(DatabaseFile("back.gif")), original);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
