// HTML pages by template: numbered and numberless cell blocks, the cell
// places, band texts, and the page as xmllint and chromium read it.
#include <unistd.h>

#include "platform/testkit/outside_programs.h"
#include "tests/quickreport/report_fixture.h"
#include "tests/web/browser/headless_chromium.h"

namespace {

// Columns 1 and 3 have their own blocks; the others go before the
// numberless one.
constexpr char kTemplate[] =
    "<!DOCTYPE html>\r\n<html><head><meta charset=\"<!--#QZQRCharSet-->\"><title>Sales</title></head><body>\r\n"
    "<p id=\"head\"><!--#QZQRcHeader-->centre<!--/#QZQRcHeader--></p>\r\n<table>\r\n"
    "<!--#QZQRHeader--><tr><!--#QZQRCol--><th><!--#QZQRData--></th><!--/#QZQRCol--></tr><!--/#QZQRHeader-->\r\n"
    "<!--#QZQRRow--><tr>"
    "<!--#QZQRCol;1--><td class=\"first\"><!--#QZQRData--></td><!--/#QZQRCol-->"
    "<!--#QZQRCol;3--><td class=\"amount\" bgcolor=\"<!--#QZQRBgcolor-->\"><!--#QZQRData--></td><!--/#QZQRCol-->"
    "<!--#QZQRCol--><td><!--#QZQRFont--><!--#QZQRFace--><!--#QZQRData--><!--/#QZQRFace--><!--/#QZQRFont--></td>"
    "<!--/#QZQRCol--></tr>\r\n<!--/#QZQRRow-->"
    "</table></body></html>\r\n";

std::u16string Wide(const char* text) {
  std::u16string out;
  for (const char* p = text; *p; ++p) out.push_back(char16_t(uint8_t(*p)));
  return out;
}

class HtmlOutputTest : public ReportTest {
 protected:
  std::unique_ptr<QRDocument> SalesPage(const std::string& name) {
    auto doc = NewReport({"[Sales]Region", "[Sales]City", "[Sales]Amount", "[Sales]Units"});
    doc->headerTexts[1] = "Sales\rby city";
    QRStyle amount = *doc->StyleOfRow(2, kStyleRowDetail);
    amount.alternateBackground = 0xCCEEFF;  // stored blue, green, red
    doc->SetColumnStyle(2, kStyleRowDetail, amount);
    QRStyle city = *doc->StyleOfRow(1, kStyleRowDetail);
    city.face = kFaceBold | kFaceItalic | kFaceUnderline;
    city.color = 0x0000FF;
    doc->SetColumnStyle(1, kStyleRowDetail, city);
    doc->SetBreakTotals(2, 0, kTotalSum | kTotalMaximum | kTotalCount);
    auto html = std::make_unique<QRHtmlDestination>(doc.get(), name);
    html->SetTemplate(Wide(kTemplate));
    doc->destination = std::move(html);
    return doc;
  }
};

TEST_F(HtmlOutputTest, ThePageReadsInXmllintAndChromium) {
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  QZ_REQUIRE_PROGRAM("chromium", "chromium");
  AddSales();
  auto doc = SalesPage("sales.html");
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);
  const std::string page = FileText("sales.html");
  int status = -1;
  const std::string lint = Run("xmllint --html --noout '" + Path("sales.html") + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;
  // No tag of the template is left.
  EXPECT_EQ(page.find("QZQR"), std::string::npos) << page;
  EXPECT_NE(page.find("charset=\"ISO-8859-1\""), std::string::npos);

  HeadlessChromium chromium;
  std::string why;
  ASSERT_TRUE(chromium.Start(sandbox_.Path("chromium-profile"), [] { usleep(1000); }, 60000, &why)) << why;
  const std::string session = chromium.NewPage();
  ASSERT_FALSE(session.empty());
  ASSERT_TRUE(chromium.Navigate(session, "file://" + Path("sales.html")));
  const std::string rows = chromium.EvaluateUntil(
      session,
      "document.readyState=='complete' ? Array.from(document.querySelectorAll('tr')).map(r => "
      "Array.from(r.cells).map(c => c.innerHTML).join('|')).join('\\n') : ''",
      [](const std::string& v) { return !v.empty() && v[0] != '<'; });
  EXPECT_EQ(chromium.Evaluate(session, "document.getElementById('head').innerHTML"), "Sales<br>by city");
  {
    const size_t z = page.find("rich");
    ASSERT_NE(z, std::string::npos);
    EXPECT_EQ(page.substr(z - 2, 6), "Z\xFCrich");
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at <= rows.size();) {
    size_t end = rows.find('\n', at);
    if (end == std::string::npos) end = rows.size();
    lines.push_back(rows.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 8u) << rows;
  // Title cells follow one another; data cells take their blocks: column 1,
  // column 3, then 2 and 4 before the numberless block.
  EXPECT_EQ(lines[0], "Region|City|Amount|Units");
  EXPECT_EQ(lines[1].substr(0, 9), "South|20|");
  EXPECT_NE(lines[1].find("<b><i><u>Rome</u></i></b>"), std::string::npos) << lines[1];
  // The grand total: no text in the first column, three totals in the third.
  EXPECT_EQ(lines[7].substr(0, lines[7].find('|')), "&nbsp;");
  EXPECT_NE(lines[7].find("|51.25<br>20<br>6|"), std::string::npos) << lines[7];
  // Every second row takes the alternate background, from the first data row
  // on; the total row has its break line's own style, without one.
  const std::string colours = chromium.Evaluate(
      session, "Array.from(document.querySelectorAll('td.amount')).map(c => c.getAttribute('bgcolor')).join(',')");
  EXPECT_EQ(colours, "#ffeecc,#ffffff,#ffeecc,#ffffff,#ffeecc,#ffffff,#ffffff");
}

TEST_F(HtmlOutputTest, ValuesGoIntoThePageUnescaped) {
  AddSale({"West", "<i>Lyon</i>", 3, 1, 0});
  auto doc = SalesPage("raw.html");
  RunReport(doc.get());
  EXPECT_NE(FileText("raw.html").find("<B><I><U><i>Lyon</i></U></I></B>"), std::string::npos) << FileText("raw.html");
}

TEST_F(HtmlOutputTest, NoNameWritesNothingAndAFileThatCannotBeMadeClearsOk) {
  AddSales();
  auto doc = SalesPage("");
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);  // Begin refuses: the run writes nothing
  doc = SalesPage("C:\\missing\\page.html");
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 0);
}

TEST(HtmlColour, StoredColoursTurnIntoRgbText) {
  EXPECT_EQ(ColorToHtml(0x00CCEEFF), "#ffeecc");
  EXPECT_EQ(ColorToHtml(0), "#000000");
  EXPECT_EQ(ColorToHtml(0x00FF0000), "#0000ff");
}

}  // namespace
