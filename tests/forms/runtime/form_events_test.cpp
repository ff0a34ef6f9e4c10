/*
 * Checks how an object or a form's object list decides whether its method runs for an event, and
 * how a subform's form name is looked up in a form list. Objects are built in memory with hand-set
 * event masks, and tables of cases compare the answers. The per-object check also reports the
 * event number the method will see, which can differ from the one asked for.
 */
#include "forms/runtime/form_events.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "platform/mem/handles.h"
#include "tests/forms/form_test_bytes.h"

namespace {

TEST(FormEvents, ObjectHasEventByMaskAndKind) {
  Handle field = NewFieldObject(nullptr);
  Handle header = NewFormHeader(1);
  Handle box = NewShapeObject(2);
  // Bit 2 is left clear on purpose: event 2 still runs below, as event 0 does, so neither depends
  // on the mask.
  ObjectAs<FieldObject>(field)->eventMask = (1u << 4) | (1u << 1);
  ObjectAs<FormHeader>(header)->eventMask = (1u << 13) | (1u << 4);
  struct Case {
    Handle object;
    int16_t event;
    bool runs;
    int16_t effective;
  };
  const Case cases[] = {
      {field, 0, true, 0},   {field, 2, true, 2},   {field, 1, true, 1},
      {field, 13, true, 4},  // only bit 4: the method sees event 4
      {field, 3, false, 3},  {field, 33, true, 33},  // bit 33 & 31 = 1
      {header, 13, true, 13}, {header, 4, true, 4},  {header, 1, false, 1},
      {box, 1, false, 1},    {box, 0, true, 0},     {nullptr, 13, false, 4},
  };
  for (const Case& c : cases) {
    // No case expects -7, so a call that leaves the output unwritten fails, even where the answer
    // is false.
    int16_t effective = -7;
    EXPECT_EQ(ObjectHasEvent(c.object, c.event, &effective), c.runs) << c.event;
    EXPECT_EQ(effective, c.effective) << c.event;
  }
  EXPECT_EQ(ObjectEventMask(box), 0u);
  ASSERT_EQ(0, DisposeObjectChain(field, false));
  ASSERT_EQ(0, DisposeObjectChain(header, true));
  ASSERT_EQ(0, DisposeObjectChain(box, false));
}

TEST(FormEvents, AFormsOwnMethodByItsListsHeaderAndItsEventsOffFlag) {
  Handle header = NewFormHeader(1);
  Handle field = NewFieldObject(nullptr);
  ObjectAs<FormHeader>(header)->eventMask = (1u << 4) | (1u << 7);
  Handle off = NewFormHeader(1);
  ObjectAs<FormHeader>(off)->eventMask = 0xFFFFFFFFu;
  ObjectAs<FormHeader>(off)->eventsOff = 1;
  Handle bare = NewFormHeader(1);
  // With an empty mask event 13 has no bit 4 to fall back on, while 0 and 2 still run.
  ObjectAs<FormHeader>(bare)->eventMask = 0;
  struct Case {
    Handle list;
    int16_t event;
    bool runs;
  };
  const Case cases[] = {
      {header, 7, true},  {header, 5, false}, {header, 13, true},  // 13 through bit 4
      {bare, 13, false},  {bare, 0, true},    {bare, 2, true},
      {off, 7, false},    {off, 0, true},     {off, 2, true},      // events off: 0 and 2 only
      {field, 5, true},   // a list that no header heads
      {nullptr, 5, false}, {nullptr, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(FormHasEvent(c.list, c.event), c.runs) << c.event;
  // The flag is the form's own: the header as an object still answers by its mask.
  int16_t effective = 0;
  // All mask bits are set, so event 7 matches its own bit and is reported unchanged.
  EXPECT_TRUE(ObjectHasEvent(off, 7, &effective));
  EXPECT_EQ(effective, 7);
  // A header record cut short of its flag is not read past its end.
  Handle cut = AllocZeroedHandle(int32_t(offsetof(FormHeader, eventsOff)));
  // The kind makes the list count as headed by a form header; a list without one runs event 5
  // above.
  ObjectHead(cut)->kind = kObjFormHeader;
  EXPECT_FALSE(FormHasEvent(cut, 7));
  FreeHandle(cut);
  for (Handle h : {header, off, bare}) (void)DisposeObjectChain(h, true);
  ASSERT_EQ(0, DisposeObjectChain(field, false));
}

TEST(FormEvents, SubformFoundByNameElseTheDefault) {
  // The list starts with a 16-bit count; fixed-size entries follow the head, each with a
  // length-prefixed name at offset 4.
  Handle list = AllocZeroedHandle(kFormListHeadSize + 2 * kFormEntrySize);
  int16_t count = 2;
  std::memcpy(*list, &count, 2);
  SetP(reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + 4, "Input");
  SetP(reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + kFormEntrySize + 4, "Rows");
  Handle subform = NewSubformObject();
  SetP(ObjectAs<SubformObject>(subform)->listFormName, "rows");  // names compare without case
  // The result counts from one: "Rows" is the second entry, so 2. The default 9 lies outside the
  // list and can't be mistaken for a match.
  EXPECT_EQ(FindSubformByName(subform, 9, list), 2);
  SetP(ObjectAs<SubformObject>(subform)->listFormName, "Gone");
  EXPECT_EQ(FindSubformByName(subform, 9, list), 9);
  EXPECT_EQ(FindSubformByName(subform, 9, nullptr), 9);
  // A count larger than the entries held is trusted only as far as they go.
  count = 40;
  std::memcpy(*list, &count, 2);
  // "Gone" matches neither entry, so the search has to stop after the two that the handle has room
  // for and return the default 3.
  EXPECT_EQ(FindSubformByName(subform, 3, list), 3);
  ASSERT_EQ(0, DisposeObjectChain(subform, false));
  FreeHandle(list);
}

}  // namespace
