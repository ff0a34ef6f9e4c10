/*
 * Checks the sheet's attribute and border maps, and the range arithmetic under them, by making
 * small changes and comparing stored ranges, looked-up records and streamed bytes with worked-out
 * results. Ranges are written left, top, right, bottom with both ends included, and entry
 * positions in the attribute map count from 1. A CXBorderMap keeps vertical and horizontal edges
 * in separate lists, an edge lying at the column or row it precedes, so the right edge of column 4
 * is at column 5. Inside a test, later steps often rely on what earlier ones left in the map.
 */
#include "plugins/qzview/model/cx_border.h"
#include "plugins/qzview/model/cx_range_map.h"

#include <random>

#include "framework/core/system/standard_colors.h"
#include "tests/plugins/qzview/sheet_test_support.h"

namespace {

using namespace sheet_test;

class SheetMapsTest : public SheetTest {};

// Sets both colours of the pair alike and leaves the other fields at their defaults, so a test can
// look at `first` alone.
CXCellAttributes Colour(int32_t colour) {
  CXCellAttributes record;
  record.text.textColour = CXColourPair{colour, colour};
  return record;
}

CXCellAttributes Font(int16_t font) {
  CXCellAttributes record;
  record.text.fontId = font;
  return record;
}

// Every cell of the area answers one entry, the same with and without the
// index, and no two entries overlap.
void ExpectDisjoint(CXRangeAttributeMap& map) {
  for (int32_t i = 1; i <= map.Count(); ++i) {
    for (int32_t j = i + 1; j <= map.Count(); ++j) {
      EXPECT_FALSE(map.At(i).range.Overlaps(map.At(j).range)) << i << " " << j;
    }
  }
  // These answers must be taken before BuildIndex. They are compared as pointers, so building the
  // index may not move or copy the entries. The helper leaves the map indexed, and changes a
  // caller makes afterwards start from that state.
  std::vector<const CXRangeAttributes*> walked;
  for (int32_t c = 1; c <= 8; ++c)
    for (int32_t r = 1; r <= 8; ++r) walked.push_back(map.FindAt(c, r));
  map.BuildIndex();
  size_t k = 0;
  // The loops must run in the same column-then-row order as the ones that filled `walked`, because
  // k pairs the answers by position alone.
  for (int32_t c = 1; c <= 8; ++c)
    for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(map.FindAt(c, r), walked[k++]);
}

TEST_F(SheetMapsTest, OverlappingSetsSplitIntoDisjointEntries) {
  TestDocument document;
  CXRangeAttributeMap map;
  const CXCellAttributes neutral;
  map.SetRange(&document, neutral, CXRange{2, 2, 4, 4}, Colour(0xFF));
  map.SetRange(&document, neutral, CXRange{3, 3, 5, 5}, Font(4));
  ExpectDisjoint(map);
  // The blocks cover columns and rows 2-4 and 3-5. Cell (2,4) therefore has only the colour, (5,3)
  // only the font, (3,3) and (4,4) have both, and (1,1) lies outside the two.
  struct Probe {
    int32_t column, row;
    bool colour, font;
  } probes[] = {{3, 3, true, true}, {4, 4, true, true}, {2, 2, true, false}, {2, 4, true, false},
                {5, 5, false, true}, {3, 5, false, true}, {5, 3, false, true}, {1, 1, false, false}};
  for (const Probe& p : probes) {
    const CXRangeAttributes* entry = map.FindAt(p.column, p.row);
    ASSERT_EQ(entry != nullptr, p.colour || p.font) << p.column << "," << p.row;
    // Only the probe expecting neither attribute gets here with a null entry; there is no record
    // to inspect.
    if (!entry) continue;
    EXPECT_EQ(entry->attributes.text.textColour.first == 0xFF, p.colour) << p.column << "," << p.row;
    EXPECT_EQ(entry->attributes.text.fontId == 4, p.font) << p.column << "," << p.row;
  }
  // C3:D4 is one entry with both.
  const CXRangeAttributes* both = map.FindAt(3, 3);
  EXPECT_EQ(both->range, (CXRange{3, 3, 4, 4}));
}

TEST_F(SheetMapsTest, SettingWhatIsStoredOrTheNeutralRecordAddsNoFragments) {
  TestDocument document;
  CXRangeAttributeMap map;
  const CXCellAttributes neutral;
  map.SetRange(&document, neutral, CXRange{2, 2, 6, 6}, Colour(5));
  map.SetRange(&document, neutral, CXRange{3, 3, 4, 4}, Colour(5));
  ExpectDisjoint(map);
  // The inner block keeps the same record: no entry beyond the first splits
  // differs from the others.
  for (int32_t i = 1; i <= map.Count(); ++i) EXPECT_EQ(map.At(i).attributes.text.textColour.first, 5);
  CXRangeAttributeMap fresh;
  // The neutral record passed here is Colour(9) itself, unlike the empty one used elsewhere, so
  // the value being set says nothing new.
  fresh.SetRange(&document, Colour(9), CXRange{1, 1, 3, 3}, Colour(9));
  EXPECT_EQ(fresh.Count(), 0) << "a record that matches the neutral one is not stored";
  fresh.SetRange(&document, neutral, CXRange{1, 1, 3, 3}, Colour(9));
  fresh.SetRange(&document, neutral, CXRange{1, 1, 3, 3}, Colour(9));
  EXPECT_EQ(fresh.Count(), 1) << "the same attributes again leave one entry";
}

TEST_F(SheetMapsTest, AKnownStyleReplacesWhatIsUnderIt) {
  TestDocument document;
  const uint16_t style = document.styles.Add(P(Text("Body")));
  CXRangeAttributeMap map;
  const CXCellAttributes neutral;
  // The colour goes in first so that the styled record has something to displace: afterwards the
  // one entry carries the style and its colour is undefined again, not merged.
  map.SetRange(&document, neutral, CXRange{1, 1, 2, 2}, Colour(5));
  CXCellAttributes styled;
  styled.styleId = int16_t(style);
  map.SetRange(&document, neutral, CXRange{1, 1, 2, 2}, styled);
  ASSERT_EQ(map.Count(), 1);
  EXPECT_EQ(map.At(1).attributes.text.textColour.first, kCXColourUndefined);
  EXPECT_EQ(map.At(1).attributes.styleId, int16_t(style));
  map.SetRange(&document, neutral, CXRange{4, 4, 4, 4}, Colour(5));
  // The font keeps the record worth storing once its style is dropped, so the lookup below still
  // finds an entry to read.
  CXCellAttributes unknown = Font(3);
  unknown.styleId = 99;
  map.SetRange(&document, neutral, CXRange{4, 4, 4, 4}, unknown);
  EXPECT_EQ(map.FindAt(4, 4)->attributes.styleId, kCXIdUndefined) << "an unknown style is dropped";
}

TEST_F(SheetMapsTest, ResetDeleteInsertVisitAndStream) {
  TestDocument document;
  CXRangeAttributeMap map;
  const CXCellAttributes neutral;
  // Two attributes are needed: the first reset then leaves an entry that still has a colour, and
  // only the second leaves it with nothing.
  CXCellAttributes both = Colour(5);
  both.text.fontId = 2;
  map.SetRange(&document, neutral, CXRange{2, 2, 5, 5}, both);
  // The reset area meets the block in columns 4-5, rows 2-5. The block is split there, and columns
  // 2-3 keep their font.
  map.ResetRange(neutral, CXRange{4, 1, 9, 9}, kCXResetFont);
  ExpectDisjoint(map);
  EXPECT_EQ(map.FindAt(4, 3)->attributes.text.fontId, kCXIdUndefined);
  EXPECT_EQ(map.FindAt(4, 3)->attributes.text.textColour.first, 5);
  EXPECT_EQ(map.FindAt(3, 3)->attributes.text.fontId, 2);
  map.ResetRange(neutral, CXRange{4, 1, 9, 9}, kCXResetTextColours);
  EXPECT_EQ(map.FindAt(4, 3), nullptr) << "nothing left: the entry goes";

  // Forgets blocks recorded earlier, so the sum counts this one visit.
  document.visited.clear();
  // By now only columns 2-3, rows 2-5 hold an entry, which is 6 cells of the visited 4 by 4 area.
  // The expected 16 shows that cells without attributes are reported too.
  map.Visit(&document, CXRange{1, 1, 4, 4}, nullptr, nullptr, true);
  int64_t cells = 0;
  // Both ends belong to a block, hence the +1. Widening the first factor makes the product 64-bit.
  for (const CXRange& block : document.visited) cells += int64_t(block.right - block.left + 1) * (block.bottom - block.top + 1);
  EXPECT_EQ(cells, 16) << "every cell of the range once";

  // The arguments are the first row and a count. Rows 2-3 go and the entry's rows 4-5 move up to
  // 2-3, so the same call once more removes the rest.
  map.DeleteRows(2, 2);
  EXPECT_EQ(map.FindAt(2, 2)->range, (CXRange{2, 2, 3, 3}));
  map.DeleteRows(2, 2);
  EXPECT_EQ(map.Count(), 0) << "an entry whose rows are all deleted goes";
  map.SetRange(&document, neutral, CXRange{2, 2, 3, kCXLastLine}, both);
  // Column 3 lies inside columns 2-3, so the entry grows to 2-5, while its bottom stays at the
  // last line.
  map.InsertColumns(3, 2);
  EXPECT_EQ(map.At(1).range, (CXRange{2, 2, 5, kCXLastLine}));
  for (bool big : {true, false}) {
    const auto bytes = Written(big, [&](VStream* s) { map.Write(s); });
    ASSERT_EQ(bytes.size(), 6u + 78u);
    // Six bytes come before the entry, whose first number is the left column in four bytes. Its
    // low byte is at offset 9 in big-endian order and at 6 in little-endian.
    EXPECT_EQ(bytes[big ? 9 : 6], 2) << "left first";
    CXRangeAttributeMap back;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s); }), 0);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.At(1).range, map.At(1).range);
    // The same bytes under a changed version must make the read report 24 instead of 0.
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 2), big, [&](VStream* s) { back.Read(s); }), 24);
  }
}

// The map answers through its index what it answers by walking, after every
// kind of change: added entries overlap (Add does not split), some reach
// the last row or column, and the index is kept across additions and
// rebuilt after the other changes.
TEST_F(SheetMapsTest, TheIndexAnswersAsTheWalkThroughEveryChange) {
  TestDocument document;
  const CXCellAttributes neutral;
  CXRangeAttributeMap map;
  // The fixed seed repeats the same sequence of changes with a given standard library, so a
  // failing step number can be reproduced. Adding or reordering draws changes the steps that
  // follow.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> at(1, 12), size(0, 5), kind(0, 7);
  // Starts lie in 1-12 and sizes add 0-5, so a bounded side ends at 17 at most, one of the probes.
  // Each far side has a one in eight chance of reaching the last line instead.
  const auto some = [&] {
    CXRange r;
    r.left = at(random);
    r.top = at(random);
    r.right = r.left + size(random);
    r.bottom = r.top + size(random);
    if (kind(random) == 0) r.right = kCXLastLine;
    if (kind(random) == 0) r.bottom = kCXLastLine;
    return r;
  };
  const int32_t probes[] = {1, 2, 3, 5, 8, 12, 13, 17, kCXLastLine - 1, kCXLastLine};
  const auto expectSameAnswers = [&](int32_t step) {
    // CopyFrom brings no index along, as the assertion confirms, so lookups in the copy have to
    // walk the entries. A failed ASSERT here leaves only the lambda, and the test goes on with the
    // next step.
    CXRangeAttributeMap walk;
    walk.CopyFrom(map);
    ASSERT_FALSE(walk.HasIndex());
    for (int32_t c : probes) {
      for (int32_t r : probes) {
        const CXRangeAttributes* byWalk = walk.FindAt(c, r);
        const CXRangeAttributes* byIndex = map.FindAt(c, r);
        ASSERT_EQ(byIndex != nullptr, byWalk != nullptr) << "step " << step << " at " << c << "," << r;
        if (byWalk) {
          // The two maps hold separate entries, so positions are compared instead of pointers.
          // Entries may overlap here, and both lookups must pick the same one. At(1) is reached
          // only after a hit, when the maps are not empty.
          EXPECT_EQ(byIndex - &map.At(1), byWalk - &walk.At(1)) << "step " << step << " at " << c << "," << r;
        }
      }
    }
  };
  for (int32_t step = 0; step < 120; ++step) {
    // Gives the coming change an index to keep or drop, whatever the previous step left.
    map.BuildIndex();
    switch (step % 8) {
      case 0:
      case 1:
      case 2:
        map.Add(CXRangeAttributes{some(), Colour(step)});
        EXPECT_TRUE(map.HasIndex()) << "an addition keeps the index";
        break;
      case 3:
        map.SetRange(&document, neutral, some(), Font(int16_t(step)));
        break;
      case 4:
        // Positions run from 1 to Count: with 5 entries, step 12 removes number 1 + 12 % 5 = 3. On
        // an empty map the call is still made, with position 1.
        map.RemoveAt(map.Count() > 0 ? 1 + step % map.Count() : 1);
        break;
      case 5:
        // The 120 steps make 15 rounds of 8, and step % 16 alternates rows and columns from round
        // to round.
        if (step % 16 < 8) map.InsertRows(at(random), size(random) + 1);
        else map.InsertColumns(at(random), size(random) + 1);
        break;
      case 6:
        if (step % 16 < 8) map.DeleteColumns(at(random), size(random) + 1);
        else map.DeleteRows(at(random), size(random) + 1);
        break;
      case 7:
        map.ResetRange(neutral, some(), kCXResetTextColours);
        break;
    }
    if (step % 8 == 5 || step % 8 == 6) {
      EXPECT_FALSE(map.HasIndex()) << "moved lines drop the index";
    }
    expectSameAnswers(step);
    // The check above takes the map as the change left it, perhaps without an index. On even steps
    // a second check runs with an index surely present.
    if (step % 2 == 0) {
      map.BuildIndex();
      expectSameAnswers(step);
    }
  }
  map.BuildIndex();
  map.Clear();
  EXPECT_FALSE(map.HasIndex());
  // Indexing an empty map must work and find nothing.
  map.BuildIndex();
  EXPECT_EQ(map.FindAt(1, 1), nullptr);
}

TEST_F(SheetMapsTest, LineMapsHoldTheirRecords) {
  // The new record starts with one reference, the test's own, which keeps it alive after the map
  // below is gone.
  auto* shared = new CXSharedAttributes(Colour(1));
  {
    CXLineAttributeMap rows;
    rows.Add(5, shared);
    rows.Add(3, shared);
    rows.Add(5, nullptr);
    EXPECT_EQ(shared->Count(), 3);
    EXPECT_EQ(rows.Find(5), shared);
    rows.RemoveLines(4, 2);
    EXPECT_EQ(rows.Find(5), nullptr);
    EXPECT_EQ(shared->Count(), 2);
    // To the end: the largest count does not wrap past the first line.
    rows.RemoveLines(2, kCXLastLine);
    EXPECT_EQ(rows.Find(3), nullptr);
    EXPECT_EQ(shared->Count(), 1);
  }
  // The map's destruction must not give back references its removed lines already returned.
  EXPECT_EQ(shared->Count(), 1);
  CXSharedAttributes::Release(shared);
}

CXBorderLine Black(uint8_t type) { return CXBorderLine{type, 0, 0, 0}; }

CXBorderSet AllOf(const CXBorderLine& line) {
  CXBorderSet set;
  for (CXBorderLine& l : set.lines) l = line;
  return set;
}

TEST_F(SheetMapsTest, ASetOfEqualLinesIsTwoEntries) {
  CXBorderMap map;
  map.ApplySet(CXRange{2, 2, 4, 4}, AllOf(Black(1)));
  ASSERT_EQ(map.Vertical().size(), 1u);
  ASSERT_EQ(map.Horizontal().size(), 1u);
  // Left, inner and right edges are equal and merge into columns 2-5, the block's right edge being
  // at column 5. Likewise the horizontal edges take rows 2-5.
  EXPECT_EQ(map.Vertical()[0].range, (CXRange{2, 2, 5, 4}));
  EXPECT_EQ(map.Horizontal()[0].range, (CXRange{2, 2, 4, 5}));
  CXBorderSet query;
  map.QuerySet(CXRange{2, 2, 4, 4}, &query);
  EXPECT_FALSE(query.Differs(AllOf(Black(1))));
  // Only the top line defined: no other edge changes.
  CXBorderSet top;
  top.lines[CXBorderSet::kTop] = Black(3);
  map.ApplySet(CXRange{3, 3, 3, 3}, top);
  EXPECT_EQ(map.HorizontalLineAt(3, 3), Black(3));
  // Row 4 holds the bottom edge of cell (3,3), which the set leaves undefined, so the earlier line
  // survives.
  EXPECT_EQ(map.HorizontalLineAt(3, 4), Black(1));
  EXPECT_EQ(map.VerticalLineAt(3, 3), Black(1));
  EXPECT_EQ(map.VerticalLineAt(4, 3), Black(1));
}

TEST_F(SheetMapsTest, MixedEdgesQueryAsUndefinedAndNoLineCuts) {
  CXBorderMap map;
  map.SetVertical(CXRange{2, 2, 2, 3}, Black(1));
  map.SetVertical(CXRange{2, 4, 2, 5}, Black(7));
  CXBorderSet query;
  map.QuerySet(CXRange{2, 2, 3, 5}, &query);
  EXPECT_EQ(query.lines[CXBorderSet::kLeft], CXBorderLine{}) << "half single, half double";
  // No line is stored at column 4, the right edge. The query reports that as a line of type 0,
  // distinct from the undefined line that stands for a mixed edge.
  EXPECT_EQ(query.lines[CXBorderSet::kRight], CXBorderLine::FromColour(0, GetStandardColor(10)));
  map.QuerySet(CXRange{2, 2, 2, 2}, &query);
  EXPECT_EQ(query.lines[CXBorderSet::kInnerVertical], CXBorderLine{}) << "one column has no inner edge";
  EXPECT_EQ(query.lines[CXBorderSet::kLeft], Black(1));
  // Type 0 erases: rows 3-4 are cut from the two entries, leaving row 2 with type 1 and row 5 with
  // type 7, and nothing is stored for the gap.
  map.SetVertical(CXRange{2, 3, 2, 4}, Black(0));
  ASSERT_EQ(map.Vertical().size(), 2u);
  EXPECT_EQ(map.VerticalLineAt(2, 3), CXBorderLine{}) << "the line of type 0 leaves nothing";
  EXPECT_EQ(map.VerticalLineAt(2, 2), Black(1));
  EXPECT_EQ(map.VerticalLineAt(2, 5), Black(7));
  EXPECT_EQ(CXBorderLine{}.GetColour(), -1);
  // Red is the lowest byte of the number and blue the highest of the three.
  EXPECT_EQ((CXBorderLine{1, 0x10, 0x20, 0x30}).GetColour(), 0x302010);
  CXBorderLine mirrored = Black(8);
  mirrored.Mirror();
  EXPECT_EQ(mirrored.type, 9);
}

TEST_F(SheetMapsTest, RowsAndColumnsInsertedAndDeletedMoveTheEdges) {
  CXBorderMap map;
  // Horizontal edges at rows 3-5. Deleting row 3 pulls the remaining two up to rows 3-4.
  map.SetHorizontal(CXRange{1, 3, 4, 5}, Black(2));
  map.DeleteRows(3, 1);
  ASSERT_EQ(map.Horizontal().size(), 1u);
  EXPECT_EQ(map.Horizontal()[0].range, (CXRange{1, 3, 4, 4}));
  // The line under a block (stored on the row after it) stays when rows are
  // inserted right there.
  CXBorderMap under;
  under.SetHorizontal(CXRange{1, 5, 4, 5}, Black(2));
  under.InsertRows(5, 2);
  EXPECT_EQ(under.Horizontal()[0].range, (CXRange{1, 5, 4, 5}));
  // Row 4 is the row above the line, so inserting there pushes the line down by two, from 5 to 7.
  under.InsertRows(4, 2);
  EXPECT_EQ(under.Horizontal()[0].range, (CXRange{1, 7, 4, 7}));
  CXBorderMap columns;
  columns.SetVertical(CXRange{3, 1, 6, 2}, Black(1));
  columns.DeleteColumns(3, 2);
  EXPECT_EQ(columns.Vertical()[0].range, (CXRange{3, 1, 4, 2}));
  // The range is row 1 of columns 1-3, whose vertical edges are at columns 1-4. Row 2 at column 4
  // is outside it and keeps its line.
  columns.ClearRange(CXRange{1, 1, 3, 1});
  EXPECT_EQ(columns.VerticalLineAt(3, 1), CXBorderLine{});
  EXPECT_EQ(columns.VerticalLineAt(4, 1), CXBorderLine{}) << "the closing edge of the range is cleared too";
  EXPECT_EQ(columns.VerticalLineAt(4, 2), Black(1));
}

TEST_F(SheetMapsTest, MovedBordersAndTheUsedExtent) {
  TestDocument document;
  CXBorderMap map;
  map.ApplySet(CXRange{2, 2, 3, 3}, AllOf(Black(1)));
  // 6 and 10 are the column and row where the block's top-left corner lands. The 2 by 2 block then
  // fills columns 6-7 and rows 10-11, so its closing edges are at column 8 and row 12.
  map.MoveBorders(&document, CXRange{2, 2, 3, 3}, 6, 10, 0);
  EXPECT_EQ(map.HorizontalLineAt(2, 2), CXBorderLine{});
  EXPECT_EQ(map.HorizontalLineAt(6, 12), Black(1));
  EXPECT_EQ(map.VerticalLineAt(8, 11), Black(1));
  int32_t lastColumn = 0, lastRow = 0;
  map.UsedExtent(&document, nullptr, &lastColumn, &lastRow);
  // The extent counts the closing edges, not just the cells they enclose.
  EXPECT_EQ(lastColumn, 8);
  EXPECT_EQ(lastRow, 12);
  const CXRange within{1, 1, 7, 11};
  // Reset so that the limited answer cannot be left over from the first call. With the limit at
  // column 7 and row 11 the expected extent is 6 and 10, not the limit itself.
  lastColumn = lastRow = 0;
  map.UsedExtent(&document, &within, &lastColumn, &lastRow);
  EXPECT_EQ(lastColumn, 6);
  EXPECT_EQ(lastRow, 10);
}

TEST_F(SheetMapsTest, BorderStreamKeepsLinesAndRangesInOrder) {
  CXBorderMap map;
  map.SetHorizontal(CXRange{1, 2, 3, 4}, CXBorderLine{7, 0x11, 0x22, 0x33});
  map.SetVertical(CXRange{5, 6, 7, 8}, Black(1));
  for (bool big : {true, false}) {
    const auto bytes = Written(big, [&](VStream* s) { map.Write(s); });
    // Two version bytes, then for each list a 4-byte count and its 20-byte entry: four line bytes
    // and four 32-bit sides. The horizontal list comes first.
    ASSERT_EQ(bytes.size(), 2u + 4 + 20 + 4 + 20);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 6, bytes.begin() + 10)), (std::vector<uint8_t>{7, 0x11, 0x22, 0x33}))
        << "line bytes as they are";
    // Only the sides follow the byte order: the left column fills offsets 10-13 and the top row
    // 14-17, so the low byte is last in big-endian order and first in little-endian.
    EXPECT_EQ(bytes[big ? 13 : 10], 1) << "left column";
    EXPECT_EQ(bytes[big ? 17 : 14], 2) << "then the top row";
    CXBorderMap back;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s); }), 0);
    EXPECT_EQ(back.HorizontalLineAt(2, 3), (CXBorderLine{7, 0x11, 0x22, 0x33}));
    EXPECT_EQ(back.VerticalLineAt(7, 8), Black(1));
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 2), big, [&](VStream* s) { back.Read(s); }), 24);
  }
  // The undefined line is 0x030201FF read as a little-endian number.
  const CXBorderLine undefined;
  const uint8_t bytes[4] = {undefined.type, undefined.red, undefined.green, undefined.blue};
  // From the low byte up these are type 0xFF, red 1, green 2 and blue 3. The top byte is widened
  // before its shift, since a large value shifted by 24 as an int would run into the sign bit.
  EXPECT_EQ(uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24), 0x030201FFu);
}

}  // namespace

namespace {

using namespace sheet_test;

class SheetRangeTest : public SheetTest {};

TEST_F(SheetRangeTest, RangesShiftGrowAndShrinkWithLines) {
  // Deleting columns 3-5 from 4-8 shows the arithmetic: 4 and 5 vanish, and 6-8 move back to 3-5.
  // A range deleted whole starts at the first deleted line and ends one before it, which is how an
  // empty range looks.
  struct Case {
    const char* what;
    std::function<void(CXRange*)> change;
    CXRange before, after;
  } cases[] = {
      {"inserted before: moves", [](CXRange* r) { r->InsertRows(2, 3); }, {1, 4, 2, 6}, {1, 7, 2, 9}},
      {"inserted inside: grows", [](CXRange* r) { r->InsertRows(5, 3); }, {1, 4, 2, 6}, {1, 4, 2, 9}},
      {"inserted after: stays", [](CXRange* r) { r->InsertRows(7, 3); }, {1, 4, 2, 6}, {1, 4, 2, 6}},
      {"the last line stays last", [](CXRange* r) { r->InsertColumns(2, 3); }, {4, 1, kCXLastLine, 1},
       {7, 1, kCXLastLine, 1}},
      {"deleted before: moves back", [](CXRange* r) { r->DeleteColumns(1, 2); }, {4, 1, 6, 1}, {2, 1, 4, 1}},
      {"deleted across the start", [](CXRange* r) { r->DeleteColumns(3, 3); }, {4, 1, 8, 1}, {3, 1, 5, 1}},
      {"deleted inside: shrinks", [](CXRange* r) { r->DeleteRows(5, 1); }, {1, 4, 1, 6}, {1, 4, 1, 5}},
      {"deleted whole: empty", [](CXRange* r) { r->DeleteRows(3, 5); }, {1, 4, 1, 6}, {1, 3, 1, 2}},
      {"deleted to the end: cut", [](CXRange* r) { r->DeleteRows(5, kCXLastLine); }, {1, 4, 1, 6}, {1, 4, 1, 4}},
      {"deleted to the end: gone", [](CXRange* r) { r->DeleteColumns(2, kCXLastLine); }, {4, 1, 6, 1},
       {2, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    CXRange range = c.before;
    c.change(&range);
    EXPECT_EQ(range, c.after) << c.what;
  }
  // One reversed direction is enough to make a range empty, even when the other still spans lines.
  EXPECT_TRUE((CXRange{1, 3, 1, 2}).IsEmpty());
  EXPECT_TRUE((CXRange{1, 1, 0, 5}).IsEmpty());
}

CXBorderLine Line(uint8_t type) { return CXBorderLine{type, 0, 0, 0}; }

TEST_F(SheetRangeTest, ASetStoresItsOuterAndInnerLinesByWhichAreEqual) {
  // The lines differ only in type, which is what the table's numbers refer to; `none` stays
  // undefined.
  const CXBorderLine a = Line(1), b = Line(2), c = Line(3), none;
  // For columns 2-4 the left edge is at column 2, the inner edges at 3-4 and the right edge at 5.
  // Equal neighbours share an entry: with left and inner alike, one covers 2-4 and another covers
  // 5. Expected entries are listed from left to right, as the map must hold them.
  struct Case {
    const char* what;
    CXBorderLine left, inner, right;
    std::vector<std::pair<CXRange, uint8_t>> vertical;
  } cases[] = {
      {"all equal", a, a, a, {{{2, 2, 5, 4}, 1}}},
      {"outer left and inner equal", a, a, b, {{{2, 2, 4, 4}, 1}, {{5, 2, 5, 4}, 2}}},
      {"inner and outer right equal", a, b, b, {{{2, 2, 2, 4}, 1}, {{3, 2, 5, 4}, 2}}},
      {"all different", a, b, c, {{{2, 2, 2, 4}, 1}, {{3, 2, 4, 4}, 2}, {{5, 2, 5, 4}, 3}}},
      {"undefined lines are left as they are", none, b, none, {{{3, 2, 4, 4}, 2}}},
  };
  for (const Case& k : cases) {
    CXBorderMap map;
    // Only the three vertical lines are filled in below; the horizontal ones stay undefined and
    // must store nothing.
    CXBorderSet set;
    set.lines[CXBorderSet::kLeft] = k.left;
    set.lines[CXBorderSet::kInnerVertical] = k.inner;
    set.lines[CXBorderSet::kRight] = k.right;
    map.ApplySet(CXRange{2, 2, 4, 4}, set);
    ASSERT_EQ(map.Vertical().size(), k.vertical.size()) << k.what;
    for (size_t i = 0; i < k.vertical.size(); ++i) {
      EXPECT_EQ(map.Vertical()[i].range, k.vertical[i].first) << k.what << " " << i;
      EXPECT_EQ(map.Vertical()[i].line.type, k.vertical[i].second) << k.what << " " << i;
    }
    EXPECT_TRUE(map.Horizontal().empty()) << k.what;
  }
}

}  // namespace
