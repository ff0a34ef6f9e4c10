// The built-in chart package in the running QZServer: a method of a qzdb
// database, reached through curl, makes an off-screen chart area, reads the
// package's last error, closes the area, and sees a command on the closed
// area fail with error 1, which reaches the error method it set; another
// makes area charts from arrays, a table's records and a cross-tabulation;
// a polar chart of records is drawn on the hidden area and shown by the web,
// and so is a 3-D column chart of an area of its own; a visitor's dialog
// shows a chart variable as an image. The web's image of an area is the
// package's picture of its objects (its picture command).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class ChartAreaTest : public ServedDatabaseTest {
 protected:
  // The red, green and blue of one pixel of a picture file, as ImageMagick
  // reads it.
  bool PixelOf(const std::string& file, int h, int v, int* r, int* g, int* b) {
    int status = -1;
    const std::string rgb = testkit::RunProgram("convert " + DatabaseFile(file) + " -crop 1x1+" + std::to_string(h) +
                                                    "+" + std::to_string(v) + " -depth 8 rgb:-",
                                                &status);
    if (rgb.size() != 3) return false;
    *r = uint8_t(rgb[0]), *g = uint8_t(rgb[1]), *b = uint8_t(rgb[2]);
    return true;
  }
  // Runs the web method that makes a chart (its reply "<p>1 0</p>": chart 1,
  // no error) and keeps the web's picture of the area's objects in file, of
  // the size given.
  void MakeChartAndFetchItsPicture(const std::string& action, const std::string& file, const std::string& size) {
    const WebReply made = Fetch("/QZACTION/" + action);
    EXPECT_EQ(made.body.rfind("<p>1 0</p>", 0), 0u) << made.head << made.body << program_.output();
    const WebReply image = Fetch("/QZimg/QZVar-vChart/%23%23-2");
    ASSERT_EQ(image.status, 200) << image.head;
    sandbox_.WriteFile("db/" + file, image.body);
    EXPECT_EQ(testkit::ProgramOutput("identify -format '%w %h' " + DatabaseFile(file) + " 2>/dev/null"), size);
  }
};

TEST_F(ChartAreaTest, AMethodMakesReadsAndClosesAnOffscreenArea) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("charts.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/ChartRun");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  // A non-zero reference and no error; closing sets the variable to 0 with
  // no error; the default area (-1) is left alone; the closed reference
  // gives error 1 with its text, and the error method receives the current
  // area (none: 0), 1 and that text. The package is still present.
  const std::string text = "The reference is not an open chart area.";
  const std::string expected = "<p>made|0|0 0|-1|1 " + text + "|0 1 " + text + "|present</p>";
  EXPECT_EQ(reply.body.rfind(expected, 0), 0u) << reply.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(ChartAreaTest, AMethodMakesAreaChartsFromArraysRecordsAndACrossTab) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("charts.qzdb")));
  const WebReply reply = Fetch("/QZACTION/ChartMake");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  // Chart 1 of the hidden area and then chart 2; five values for three
  // categories of two series: 29 and no id; type 80: 31; orientation 0:
  // 32; an area of its own numbers from 1; an area that is not open: 1;
  // the records grouped by region and the cross-tab of region, year
  // and amount (charts 3 and 4); an alpha field gives no values: 34; GRAPH
  // made the first chart of an area of its own. (The creation form, a form
  // of its own, is the creation test's.)
  const std::string expected = "<p>1 0|2|-32000 29|31|32|1|1|3 0|4 0|34|2</p>";
  EXPECT_EQ(reply.body.rfind(expected, 0), 0u) << reply.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(ChartAreaTest, TheWebShowsTheAreaAVariableNamesAsAnImage) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("charts.qzdb")));
  // Chart 1, and the size of its frame.
  const WebReply made = Fetch("/QZACTION/ChartPicture");
  ASSERT_EQ(made.body.rfind("<p>1 ", 0), 0u) << made.head << made.body;
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(made.body.c_str() + 5, "%d %d", &width, &height), 2) << made.body;
  // Session -2: an image that needs no session of its own.
  const WebReply image = Fetch("/QZimg/QZVar-vChart/%23%23-2");
  ASSERT_EQ(image.status, 200) << image.head;
  sandbox_.WriteFile("db/chart.img", image.body);
  // The chart at the size of its frame, the pixels of its right and bottom
  // edge included: the first series' band red, the second's blue, white
  // above them.
  EXPECT_EQ(testkit::ProgramOutput("identify -format '%w %h' " + DatabaseFile("chart.img") + " 2>/dev/null"),
            std::to_string(width + 1) + " " + std::to_string(height + 1));
  struct Probe {
    int h, v, rgb[3];
  };
  // (The reply is a JPEG: small shapes such as the legend's swatches are
  // blurred, so the probes sit inside large areas.)
  const Probe probes[] = {{450, 250, {208, 48, 48}}, {250, 750, {32, 64, 192}}, {700, 60, {255, 255, 255}},
                          {800, 800, {32, 64, 192}}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.h) + "," + std::to_string(p.v));
    int status = -1;
    const std::string rgb = testkit::RunProgram("convert " + DatabaseFile("chart.img") + " -crop 1x1+" +
                                                    std::to_string(p.h) + "+" + std::to_string(p.v) +
                                                    " -depth 8 rgb:-",
                                                &status);
    ASSERT_EQ(rgb.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(uint8_t(rgb[size_t(i)]), p.rgb[i], 12) << i;
  }
  // The area closed, the variable holds 0 and the image is no more.
  EXPECT_EQ(Fetch("/QZACTION/ChartPictureDone").body.rfind("<p>0</p>", 0), 0u);
  EXPECT_NE(Fetch("/QZimg/QZVar-vChart/%23%23-2").status, 200);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(ChartAreaTest, AMethodMakesAPolarChartOfRecordsOnTheHiddenArea) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("charts.qzdb")));
  // Chart 1 of the hidden area, no error.
  ASSERT_NO_FATAL_FAILURE(MakeChartAndFetchItsPicture("ChartPolar", "polar.img", "965 871"));
  // The four dots of the one pair, red: radius 10 (the axis minimum) on the
  // centre, 20 at 90 degrees to its right, 30 at 180 below it, 40 at 270 on
  // the outer circle's left; white below the plot. (The reply is a JPEG:
  // the probes take the dots' middles and allow for the blur.)
  struct Probe {
    int h, v;
    bool red;
  };
  const Probe probes[] = {{435, 434, true}, {574, 434, true}, {435, 713, true}, {17, 432, true}, {689, 860, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.h) + "," + std::to_string(p.v));
    int r = 0, g = 0, b = 0;
    ASSERT_TRUE(PixelOf("polar.img", p.h, p.v, &r, &g, &b));
    if (p.red) {
      EXPECT_GT(r, 150);
      EXPECT_LT(g, 90);
      EXPECT_LT(b, 90);
    } else {
      EXPECT_GT(r + g + b, 3 * 240);
    }
  }
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(ChartAreaTest, AMethodMakesA3DColumnChartThatTheWebShows) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("charts.qzdb")));
  ASSERT_NO_FATAL_FAILURE(MakeChartAndFetchItsPicture("Chart3D", "column3d.img", "964 925"));
  // The front faces of the first series' columns (30 and 45) red and its
  // flat last column (20, the axis minimum) red on the floor; the second
  // series' columns behind them blue where they stand out (40 beside the
  // 45, and the 35); white above the box. (The reply is a JPEG: the probes
  // sit inside large faces.)
  struct Probe {
    int h, v;
    char colour;  // r red, b blue, w white or light grey
  };
  const Probe probes[] = {{175, 675, 'r'}, {375, 500, 'r'}, {575, 840, 'r'}, {250, 375, 'b'},
                          {700, 625, 'b'}, {500, 25, 'w'}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.h) + "," + std::to_string(p.v));
    int r = 0, g = 0, b = 0;
    ASSERT_TRUE(PixelOf("column3d.img", p.h, p.v, &r, &g, &b));
    switch (p.colour) {
      case 'r': EXPECT_TRUE(r > 150 && g < 90 && b < 90) << r << " " << g << " " << b; break;
      case 'b': EXPECT_TRUE(b > 150 && r < 90 && g < 110) << r << " " << g << " " << b; break;
      default: EXPECT_GT(r + g + b, 3 * 200); break;
    }
  }
  EXPECT_EQ(Fetch("/QZACTION/ChartPictureDone").body.rfind("<p>0</p>", 0), 0u);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A visitor's dialog shows a chart variable: the page's image tag leads to
// the picture of the area's objects, which ImageMagick reads at the chart's
// size (its frame and the pixels of its right and bottom edge).
TEST_F(ChartAreaTest, ADialogPageCarriesTheImageOfItsChartVariable) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartforms.qzdb")));
  const WebReply home = Fetch("/", {"-L"});
  ASSERT_EQ(home.status, 200) << home.head << home.body;
  // The menu bar's item runs the method, whose dialog is the reply.
  const size_t show = home.body.find("\">Show</A>");
  ASSERT_NE(show, std::string::npos) << home.body;
  const size_t href = home.body.rfind("Href=\"", show) + 6;
  const WebReply page = Fetch(home.body.substr(href, show - href), {"-L"});
  ASSERT_EQ(page.status, 200) << page.head << page.body;
  const size_t tag = page.body.find("<IMG Src=\"");
  ASSERT_NE(tag, std::string::npos) << page.body;
  const size_t start = tag + 10;
  const std::string url = page.body.substr(start, page.body.find('"', start) - start);
  EXPECT_EQ(url.rfind("/QZimg/QZVar.vChart/", 0), 0u) << url;
  const WebReply image = Fetch(url);
  ASSERT_EQ(image.status, 200) << url << "\n" << image.head;
  sandbox_.WriteFile("db/dialog_chart.img", image.body);
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(AwaitFile(DatabaseFile("frame.txt")).c_str(), "%d %d", &width, &height), 2);
  EXPECT_EQ(testkit::ProgramOutput("identify -format '%w %h' " + DatabaseFile("dialog_chart.img") + " 2>/dev/null"),
            std::to_string(width + 1) + " " + std::to_string(height + 1));
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
