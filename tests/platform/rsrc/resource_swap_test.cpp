#include <gtest/gtest.h>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {
struct SwapCall {
  int16_t direction;
  std::string who;  // "app:<index>" or "file:<type>"
  bool operator==(const SwapCall&) const = default;
};
std::vector<SwapCall> gCalls;

// Reverses the first 16-bit value, as a real layout routine would.
int16_t AppSwap(int16_t direction, int16_t typeIndex, Ptr data, int32_t byteSize) {
  gCalls.push_back({direction, "app:" + std::to_string(typeIndex)});
  if (byteSize >= 2) Swap16InPlace(data);
  return 1;
}

int32_t FileSwap(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  char name[5] = {};
  StoreBE32(name, type);
  gCalls.push_back({direction, std::string("file:") + name});
  if (type != FourCC("XKEY")) return 0;  // not handled: the layer goes on
  Swap32Run(data, byteSize);
  return 1;
}

const ResType kAppTypes[] = {FourCC("VEQZ"), FourCC("INT4"), FourCC("VEQZ"), 0};
}  // namespace

using SwapTest = RsrcTest;

TEST_F(SwapTest, ProceduresRunForTheirTypesInBothDirections) {
  gCalls.clear();
  InstallResourceTypeSwap(AppSwap, kAppTypes);
  Write("a.rsr", {{"INT4", 0, std::string("\x01\x02", 2)},
                  {"XKEY", 1, std::string("\x00\x00\x00\x07", 4)},
                  {"STR#", 2, std::string("\x00\x01\x01z", 4)},
                  {"OTHR", 3, std::string("\x01\x02", 2)}});
  int16_t ref = Open("a.rsr");
  SetResourceSwapProc(ref, FileSwap);

  struct Case {
    const char* type;
    int16_t id;
    std::vector<SwapCall> calls;
    std::string machine;  // the data as fetched
  } cases[] = {
      {"INT4", 0, {{1, "file:INT4"}, {1, "app:1"}}, std::string("\x02\x01", 2)},
      {"XKEY", 1, {{1, "file:XKEY"}}, std::string("\x07\x00\x00\x00", 4)},
      {"STR#", 2, {{1, "file:STR#"}}, std::string("\x01\x00\x01z", 4)},  // the layer's own
      {"OTHR", 3, {{1, "file:OTHR"}}, std::string("\x01\x02", 2)},       // left as stored
  };
  for (const Case& c : cases) {
    gCalls.clear();
    Handle h = FetchResource(LoadBE32(c.type), c.id);
    EXPECT_EQ(gCalls, c.calls) << c.type;
    EXPECT_EQ(Bytes(h), c.machine) << c.type;
    // Writing converts a copy back; the handle stays in machine order.
    ChangedResource(h);
    gCalls.clear();
    WriteResource(h);
    std::vector<SwapCall> back = c.calls;
    for (SwapCall& call : back) call.direction = 0;
    EXPECT_EQ(gCalls, back) << c.type;
    EXPECT_EQ(Bytes(h), c.machine) << c.type;
  }
  gCalls.clear();
  UpdateResFile(ref);  // written data are copied as stored, not converted again
  EXPECT_TRUE(gCalls.empty());
  CloseResourceFile(ref);

  // The stored bytes are big-endian again.
  gCalls.clear();
  InstallResourceTypeSwap(nullptr, nullptr);
  SetResourceAutoLoad(1);
  Open("a.rsr");
  EXPECT_EQ(Bytes(FetchResource(FourCC("INT4"), 0)), std::string("\x01\x02", 2));
  EXPECT_EQ(Bytes(FetchResource(FourCC("XKEY"), 1)), std::string("\x00\x00\x00\x07", 4));
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(SwapTest, AListedTypeTakesTheIndexOfItsFirstPlace) {
  gCalls.clear();
  InstallResourceTypeSwap(AppSwap, kAppTypes);
  Write("a.rsr", {{"VEQZ", 1, "ab"}});
  Open("a.rsr");
  FetchResource(FourCC("VEQZ"), 1);
  EXPECT_EQ(gCalls, (std::vector<SwapCall>{{1, "app:0"}}));
  SetResourceSwapProc(999, FileSwap);
  EXPECT_EQ(LastResourceError(), qzerr::kResourceFileNotFound);
}
