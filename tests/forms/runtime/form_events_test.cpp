#include "forms/runtime/form_events.h"

#include <gtest/gtest.h>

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
      {box, 1, false, 1},    {box, 0, true, 0},     {nullptr, 13, false, 13},
  };
  for (const Case& c : cases) {
    int16_t effective = -7;
    EXPECT_EQ(ObjectHasEvent(c.object, c.event, &effective), c.runs) << c.event;
    EXPECT_EQ(effective, c.effective) << c.event;
  }
  EXPECT_EQ(ObjectEventMask(box), 0u);
  DisposeObjectChain(field, false);
  DisposeObjectChain(header, true);
  DisposeObjectChain(box, false);
}

TEST(FormEvents, SubformFoundByNameElseTheDefault) {
  Handle list = AllocZeroedHandle(kFormListHeadSize + 2 * kFormEntrySize);
  int16_t count = 2;
  std::memcpy(*list, &count, 2);
  SetP(reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + 4, "Input");
  SetP(reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + kFormEntrySize + 4, "Rows");
  Handle subform = NewSubformObject();
  SetP(ObjectAs<SubformObject>(subform)->listFormName, "rows");  // names compare without case
  EXPECT_EQ(FindSubformByName(subform, 9, list), 2);
  SetP(ObjectAs<SubformObject>(subform)->listFormName, "Gone");
  EXPECT_EQ(FindSubformByName(subform, 9, list), 9);
  EXPECT_EQ(FindSubformByName(subform, 9, nullptr), 9);
  // A count larger than the entries held is trusted only as far as they go.
  count = 40;
  std::memcpy(*list, &count, 2);
  EXPECT_EQ(FindSubformByName(subform, 3, list), 3);
  DisposeObjectChain(subform, false);
  FreeHandle(list);
}

}  // namespace
