// Laying out a word-processor text of about 200 pages (paragraphs of five
// lines or so, 45 lines a page), and laying it out again after one
// character typed in its middle: only the edited paragraph's lines are
// built again and pagination restarts at their page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace {

// Counted in 16-bit units. Line positions further down are byte offsets, so one paragraph spans
// 800 of them.
constexpr int32_t kParagraphUnits = 400;  // 399 characters and the paragraph end
constexpr int32_t kParagraphs = 1400;

// Gives both tables fixed measures: one pixel is one unit, the text width is 600 whatever the
// argument, and the body height is 810, which is 45 lines of 18.
class Document : public QZWriteLayoutContext, public QZWritePageContext {
 public:
  int32_t TextWidth(int32_t) const override { return 600; }
  int32_t DefaultTabInterval() const override { return 37; }
  double PixelsToUnits(int32_t pixels) const override { return pixels; }
  int32_t UnitsToPixels(double units) const override { return int32_t(units); }
  int32_t BodyHeight(int32_t) const override { return 45 * 18; }
  int32_t ColumnCount() const override { return 1; }
  bool WidowControl() const override { return true; }
};

// The globals are set before StartGraphics runs. Each benchmark declares its Setting before its
// Layout, so the layout is destroyed first, while graphics and memory are still up.
struct Setting {
  VMemPool pool;
  VToolboxMemoryMgr manager;
  Setting() {
    gMemPool = &pool;
    gMemoryMgr = &manager;
    StartGraphics();
  }
  ~Setting() { EndGraphics(); }
};

void Fill(QZWriteEngine* engine) {
  std::vector<uint16_t> units;
  units.reserve(size_t(kParagraphUnits) * kParagraphs);
  const char* words[] = {"layout ", "of ", "a ", "paragraph ", "measured ", "through ", "the ", "port "};
  for (int32_t p = 0; p < kParagraphs; ++p) {
    int32_t n = 0;
    // Starting at word p shifts the word order from one paragraph to the next, giving eight
    // variants. The inner test cuts the last word short, so exactly 399 units precede the
    // paragraph end.
    for (int32_t w = p; n < kParagraphUnits - 1; ++w)
      for (const char* c = words[w % 8]; *c != 0 && n < kParagraphUnits - 1; ++c, ++n) units.push_back(uint8_t(*c));
    units.push_back(13);
  }
  // The size is passed twice, as 1,120,000 bytes and as 560,000 units.
  engine->InsertText(reinterpret_cast<const uint8_t*>(units.data()), int32_t(units.size() * 2),
                     int32_t(units.size()));
}

// The filled text with its line and page tables, on a measuring port.
// The text is filled before the tables are made over it.
struct Layout {
  Document document;
  VMeasuringPort port;
  QZWriteFontTable fonts{u"Arial"};
  QZWriteEngine engine;
  // Members initialise in declaration order, so this otherwise unused flag runs Fill once the
  // engine exists and before lines is built.
  bool filled = (Fill(&engine), true);
  QZWriteLines lines{&document, &engine, 0, 20};
  QZWritePages pages{&document, &lines};
};

void BM_LayOutWholeText(benchmark::State& state) {
  Setting setting;
  {
    Layout layout;
    QZWriteLines& lines = layout.lines;
    QZWritePages& pages = layout.pages;
    for (auto _ : state) {
      // Made inside the loop, so the cost of making the font counts in each measured pass.
      QZWriteFont font(&layout.port, &layout.fonts);
      lines.Rebuild(&font);
      pages.Paginate(0);
    }
    state.counters["lines"] = lines.GetCount();
    state.counters["pages"] = pages.GetCount();
  }
}
BENCHMARK(BM_LayOutWholeText)->Unit(benchmark::kMillisecond);

void BM_ReLayOutAfterOneCharacter(benchmark::State& state) {
  Setting setting;
  {
    Layout layout;
    QZWriteEngine& engine = layout.engine;
    QZWriteLines& lines = layout.lines;
    QZWritePages& pages = layout.pages;
    QZWriteFont font(&layout.port, &layout.fonts);
    lines.Rebuild(&font);
    pages.Paginate(0);
    const int32_t paragraph = kParagraphs / 2;
    // A byte offset: 700 * 400 * 2 = 560000. SetSelection takes units instead, hence the start / 2
    // below.
    const int32_t start = paragraph * kParagraphUnits * 2;
    int32_t size = kParagraphUnits * 2;
    for (auto _ : state) {
      engine.SetSelection(start / 2 + 10, start / 2 + 10);
      engine.InsertChar('x');
      int32_t lineStart = 0, y = 0, chars = 0, height = 0;
      const int32_t first = lines.FindLine(start, 0, &lineStart, &y, &chars, &height);
      // This removes the lines of the old extent, so size may grow only after it. In the first
      // pass 800 bytes are removed and 802 built. Typed characters stay, so the paragraph is
      // longer in each later pass.
      lines.RemoveLines(first, start, start + size, false);
      size += 2;
      QZWriteProperties properties;
      lines.PropertiesAtLine(start, first, &properties, nullptr);
      // Moves the selection back from the typing point, so SelectionTabs is asked at the
      // paragraph's start.
      engine.SetSelection(start / 2, start / 2);
      lines.BuildLines(&font, first, properties, engine.SelectionTabs(), start, start + size);
      int32_t pageStart = 0, top = 0, firstLine = 0, before = 0, column = 0;
      pages.Paginate(pages.FindPage(start, false, &pageStart, &top, &firstLine, &before, &column));
    }
    state.counters["lines"] = lines.GetCount();
    state.counters["pages"] = pages.GetCount();
  }
}
BENCHMARK(BM_ReLayOutAfterOneCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace
