/*
 * Runs PICTURE EXPORT FORMATS in methods and checks the text arrays it fills, once with codes and
 * names side by side and once with the codes alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class PictureExportFormatsTest : public LibraryMethodTest {
 protected:
  // A variable without a text handle reads as an empty string.
  static std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    Handle h = ValueTextHandle(&v);
    return h ? std::string(*h, size_t(ValueTextLength(&v))) : std::string();
  }
};

TEST_F(PictureExportFormatsTest, CodesAndNamesComeInTheSameOrder) {
  Run(Lines({"ARRAY TEXT(aCodes;5)", "ARRAY TEXT(aNames;0)", "PICTURE EXPORT FORMATS(aCodes;aNames)",
             "vCount:=SIZE OF ARRAY(aCodes)+(100*SIZE OF ARRAY(aNames))",
             "vCodes:=aCodes{1}+\" \"+aCodes{2}+\" \"+aCodes{3}", "vNames:=aNames{1}+\" \"+aNames{2}+\" \"+aNames{3}"}));
  ASSERT_EQ(LastRuntimeError, 0);
  // Both sizes in one number: 3 codes plus 100 times 3 names. Had the five elements declared for
  // aCodes stayed, the sum would be at least 305.
  EXPECT_EQ(Variable("vCount"), 303) << "the old elements are gone";
  EXPECT_EQ(TextOf("vCodes"), "PICT GIFf JPEG");
  EXPECT_EQ(TextOf("vNames"), "PICT GIF JPEG");
}

TEST_F(PictureExportFormatsTest, TheNamesAreOptional) {
  Run(Lines({"ARRAY TEXT(aCodes;0)", "PICTURE EXPORT FORMATS(aCodes)", "vCount:=SIZE OF ARRAY(aCodes)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vCount"), 3);
}

}  // namespace
