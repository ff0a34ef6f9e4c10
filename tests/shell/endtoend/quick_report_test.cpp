// Quick reports in the running QZServer: a web method of a qzdb database,
// reached through curl, makes an off-screen report, sorts it, runs it into a
// text file of the database folder and copies it through a BLOB into a
// second area; a name outside the database folder is refused. A report of
// two levels runs into a text file (diff against the expected text), a page
// of a template (xmllint, chromium) and the printer (pdfinfo, pdftotext).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/shell/endtoend/served_database.h"
#include "tests/web/browser/headless_chromium.h"

namespace {

class QuickReportTest : public ServedDatabaseTest {};

TEST_F(QuickReportTest, AWebMethodRunsAReportIntoATextFileAndThroughABlob) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("quickreports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/QuickReportRun");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>1|2 1 500</p>", 0), 0u) << reply.body << program_.output();
  const std::string text = AwaitFile(DatabaseFile("sales.txt"));
  // The two North lines come first (sorted), then South.
  const size_t north = text.find("North\t3"), south = text.find("South\t5");
  EXPECT_NE(north, std::string::npos) << text;
  EXPECT_NE(south, std::string::npos) << text;
  EXPECT_LT(north, south) << text;
  EXPECT_NE(text.find("12"), std::string::npos) << text;  // the grand total of the units
  // A name that leaves the database folder is refused in a web process.
  const WebReply outside = Fetch("/QZACTION/QuickReportOutside");
  EXPECT_EQ(outside.body.rfind("<p>caught 9853 1</p>", 0), 0u) << outside.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(QuickReportTest, AReportOfTwoLevelsRunsIntoATextFileAPageAndThePrinter) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("diff", "diffutils");
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  QZ_REQUIRE_PROGRAM("chromium", "chromium");
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  const std::string structure = MakeDatabase("quickreports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/QuickReportThreeWays");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  // Each run sets OK; the printer is the destination left.
  EXPECT_EQ(reply.body.rfind("<p>1 1 1|1</p>", 0), 0u) << reply.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());

  // The text file, line by line as expected.
  int status = -1;
  const std::string text = DatabaseFile("shops.txt");
  const std::string differences =
      testkit::RunProgram("diff " + ShellWord(std::string(ENDTOEND_DATA_DIR) + "/shops_report.txt") + " " +
                              ShellWord(text) + " 2>&1",
                          &status);
  EXPECT_EQ(status, 0) << differences << Sandbox::ReadFile(text);

  // The page: well formed for xmllint, and chromium reads its rows.
  const std::string page = DatabaseFile("shops.html");
  const std::string lint = testkit::RunProgram("xmllint --html --noout " + ShellWord(page) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << lint << Sandbox::ReadFile(page);
  HeadlessChromium chromium;
  std::string why;
  ASSERT_TRUE(chromium.Start(sandbox_.Path("chromium-profile"), [] { usleep(1000); }, 60000, &why)) << why;
  const std::string session = chromium.NewPage();
  ASSERT_FALSE(session.empty());
  ASSERT_TRUE(chromium.Navigate(session, "file://" + page));
  const std::string rows = chromium.EvaluateUntil(
      session,
      "document.readyState=='complete' ? Array.from(document.querySelectorAll('tr')).map(r => "
      "Array.from(r.cells).map(c => c.innerHTML).join('|')).join('\\n') : ''",
      [](const std::string& v) { return !v.empty(); });
  // A page writes every value, repeated or not; an empty cell is a space.
  const std::string blank = "&nbsp;|&nbsp;|";
  EXPECT_EQ(rows, "Region|City|Amount\nEast|Zurich|8\n" + blank + "8\n" + blank + "8\nNorth|Bergen|7\n" + blank +
                      "7\nNorth|Oslo|10.5\nNorth|Oslo|4.5\n" + blank + "15\n" + blank + "22\nSouth|Milan|1.25\n" +
                      blank + "1.25\nSouth|Rome|20\n" + blank + "20\n" + blank + "21.25\nGrand total|&nbsp;|51.25")
      << Sandbox::ReadFile(page);
  EXPECT_EQ(chromium.Evaluate(session, "document.getElementById('head').textContent"), "by region");
  chromium.Stop();

  // The printed job: its pages counted and read.
  const std::string pdf = sandbox_.Path("Windows/spool/1.pdf");
  const std::string info = testkit::ProgramOutput("pdfinfo " + ShellWord(pdf));
  EXPECT_EQ(testkit::ReportField(info, "Pages"), "1") << info;
  const std::string printed = testkit::ProgramOutput("pdftotext -layout " + ShellWord(pdf) + " -");
  // The header band, then the rows as in the text file.
  const size_t head = printed.find("Shops"), first = printed.find("East"), oslo = printed.find("Oslo"),
               total = printed.find("Grand total");
  EXPECT_NE(printed.find("by region"), std::string::npos) << printed;
  EXPECT_LT(head, first) << printed;
  EXPECT_LT(first, oslo) << printed;
  EXPECT_LT(oslo, total) << printed;
  EXPECT_NE(printed.find("51.25", total), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Oslo", oslo + 1), std::string::npos) << "a repeated city is left blank\n" << printed;
}

}  // namespace
