#include "framework/root/swap_rsrc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/framework/core/io/byte_fields.h"

namespace {
int32_t Swap(int16_t direction, const char* type, std::string* data) {
  return SwapRsrcProc(direction, LoadBE32(type), int32_t(data->size()), data->data());
}

const char* const kTypes[] = {
    "BLFI", "FGET", "FMAP", "FPUT", "TIPS", "XBAR", "XBUT", "XCAT", "XCCH", "XCHK", "XCOM",
    "XDLC", "XDLN", "XDRE", "XDRP", "XDVE", "xVER", "XEDT", "XICO", "XKEY", "XKLI", "XMBA",
    "XMBR", "XMBU", "XMNU", "XPRF", "XPRO", "XRAD", "XTHM", "XTXT", "QSAM", "DOCK", "macu",
    "winu", "umac", "uwin", "XDOK", "XIC#", "XTH#", "char", "diac", "lowr", "lwra", "lwrn",
    "sort", "uppr", "upra", "uprn", "uset"};
}  // namespace

TEST(SwapRsrc, LayoutsConvertToExactBytesAndBack) {
  const std::string name31(31, 'n');
  struct Case {
    const char* type;
    std::vector<Field> fields;
  } cases[] = {
      {"XKEY", {{2, 2}, {4, 0x01020304}, Raw("ab"), {4, 0x05060708}, Raw("cd")}},
      {"FGET", {Raw("xy"), {2, 1}, {2, 2}, Raw(std::string(32, 'n')), {2, 3}, {2, 2},
                Raw(std::string(32, 'g')), {4, 0xA1A2A3A4}, {2, 2}, {4, 5}, {4, 6},
                Raw(std::string(32, 'h')), {4, 7}, {2, 0}}},
      {"XCAT", {{2, 2}, Raw(std::string(32, 'a')), {2, 1}, {4, 9}, {2, 10},
                Raw(std::string(32, 'b')), {2, 0}}},
      {"XDLN", {{2, 2}, {4, 1}, Raw("\x02" "ab"), {4, 2}, Raw(std::string("\x00", 1))}},
      // Width 1 rounds up to 2-byte entries.
      {"umac", {{2, 1}, {2, 2}, {2, 0x41}, {2, 0x42}, Raw("AaBb"), {2, 0x2260}, {2, 0x2260},
                Raw("\xAD.")}},
      {"XBUT", {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, Raw(std::string(32, 't')), {2, 6},
                {2, 7}, Raw("zz")}},
      // The 32-byte title at 22 stays as it is, a 31-character one included.
      {"XICO", {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, Raw("ab"),
                Raw("\x1f" + std::string(29, 't') + "xy"), {2, 2}, {2, 1}, {2, 131}, {2, 2}, {2, 133}}},
      // Two 65-character items fill their 66-byte slots: their texts stay.
      {"XDRP", {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, Raw(std::string(32, 't')), {2, 6}, {2, 7},
                {2, 0xFFFF}, {4, 0x54455854}, Raw("\x05\x90"), {2, 2}, Raw("xy"),
                Raw("\x41" + std::string(63, 'a') + "bc"), Raw("\x41" + std::string(63, 'd') + "ef")}},
      {"sort", {{2, 1}, {2, 2}, {2, 3}, Raw("!")}},  // an odd last byte stays
      {"DOCK", {Raw("\x01\x02\x03\x04")}},
  };
  for (const Case& c : cases) {
    const std::string file = Encode(c.fields, true), machine = Encode(c.fields, false);
    std::string data = file;
    EXPECT_EQ(Swap(1, c.type, &data), 1) << c.type;
    EXPECT_EQ(data, machine) << c.type;
    EXPECT_EQ(Swap(0, c.type, &data), 1) << c.type;
    EXPECT_EQ(data, file) << c.type;
  }
}

TEST(SwapRsrc, TableFormsAndAnswers) {
  // A 'macu' table of form 1: exactly 256 words after the form.
  std::vector<Field> table = {{2, 1}};
  for (int i = 0; i < 256; ++i) table.push_back({2, uint32_t(0x2000 + i)});
  table.push_back(Raw("\x01\x02"));
  std::string data = Encode(table, true);
  EXPECT_EQ(Swap(1, "macu", &data), 1);
  EXPECT_EQ(data, Encode(table, false));

  // 'XMBR' is converted from offset 64 but left to the layer as not handled.
  std::vector<Field> bar = {Raw(std::string(64, 'm')), {2, 0x0102}, {2, 0x0304}};
  data = Encode(bar, true);
  EXPECT_EQ(Swap(1, "XMBR", &data), 0);
  EXPECT_EQ(data, Encode(bar, false));

  data = std::string("\x00\x01\x00\x02", 4);
  EXPECT_EQ(Swap(1, "ABCD", &data), 0);
  EXPECT_EQ(data, std::string("\x00\x01\x00\x02", 4));
}

TEST(SwapRsrc, TruncatedResourcesConvertOnlyWholeFields) {
  // 'XCOM' promises three 36-byte groups; the data end 3 bytes into the third.
  std::vector<Field> groups = {{2, 3}, {4, 0x11223344}, Raw(std::string(32, 'a')),
                               {4, 0x55667788}, Raw(std::string(32, 'b'))};
  std::string data = Encode(groups, true) + "\x01\x02\x03";
  EXPECT_EQ(Swap(1, "XCOM", &data), 1);
  EXPECT_EQ(data, Encode(groups, false) + "\x01\x02\x03");

  // A count whose word lies past the end counts as 0.
  data = std::string(40, 'x');
  EXPECT_EQ(Swap(1, "XPRO", &data), 1);
  EXPECT_EQ(data, std::string(40, 'x').replace(32, 2, "xx"));
}

// Whatever the bytes, converting to machine order and back restores them, and
// no conversion reaches past the data (the sanitizers watch the copies).
TEST(SwapRsrc, EveryTypeRoundTripsOverArbitraryBytes) {
  std::mt19937 random(7);
  for (const char* type : kTypes) {
    for (int size : {1, 3, 40, 67, 130, 600}) {
      std::string file(size_t(size), '\0');
      for (char& c : file) c = char(random() % 4 == 0 ? random() : random() % 3);
      std::vector<char> heap(file.begin(), file.end());  // exactly `size` bytes
      SwapRsrcProc(1, LoadBE32(type), size, heap.data());
      SwapRsrcProc(0, LoadBE32(type), size, heap.data());
      EXPECT_EQ(std::string(heap.begin(), heap.end()), file) << type << " " << size;
    }
  }
}
