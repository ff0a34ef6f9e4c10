// Builds chart document streams byte by byte in either order, for the
// reader's tests and its fuzz corpus: a small document of every object kind
// (styled text with references, picture, 2-D chart record, image,
// rectangle, polygon, arc, line, a group in a group) and two links.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"

namespace chart_fixture {

class Stream {
 public:
  explicit Stream(bool bigEndian) : big_(bigEndian) {}
  std::vector<uint8_t> bytes;

  void U8(int32_t v) { bytes.push_back(uint8_t(v)); }
  void U16(int32_t v) {
    uint8_t b[2];
    if (big_) StoreBE16(b, uint16_t(v));
    else StoreLE16(b, uint16_t(v));
    bytes.insert(bytes.end(), b, b + 2);
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    if (big_) StoreBE32(b, v);
    else StoreLE32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
  }
  void Raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  void Text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void Zero(int32_t n) { bytes.insert(bytes.end(), size_t(n), 0); }
  // Extended80, big-endian in both orders.
  void Real(double d) {
    int e = 0;
    const double m = std::frexp(std::fabs(d), &e);
    uint16_t head = d < 0 ? 0x8000 : 0;
    uint64_t mantissa = 0;
    if (d != 0) {
      head |= uint16_t(e - 1 + 16383);
      mantissa = uint64_t(std::ldexp(m, 64));
    }
    uint8_t b[10];
    StoreBE16(b, head);
    StoreBE64(b + 2, mantissa);
    bytes.insert(bytes.end(), b, b + 10);
  }
  void Counted(const std::string& s) {
    U32(uint32_t(s.size()));
    Text(s);
  }
  void Counted(const std::vector<uint8_t>& b) {
    U32(uint32_t(b.size()));
    Raw(b);
  }
  void NoBlock() { U32(0xFFFFFFFF); }
  bool big() const { return big_; }

 private:
  bool big_;
};

// A block of stored bytes whose numbers are written in the stream's order.
class Block {
 public:
  Block(int32_t size, bool bigEndian) : bytes(size_t(size), 0), big_(bigEndian) {}
  std::vector<uint8_t> bytes;
  void P8(int32_t at, int32_t v) { bytes[size_t(at)] = uint8_t(v); }
  void P16(int32_t at, int32_t v) {
    if (big_) StoreBE16(&bytes[size_t(at)], uint16_t(v));
    else StoreLE16(&bytes[size_t(at)], uint16_t(v));
  }
  void P32(int32_t at, uint32_t v) {
    if (big_) StoreBE32(&bytes[size_t(at)], v);
    else StoreLE32(&bytes[size_t(at)], v);
  }
  void Rect16(int32_t at, int16_t t, int16_t l, int16_t b, int16_t r) {
    P16(at, t), P16(at + 2, l), P16(at + 4, b), P16(at + 6, r);
  }
  void Rect32(int32_t at, int32_t t, int32_t l, int32_t b, int32_t r) {
    P32(at, uint32_t(t)), P32(at + 4, uint32_t(l)), P32(at + 8, uint32_t(b)), P32(at + 12, uint32_t(r));
  }
  // A FillSpec: kind, colour (never reversed), pattern word, width.
  void Fill(int32_t at, int32_t kind, uint32_t colour, int32_t word, int32_t width, bool full) {
    P8(at, kind);
    StoreLE32(&bytes[size_t(at + 2)], colour);  // a colour value, never reversed
    if (kind == 1) P16(at + 6, word);
    else StoreLE16(&bytes[size_t(at + 6)], uint16_t(word));
    bytes[size_t(at + 8)] = 0x55;
    if (full) P16(at + 14, width);
  }
  void Text(int32_t at, const std::string& s) { std::memcpy(&bytes[size_t(at)], s.data(), s.size()); }

 private:
  bool big_;
};

// The object head: kind, link length, flags, id, style, bounds, angle.
inline Block ObjectBlock(bool big, int32_t kind, int32_t fixed, int32_t id, int32_t flags, int32_t angle = 0,
                         const std::vector<uint8_t>& name = {}) {
  Block b(fixed + int32_t(name.size()), big);
  b.P8(0, kind);
  b.P8(1, int32_t(name.size()));
  b.P16(2, flags);
  b.P32(4, uint32_t(id));
  b.P32(8, 5);
  b.Rect32(12, 4096 * id, 1024, 4096 * id - 2048, 1024 + 2048 * id);
  b.P16(28, angle);
  std::copy(name.begin(), name.end(), b.bytes.begin() + fixed);
  return b;
}

inline void PutObject(Stream& s, const Block& b) {
  s.U32(uint32_t(b.bytes.size()));
  s.Raw(b.bytes);
}

// A label record (26 bytes) and its block; a title adds its text block.
inline void PutLabel(Stream& s, bool title, const std::string& format, const std::string& text) {
  Block r(26, s.big());
  r.P8(0, 1);
  r.P16(2, 3), r.P16(4, 9), r.P16(6, 1);
  r.P32(14, 0xA5A5A5A5);  // a stored slot: replaced
  r.Rect16(18, 1, 2, 3, 4);
  s.Raw(r.bytes);
  s.Counted(format);
  if (title) s.Counted(text);
}

// The chart record (2-D, type 1). `headLength` 226 is the writer's; 126
// stores an old head.
inline void PutChart(Stream& s, int32_t version, int32_t headLength = 226) {
  const bool big = s.big();
  s.U8(1);
  s.U16(headLength);
  Block h(226, big);
  h.P8(0, 1);
  h.P8(2, 1);
  h.P32(4, 0x00020003);
  h.Rect16(8, 1, 2, 3, 4);
  h.Rect16(16, 5, 6, 7, 8);
  h.Rect16(24, 9, 10, 11, 12);
  h.P8(34, 1);
  h.P16(36, 2), h.P16(38, 3), h.P16(40, 4), h.P16(42, 5);
  h.P16(88, 6), h.P16(100, 7);
  h.P32(122, 2);
  h.P32(136, 0x5A5A5A5A);  // stored slots: cleared
  h.P32(174, 0x5A5A5A5A);
  h.Text(140, std::string("\x04") + "0.00");
  Stream reals(big);
  for (double d : {1.5, 10.0, -2.25, 1e6, 3.0, 0.125, 100.0}) reals.Real(d);
  for (int32_t i = 0; int32_t at : {48, 58, 68, 78, 90, 102, 112}) {
    std::memcpy(&h.bytes[size_t(at)], reals.bytes.data() + 10 * i, 10);
    ++i;
  }
  h.bytes.resize(size_t(headLength));
  s.Raw(h.bytes);
  // Legend.
  s.U16(64);
  Block legend(64, big);
  legend.P8(0, 1);
  legend.Rect16(6, 10, 20, 30, 40);
  legend.Fill(14, 1, 0x00FF0000, 10000, 256, true);
  legend.Fill(30, 2, 0x0000FF00, 7, 0, false);
  legend.P16(44, 1), legend.P16(46, 2), legend.P16(48, 3);
  legend.P16(54, 4), legend.P16(56, 5), legend.P16(58, 6);
  legend.P32(60, 0xDEADBEEF);  // the entries' slot: replaced
  s.Raw(legend.bytes);
  s.U16(2);
  for (int32_t n = 1; n <= 2; ++n) {
    Block fill(14, big);
    fill.Fill(0, 1, 0x11223300, n == 1 ? 10000 : 0, 0, false);
    s.Raw(fill.bytes);
    if (version == 7) s.Zero(16);
    s.U8(n == 2);
    s.Counted(n == 1 ? "North" : "South");
  }
  // Series fills (14) and lines (16).
  s.U16(2);
  for (int32_t n = 0; n < 2; ++n) {
    Block fill(14, big);
    fill.Fill(0, 1, 0x10203000, 10000, 0, false);
    s.Raw(fill.bytes);
  }
  s.U16(1);
  Block line(16, big);
  line.Fill(0, 1, 0, 10000, 512, true);
  s.Raw(line.bytes);
  // One series of three reals named "S1"; text categories; integer names.
  s.U16(1);
  s.U16(4);
  s.Counted("S1");
  s.U16(1), s.U16(10), s.U32(3);
  for (double d : {1.0, 2.5, -3.0}) s.Real(d);
  s.U16(2), s.U16(6), s.U32(2);
  s.Counted("a");
  s.Counted("bb");
  s.U16(8), s.U16(2), s.U32(2);
  s.U16(7), s.U16(-8);
  // The 2-D tail.
  s.U8(1);
  s.U16(-10);
  s.U16(10);
  Block frame(16, big);
  frame.Fill(0, 1, 0, 10000, 256, true);
  s.Raw(frame.bytes);
  Block plot(14, big);
  plot.Fill(0, 2, 0xFFFFFF00, 0, 0, false);
  s.Raw(plot.bytes);
  s.Real(4.25);
  s.U16(1);
  s.U16(1);
  Block item(14, big);
  item.Fill(0, 1, 0, 10000, 0, false);
  s.Raw(item.bytes);
  s.U16(1);
  Block style(10, big);
  style.P16(0, 3), style.P16(2, 9), style.P16(4, 1);
  style.Text(6, "\x12\x34\x56\x00");
  s.Raw(style.bytes);
  Block labels(10, big);
  labels.P8(0, 1), labels.P8(1, 2);
  labels.P32(6, 0x77777777);  // the format's slot: replaced
  s.Raw(labels.bytes);
  s.Counted("#0");
  Block axes(60, big);
  for (int32_t n = 0; n < 2; ++n) {
    const int32_t at = 30 * n;
    axes.P8(at, 1), axes.P8(at + 1, 2);
    axes.Fill(at + 2, 1, 0, 10000, 256, true);
    axes.P16(at + 18, 3 + n);
    axes.Rect16(at + 20, 1, 2, 3, 4);
    axes.P8(at + 28, 1);
  }
  s.Raw(axes.bytes);
  Block grids(72, big);
  for (int32_t n = 0; n < 4; ++n) grids.Fill(18 * n + 2, 1, 0, 10000, 128 * n, true);
  s.Raw(grids.bytes);
  PutLabel(s, false, "0.0", "");
  PutLabel(s, false, "", "");
  PutLabel(s, true, "", "Sales");
  PutLabel(s, true, "x", "Year");
  s.NoBlock();  // the labels block
}

// The text record, characters, style runs and one text reference.
inline void PutText(Stream& s) {
  const bool big = s.big();
  Block record(18, big);
  record.P8(0, 0);  // flush left
  record.P8(1, 0);
  record.Rect16(2, 0, 0, 40, 200);
  record.Rect16(10, 0, 0, 40, 200);
  s.Raw(record.bytes);
  s.Counted("Hello chart");
  Block runs(2 + 40, big);
  runs.P16(0, 2);
  for (int32_t n = 0; n < 2; ++n) {
    const int32_t at = 2 + 20 * n;
    runs.P32(at, n == 0 ? 0 : 6);
    runs.P16(at + 4, 12), runs.P16(at + 6, 9);
    runs.P16(at + 8, n == 0 ? 3 : 4);
    runs.P8(at + 10, n);
    runs.P16(at + 12, n == 0 ? 12 : 10);
    runs.P16(at + 14, 0xFFFF * n), runs.P16(at + 16, 0), runs.P16(at + 18, 0);
  }
  s.Counted(runs.bytes);
  s.U16(1);
  Block reference(16, big);
  reference.P16(0, 0), reference.P16(2, 5), reference.P16(4, 1), reference.P16(6, 2);
  reference.P16(8, 2), reference.P16(10, 0);
  reference.Text(14, "AB");
  s.U16(16);
  s.Raw(reference.bytes);
}

// The whole document. `objects` false stores an empty object list and no
// links; `missingLink` names an id no object has.
inline std::vector<uint8_t> Document(bool big, int32_t version = 9, bool objects = true, bool missingLink = false,
                                     int32_t chartHead = 226) {
  Stream s(big);
  s.Text(big ? "CTDC" : "CDTC");
  s.U32(uint32_t(version));
  s.U16(1), s.U16(0), s.U16(0);
  Block settings(762, big);
  settings.P16(1, 7), settings.P16(3, 8), settings.P16(5, 9);
  settings.P32(7, 1000), settings.P32(19, 0x01020304);
  settings.Text(23, "opaque");
  settings.P16(53, 36), settings.P16(59, 72);
  settings.Rect32(69, 800000, 0, 0, 600000);
  settings.P8(92, 1), settings.P8(95, 1);
  settings.P16(104, 3);
  settings.P16(119, 2);
  settings.P16(123, 1), settings.P16(125, 2), settings.P16(127, 3);
  settings.Text(129, "\x10\x20\x30\x40");
  settings.Fill(133, 1, 0x00FF0000, 10000, 512, true);
  settings.Fill(149, 2, 0x0000FF00, 3, 0, false);
  settings.P32(169, 42);
  settings.P16(173, 1), settings.P32(175, 2), settings.P32(179, 3), settings.P16(183, 4), settings.P16(185, 5);
  settings.Rect16(187, 1, 2, 3, 4);
  settings.Text(211, "colour table bytes");
  settings.P32(739, 11), settings.P32(751, 14);
  s.U32(762);
  s.Raw(settings.bytes);
  Block print(120, big);
  print.P16(0, 3), print.P16(2, 4), print.P16(6, 6);
  print.Rect16(8, 0, 0, 792, 612);
  print.P16(32, 1), print.P16(52, 2);
  print.Text(60, "printer bytes");
  s.U16(120);
  s.Raw(print.bytes);
  if (!objects) {
    s.U16(0);
    s.U16(0);
    return s.bytes;
  }
  const std::vector<uint8_t> name = {0, 0, 0, 9, 'P', 'I', 'C', 'T', 4, 'c', 'h', 'r', 't'};
  s.U16(9);
  // 1 text: selected, 0x10 and a top bit set, all cleared on load.
  Block text = ObjectBlock(big, 1, 76, 1, 0x8016);
  text.P32(52, 0x12345678);
  text.P16(74, 2);
  PutObject(s, text);
  PutText(s);
  // 2 picture.
  Block picture = ObjectBlock(big, 2, 62, 2, 0, 30, name);
  picture.P8(52, 1);
  picture.P16(58, 3), picture.P16(60, 4);
  PutObject(s, picture);
  // A version-1 picture (big-endian in every stream): a painted square.
  s.Counted(std::vector<uint8_t>{0, 22, 0, 0, 0, 0, 0, 10, 0, 10, 0x11, 0x01, 0x31, 0, 2, 0, 2, 0, 8, 0, 8, 0xFF});
  // 3 chart.
  PutObject(s, ObjectBlock(big, 3, 34, 3, 0x0004));
  PutChart(s, version, chartHead);
  // 4 image: two rows of 16 pixels.
  Block image = ObjectBlock(big, 4, 98, 4, 0);
  image.P8(60, 9);
  image.P16(62, 8), image.P16(64, 2);
  image.Rect16(66, 0, 0, 2, 16);
  image.P32(82, 7), image.P32(86, 8);
  PutObject(s, image);
  s.Counted(std::vector<uint8_t>{0xF0, 0x0F, 0xAA, 0x55});
  // 5 rectangle with rounded corners.
  Block rectangle = ObjectBlock(big, 5, 64, 5, 0x0001);
  rectangle.Fill(30, 1, 0, 10000, 768, true);
  rectangle.Fill(46, 2, 0xFF000000, 5, 0, false);
  rectangle.P32(60, 20480);
  PutObject(s, rectangle);
  // 6 polygon of three points.
  Block polygon = ObjectBlock(big, 6, 64, 6, 0);
  polygon.Fill(30, 1, 0, 10000, 256, true);
  PutObject(s, polygon);
  s.U16(3);
  for (int32_t v : {0, 2048, -4096, 1024, 512, -1}) s.U32(uint32_t(v));
  // 7 arc.
  Block arc = ObjectBlock(big, 7, 80, 7, 0);
  arc.Fill(30, 1, 0, 10000, 256, true);
  arc.P32(60, 4096), arc.P32(64, 8192), arc.P32(68, 100), arc.P32(72, 200);
  arc.P16(76, 90), arc.P16(78, -180);
  PutObject(s, arc);
  // 8 line with an arrow.
  Block line = ObjectBlock(big, 8, 64, 8, 0);
  line.Fill(30, 1, 0, 10000, 1024, true);
  line.P8(47, 1);
  line.P32(48, 10), line.P32(52, 20), line.P32(56, 30), line.P32(60, 40);
  PutObject(s, line);
  // 9 group: a group (10) of a rectangle (11), and a line (12).
  PutObject(s, ObjectBlock(big, 9, 34, 9, 0));
  s.U16(2);
  PutObject(s, ObjectBlock(big, 9, 34, 10, 0));
  s.U16(1);
  Block inner = ObjectBlock(big, 5, 64, 11, 0);
  inner.Fill(30, 1, 0, 10000, 256, true);
  PutObject(s, inner);
  Block last = ObjectBlock(big, 8, 64, 12, 0);
  last.P32(56, 4096), last.P32(60, 4096);
  PutObject(s, last);
  // Links: the picture; the rectangle and the line inside the groups.
  s.U16(2);
  for (int32_t n = 0; n < 2; ++n) {
    Block link(36, big);
    StoreBE32(&link.bytes[0], 0x50494354);  // 'PICT' as a number in the stream's order
    if (!big) StoreLE32(&link.bytes[0], 0x50494354);
    link.Text(4, n == 0 ? "\x03pic" : "\x05group");
    s.Raw(link.bytes);
    if (n == 0) {
      s.U16(1);
      s.U32(missingLink ? 99 : 2);
    } else {
      s.U16(2);
      s.U32(11);
      s.U32(12);
    }
  }
  return s.bytes;
}

}  // namespace chart_fixture
