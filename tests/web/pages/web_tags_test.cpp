// Pages with QZ tags, fetched with curl: values escaped or not, method
// results, conditions, loops over arrays and method answers, includes one
// level deep, and the notices of faulty tags.
#include <gtest/gtest.h>

#include <algorithm>

#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "tests/web/pages/dynamic_pages_fixture.h"

namespace {

// SetVars has to run first on a page, since the other tags read its variables. Loop gets the
// number of the round in $1 and answers TRUE for 1 and 2; its third call still sets vCount to 3
// before it answers FALSE. Never answers FALSE at once but adds 100, so the page can show how
// often it was called.
const std::vector<TestMethod> kTagPageMethods = {
    {"SetVars",
     {"vText:=\"a<b\"", "vHtml:=CHARACTER(1)+\"<i>x</i>\"", "vTag:=\"<!--QZVAR vText-->\"", "vFlag:=TRUE",
      "ARRAY TEXT(aItems;3)", "aItems{1}:=\"one\"", "aItems{2}:=\"two\"", "aItems{3}:=\"three\"",
      "ARRAY TEXT(aNone;0)", "vCount:=0"}},
    {"Hello", {"$0:=\"Hello \"+$1"}},
    {"Loop", {"vCount:=$1", "$0:=($1<3)"}},
    {"Never", {"vCount:=vCount+100", "$0:=FALSE"}},
    {"Fails", {"$0:=1/0"}},
    {"Barred", {"$0:=\"ran\""}, 0x08},
};

// There is no SetUp here: each test picks its methods, pages and WebVars and then calls Start
// itself.
class WebTagsTest : public DynamicPagesTest {};

TEST_F(WebTagsTest, PageTagsAreExpandedThroughTheLanguage) {
  UseMethods(kTagPageMethods);
  sandbox_.WriteFile("C/db/site/inc.html",
                     "<HTML><BODY>inc <!--QZVAR vText--> <!--QZINCLUDE other.html--></BODY></HTML>");
  // This page exists, so the notice inside inc.html comes from the nesting and not from a file
  // that was not found.
  sandbox_.WriteFile("C/db/site/other.html", "<HTML><BODY>other</BODY></HTML>");
  sandbox_.WriteFile("C/db/site/tags.shtml",
                     "<HTML><BODY>\n"
                     "<!--QZSCRIPT/SetVars-->\n"
                     "[1]<!--QZVAR vText-->\n"
                     "[2]<!--QZHTMLVAR vText-->\n"
                     "[3]<!--QZSCRIPT/Hello/world-->\n"
                     "[4]<!--QZIF (1=2)-->yes<!--QZELSE-->no<!--QZENDIF-->\n"
                     "[5]<!--QZIF (1+1)-->x<!--QZENDIF-->\n"
                     "[6]<!--QZLOOP aItems-->(<!--QZVAR aItems-->)<!--QZENDLOOP-->\n"
                     "[7]<!--QZLOOP Loop-->(<!--QZVAR vCount-->)<!--QZENDLOOP-->\n"
                     "[8]<!--QZINCLUDE inc.html-->\n"
                     "[9]<!--QZINCLUDE tags.shtml-->\n"
                     "[10]<!--QZSCRIPT/Nope-->\n"
                     "[11]<!--QZSCRIPT/Barred-->\n"
                     "[12]<!--QZSCRIPT/Fails-->\n"
                     "[13]<!--QZVAR vHtml-->\n"
                     "[14]<!--QZVAR vMissing+1   -->\n"
                     "[15]<!--QZHTMLVAR vTag-->\n"
                     "[16]<!--QZLOOP aNone-->x<!--QZENDLOOP--><!--QZLOOP Never-->y<!--QZENDLOOP-->"
                     "<!--QZVAR vCount--><!--QZLOOP vText-->z<!--QZENDLOOP-->\n"
                     "[17]<!--QZIF vFlag--><!--QZLOOP aItems-->*<!--QZENDLOOP--><!--QZELSE-->none<!--QZENDIF-->\n");
  sandbox_.WriteFile("C/db/site/open.shtml", "<HTML><BODY><!--QZSCRIPT/SetVars-->[1]<!--QZVAR vText-->"
                                            "[2]<!--QZVAR vText</BODY></HTML>");
  Start();
  const CurlReply reply = Curl("/tags.shtml");
  ASSERT_EQ(reply.status, 200) << reply.head;
  const std::string& b = reply.body;
  // The numbers in brackets tie each part to its line on the page. In [6] the array's name gives
  // the index inside its loop, not the element. In [15] the unescaped value is itself a tag, which
  // is expanded in turn. In [16] Loop left vCount at 3 and Never was called once, so it reads 103,
  // with neither x nor y from the loops that had no rounds.
  const std::vector<std::string> expected = {
      "[1]a&#60;b\n",
      "[2]a<b\n",
      "[3]Hello /world\n",
      "[4]no\n",
      "[5]&lt;!--QZIF (1+1)--&gt; : the condition is not a boolean.\n",
      "[6](1)(2)(3)\n",
      "[7](1)(2)\n",
      "[8]inc a&#60;b &lt;!--QZINCLUDE --&gt; : an included page cannot include another page.",
      "[9]&lt;!--QZINCLUDE tags.shtml--&gt; : the page cannot be included.\n",
      "[10]&#60;!--QZSCRIPT/Nope--&#62; : there is no method of that name.\n",
      "[11]&#60;!--QZSCRIPT/Barred--&#62; : there is no method of that name.\n",
      "[13]<i>x</i>\n",
      "[14]&lt;!--QZVAR vMissing+1--&gt; : ",
      "[15]a&#60;b\n",
      "[16]103&lt;!--QZLOOP vText--&gt; : the variable is not an array.\n",
      "[17]***\n",
  };
  for (const std::string& part : expected) EXPECT_NE(b.find(part), std::string::npos) << part << "\n--- in ---\n" << b;
  // The search stops after "Error ", so the test does not depend on which error the division by
  // zero gives.
  EXPECT_NE(b.find("[12]&#60;!--QZSCRIPT/Fails--&#62; : Error "), std::string::npos) << b;
  EXPECT_EQ(b.find("-->\n[2]"), std::string::npos);  // no tag survives
  EXPECT_EQ(b.find("ran"), std::string::npos);

  // A tag without its end stops the page there: the rest stays as it is.
  const CurlReply open = Curl("/open.shtml");
  EXPECT_NE(open.body.find("[1]a&#60;b[2]&lt;!--QZVAR ... : this tag has no closing --&gt;"
                           "<!--QZVAR vText</BODY>"),
            std::string::npos)
      << open.body;
}

TEST_F(WebTagsTest, BracketReferencesWhenWebVarsIsOff) {
  // With WebVars at 0 the page is read for references in square brackets, and the QZ comment tags
  // pass through unchanged.
  WebVars = 0;
  TaggedValue text;
  MakeUndefinedValue(&text);
  SetValueTextBytes(&text, "a<b", 3);
  // The test sets the interprocess variable itself, so the page needs no project method. The name
  // is given without its <> and with its length, 5, in front.
  SetInterprocessVariable(reinterpret_cast<ConstStringPtr>("\x05vText"), &text);
  // The variable appears in three places to show the difference: in a comment tag, in plain text
  // and inside a script. <>vNone is never set, so its reference turns into a notice with escaped
  // brackets.
  sandbox_.WriteFile("C/db/site/old.shtml",
                     "<HTML><BODY><!--QZVAR <>vText-->[<>vText] <script>a[<>vText]=1</script> [<>vNone]</BODY></HTML>");
  Start();
  const CurlReply reply = Curl("/old.shtml");
  ASSERT_EQ(reply.status, 200);
  // Comment tags are plain comments here; the script keeps its brackets.
  EXPECT_NE(reply.body.find("<!--QZVAR <>vText-->a&#60;b <script>a[<>vText]=1</script> &#91;&#60;&#62;vNone&#93; : "),
            std::string::npos)
      << reply.body;
  WebVars = 1;
}

TEST_F(WebTagsTest, ATagThatKeepsMakingTagsStopsAfterTheLastPass) {
  sandbox_.WriteFile("C/db/site/again.shtml",
                     "<HTML><BODY><!--QZSCRIPT/SetVars--><!--QZHTMLVAR vSelf--></BODY></HTML>");
  // The value holds the tag that shows it, plus one "+". QZHTMLVAR inserts it unescaped, so each
  // pass finds a fresh tag: one "+" after the first pass, two after the second. A limit on the
  // passes is what ends it.
  UseMethods({{"SetVars", {"vSelf:=\"<!--QZHTMLVAR vSelf-->+\""}}});
  Start();
  const CurlReply reply = Curl("/again.shtml");
  // The page and the method text have no other "+" that could reach the browser, so the count
  // equals the number of passes.
  ASSERT_EQ(reply.status, 200);
  // Each pass adds one "+": 65 passes in all.
  EXPECT_EQ(std::count(reply.body.begin(), reply.body.end(), '+'), 65) << reply.body;
}

}  // namespace
