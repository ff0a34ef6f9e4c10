/*
 * Checks the saved window positions, the small form window helpers and the event context by
 * calling them directly with hand-made values. The position test passes one handle through a chain
 * of calls, so its steps rely on the entries left by earlier ones. The other tests start from
 * structs filled beforehand, which shows what the called code itself sets.
 */
#include "forms/runtime/form_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/runtime/form_event_context.h"
#include "platform/mem/handles.h"

namespace {

std::vector<uint8_t> Bytes(Handle h) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

TEST(WindowPositions, EntriesAreReplacedPerUserOrAppendedInExactBytes) {
  Handle positions = AllocHandle(0);
  ASSERT_NE(positions, nullptr);
  // An entry takes ten bytes: the user number, a zero, then top, left, bottom and right as
  // little-endian 16-bit numbers. The bottom 300 is 0x012C and so is stored as 0x2C, 1.
  ASSERT_EQ(StoreWindowPosition(positions, 2, Rect{40, 50, 300, 0x0190}), 0);
  ASSERT_EQ(StoreWindowPosition(positions, 0, Rect{-1, 2, 3, 4}), 0);  // counts as user 1
  EXPECT_EQ(Bytes(positions), (std::vector<uint8_t>{2, 0, 40, 0, 50, 0, 0x2C, 1, 0x90, 1,  //
                                                    1, 0, 0xFF, 0xFF, 2, 0, 3, 0, 4, 0}));
  // The same user again replaces its entry; the handle keeps its size.
  ASSERT_EQ(StoreWindowPosition(positions, 2, Rect{1, 1, 9, 9}), 0);
  EXPECT_EQ(HandleByteSize(positions), 20);
  Rect rect{};
  ASSERT_TRUE(FindWindowPosition(positions, 2, &rect));
  EXPECT_EQ(rect.top, 1);
  EXPECT_EQ(rect.right, 9);
  ASSERT_TRUE(FindWindowPosition(positions, -4, &rect));
  EXPECT_EQ(rect.top, -1);
  EXPECT_FALSE(FindWindowPosition(positions, 3, &rect));

  // User 257 would share the byte of user 1: it gets no saved position.
  ASSERT_EQ(StoreWindowPosition(positions, 257, Rect{7, 7, 7, 7}), 0);
  EXPECT_EQ(HandleByteSize(positions), 20);
  ASSERT_TRUE(FindWindowPosition(positions, 1, &rect));
  EXPECT_EQ(rect.top, -1);
  EXPECT_FALSE(FindWindowPosition(positions, 257, &rect));

  // A size that is no multiple of 10 is damaged: refused, nothing written.
  ResizeHandle(positions, 15);
  const std::vector<uint8_t> damaged = Bytes(positions);
  EXPECT_EQ(StoreWindowPosition(positions, 5, Rect{0, 0, 1, 1}), -10502);
  EXPECT_EQ(Bytes(positions), damaged);
  // The first ten bytes still hold user 2's entry whole, but the damaged size alone makes the
  // lookup fail.
  EXPECT_FALSE(FindWindowPosition(positions, 2, &rect));
  EXPECT_EQ(StoreWindowPosition(nullptr, 1, rect), -50);
  FreeHandle(positions);
}

TEST(FormWindowRecord, BannerAndUndoCopy) {
  FormWindow form{};
  EXPECT_EQ(BannerHeight(&form), 0);
  form.showBanner = 1;
  EXPECT_EQ(BannerHeight(&form), 66);
  // Counted before the allocation, so the later comparison shows that the handle is freed and not
  // merely cleared from the field.
  const int32_t before = LiveHandleCount();
  form.entryTextCopy = AllocHandle(4);
  form.textCopyHeld = 1;
  ReleaseEntryTextCopy(&form);
  EXPECT_EQ(form.entryTextCopy, nullptr);
  EXPECT_EQ(form.textCopyHeld, 0);
  EXPECT_EQ(LiveHandleCount(), before);
  ReleaseEntryTextCopy(&form);  // nothing held: nothing to do
}

TEST(FormEventContextTest, ProgramClicksByTheirHorizontalPosition) {
  struct Case {
    int16_t h;
    bool program;
  };
  // The limit is -200, which still counts as a program click; -199 does not.
  for (const Case c : {Case{-1000, true}, Case{-1001, true}, Case{-200, true}, Case{-199, false},
                       Case{0, false}, Case{-32768, true}}) {
    EventRecord event{};
    event.kind = kMouseDown;
    event.point.h = c.h;
    EXPECT_EQ(IsProgramClick(event), c.program) << c.h;
  }
  FormWindow form{};
  EventRecord event{};
  FormEventContext context;
  // Filling with 0xEE makes sure that the null and undefined fields below come from
  // InitFormEventContext and not from memory that happened to be zero.
  std::memset(&context, 0xEE, sizeof context);
  InitFormEventContext(&context, &form, &event);
  EXPECT_EQ(context.hitObject, nullptr);
  EXPECT_EQ(context.value.tag, kTagUndefined);
  EXPECT_EQ(context.formWindow, &form);
  EXPECT_EQ(context.event, &event);
}

}  // namespace
