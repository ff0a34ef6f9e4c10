// Shared helpers of the sheet model's tests: streams in memory in either byte
// order, framework memory and text conversion, and a small document.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_range_map.h"
#include "plugins/qzview/model/cx_sheet_document.h"
#include "plugins/qzview/model/cx_styles.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace sheet_test {

// The bytes a writer puts on a stream whose data order is big- or
// little-endian.
inline std::vector<uint8_t> Written(bool bigEndian, const std::function<void(VStream*)>& write) {
  // The stream gets the address of this handle and fills it in. The handle belongs to this
  // function, which disposes of it at the end.
  Handle handle = nullptr;
  std::vector<uint8_t> bytes;
  {
    VHandleStream stream(&handle);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    // The first order is the one the data comes in, the second the one it leaves in. ReadFrom puts
    // the stream's order first, as its bytes travel the other way.
    stream.SetByteOrder(kOrderLittle, bigEndian ? kOrderBig : kOrderLittle);
    write(&stream);
    EXPECT_EQ(stream.GetError(), 0);
    stream.CloseWrite(true);
  }
  // The inner block has closed and destroyed the stream by now. The bytes are copied while the
  // handle is locked, because the pointer holds only until it is unlocked.
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  bytes.assign(data, data + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->DisposeHandle(handle);
  return bytes;
}

// Runs the reader over the bytes; answers the language error it threw, 0
// when none.
inline int16_t ReadFrom(const std::vector<uint8_t>& bytes, bool bigEndian, const std::function<void(VStream*)>& read) {
  Handle handle = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
  int16_t code = 0;
  {
    VHandleStream stream(&handle);
    stream.OpenForRead();
    stream.SetByteOrder(bigEndian ? kOrderBig : kOrderLittle, kOrderLittle);
    // A language error ends the read early and becomes the result; the stream is still closed and
    // the handle disposed of. Other exceptions are not caught here.
    try {
      read(&stream);
    } catch (const CXLanguageErrorKind& error) {
      code = error.code;
    }
    stream.CloseRead();
  }
  gMemoryMgr->DisposeHandle(handle);
  return code;
}

// Big-endian bytes of a number.
inline std::vector<uint8_t> Be(uint32_t value, int32_t width) {
  // Be(0x1234, 4) gives 00 00 12 34. A smaller width drops the high bytes, and the width must not
  // exceed 4, the size of the value being shifted.
  std::vector<uint8_t> bytes;
  for (int32_t i = width - 1; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
  return bytes;
}

// The bytes of a number in either order.
inline std::vector<uint8_t> Num(uint32_t value, int32_t width, bool bigEndian) {
  std::vector<uint8_t> bytes = Be(value, width);
  if (!bigEndian) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The bytes with every 16-bit version word at `offset` raised by one.
inline std::vector<uint8_t> WithVersion(std::vector<uint8_t> bytes, size_t offset, bool bigEndian, uint16_t version) {
  // One word is written: version 0x0102 at offset 4 puts 01 02 there in big-endian order and 02 01
  // in little-endian order. The vector is a copy, so the caller's bytes stay as they were; offset
  // + 1 must lie inside it.
  bytes[offset + (bigEndian ? 0 : 1)] = uint8_t(version >> 8);
  bytes[offset + (bigEndian ? 1 : 0)] = uint8_t(version);
  return bytes;
}

inline VStr<255> Text(const char* text) {
  VStr<255> s;
  s.SetCString(text, 0);
  return s;
}

// The string for a call that takes its address (alive to the end of the
// full expression).
inline const VString* P(const VString& s) { return &s; }

// Characters count from 1, and each is cut to one byte, so the result suits plain ASCII texts.
inline std::string Plain(const VString& s) {
  std::string out;
  for (int32_t i = 1; i <= s.GetLength(); ++i) out.push_back(char(s.GetUniChar(i)));
  return out;
}

// A document with lists, two default records and a cell attribute table;
// it records what the model asks of it.
class TestDocument : public CXSheetDocument {
 public:
  // MakeDefaults gets this document, whose lists are ready because members are built before the
  // constructor's body runs. Overrides of a derived class are not in effect yet at this point.
  TestDocument() {
    defaults_[0].MakeDefaults(this);
    defaults_[1] = defaults_[0];
  }

  const CXStyleList* Styles() const override { return &styles; }
  FontList* Fonts() const override { return &fonts; }
  FormatList* Formats() const override { return &formats; }
  // A number other than 1 answers record 0; the two start out equal.
  const CXCellAttributes& DefaultAttributes(int16_t which) const override { return defaults_[which == 1 ? 1 : 0]; }
  bool DefaultFont(VString*, int16_t*) const override { return false; }
  void EffectiveAttributes(int32_t column, int32_t row, CXCellAttributes* out) const override {
    // A cell without an entry keeps an empty record, which is resolved in the same way.
    CXCellAttributes own;
    auto at = cellAttributes.find({column, row});
    if (at != cellAttributes.end()) own = at->second;
    own.Resolve(this, out, true, 0);
  }
  void OverflowText(int32_t column, int32_t row, CXPixelRect* rect, int32_t overflow, bool left, bool right, bool up,
                    bool down) override {
    // The rectangle is recorded but not widened, so a text that is too long gets no room beyond
    // its cell.
    overflows.push_back(Overflow{column, row, *rect, overflow, left, right, up, down});
  }
  double ZoomFactor() const override { return 1.0; }
  CXPixelRect CellRect(int32_t column, int32_t row) const override {
    // Column 3 starts at 20 + 2 * 40 = 100 and row 2 at 10 + 16 = 26.
    return CXPixelRect{20 + (column - 1) * columnWidth, 10 + (row - 1) * rowHeight, columnWidth, rowHeight};
  }
  int32_t ColumnAt(int32_t x) const override {
    // The way back from CellRect: x = 100 gives 80 / 40 + 1 = 3. Places left of the first column
    // are raised to 1, and those past the last one give 0.
    const int32_t c = (x - 20) / columnWidth + 1;
    return c > lastColumn ? 0 : std::max(c, 1);
  }
  int32_t RowAt(int32_t y) const override {
    const int32_t r = (y - 10) / rowHeight + 1;
    return r > lastRow ? 0 : std::max(r, 1);
  }
  int32_t LastColumn() const override { return lastColumn; }
  int32_t LastRow() const override { return lastRow; }
  bool VisitRange(const CXRange& block, const CXCellAttributes& attributes, void*, void*) override {
    visited.push_back(block);
    return false;
  }
  // The first stamp is 1; after 65535 the count goes on at 0.
  uint16_t NextChangeStamp() override { return ++stamp; }
  void CellChanged(int32_t column, int32_t row, uint16_t changeStamp) override {
    changed.push_back({column, row, changeStamp});
  }
  void InvalidateCell(int32_t column, int32_t row) override { invalidated.push_back({column, row}); }
  void AddLink(CXLinkedCell* cell) override { links.push_back(cell); }
  // Takes out the pointer alone; the list does not own its cells.
  void RemoveLink(CXLinkedCell* cell) override { std::erase(links, cell); }
  int32_t HostAreaReference() const override { return 77; }
  bool CheckingLinks() const override { return checkingLinks; }
  void InterprocessPrefix(VString* prefix) const override { prefix->SetCString("<>", 0); }
  void PluginString(int16_t list, int16_t index, VString* text) const override {
    auto at = strings.find({list, index});
    // An unknown string clears the text, so nothing of its earlier content is left.
    if (at == strings.end()) text->Clear();
    else text->SetCString(at->second.c_str(), 0);
  }

  struct Overflow {
    int32_t column, row;
    CXPixelRect rect;
    int32_t overflow;
    bool left, right, up, down;
  };
  mutable CXStyleList styles;
  // Mutable because the const method Fonts hands out a plain pointer. The callback names font 22
  // "Courier" and all others "Other".
  mutable FontList fonts{[](int16_t number, VString* name) { name->SetCString(number == 22 ? "Courier" : "Other", 0); }};
  mutable FormatList formats;
  std::map<std::pair<int32_t, int32_t>, CXCellAttributes> cellAttributes;
  std::map<std::pair<int16_t, int16_t>, std::string> strings;
  std::vector<Overflow> overflows;
  std::vector<CXRange> visited;
  std::vector<std::tuple<int32_t, int32_t, uint16_t>> changed;
  std::vector<std::pair<int32_t, int32_t>> invalidated;
  std::vector<CXLinkedCell*> links;
  int32_t columnWidth = 40, rowHeight = 16, lastColumn = 50, lastRow = 200;
  uint16_t stamp = 0;
  bool checkingLinks = false;

 private:
  CXCellAttributes defaults_[2];
};

// Framework memory and text conversion for every test.
class SheetTest : public ::testing::Test {
 protected:
  // As a member of the base class it is ready before a derived fixture's own members are built,
  // and it outlives them.
  ConverterFixture converter_;
};

}  // namespace sheet_test
