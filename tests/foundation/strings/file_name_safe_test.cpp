/*
 * Runs each name through both makers of safe file names, one that drops the extension and one that
 * keeps it.
 */
#include "foundation/strings/file_name_safe.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

namespace {

std::string Safe(const std::string& name, void (*make)(ConstStringPtr, StringPtr)) {
  Str255 in, out;
  SetP(in, name);
  make(in, out);
  return AsString(out);
}

}  // namespace

TEST(FileNameSafe, CutAtTheFirstDotAndReplaceUnsafeCharacters) {
  struct Case {
    std::string name;
    std::string plain;
    std::string withExtension;
  };
  // A leading dot does not cut the name to nothing: the first maker keeps eight characters with
  // the dot, the second the dot and three more. Results end at 79 characters, which can leave no
  // room for an extension.
  const Case cases[] = {
      {"My file.text", "My_file", "My_file.tex"},
      {".profile", ".profile", ".pro"},
      {".longer_name", ".longer_", ".lon"},
      {"a/b:c?d*e\\f", "a_b_c_d_e_f", "a_b_c_d_e_f"},
      {"x.y", "x", "x.y"},
      {"", "", ""},
      {std::string(100, 'n'), std::string(79, 'n'), std::string(79, 'n')},
      {std::string(79, 'n') + ".txt", std::string(79, 'n'), std::string(79, 'n')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Safe(c.name, MakeFileNameSafe), c.plain) << c.name;
    EXPECT_EQ(Safe(c.name, MakeFileNameSafeKeepExtension), c.withExtension) << c.name;
  }
}
