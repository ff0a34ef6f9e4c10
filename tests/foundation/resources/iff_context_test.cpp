/*
 * Checks writing and reading of nested IFF chunk files kept in memory handles. A stream wraps a
 * handle from a start offset, a top context sits on the stream, and each opened group gets a child
 * context that is finished before its parent is used again. Reading goes either step by step or
 * through a table of handlers, where a FORM handler opens the group and dispatches its chunks in
 * turn. A positive result is a chunk id; the end of a group and errors come back as other codes.
 * Closing a stream leaves the handle to the test, which frees it.
 */
#include "foundation/resources/iff_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

std::vector<uint8_t> IffHandleBytes(Handle h) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

// The caller frees the handle. The copy is skipped for empty input, where data() may be null.
Handle IffHandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// FORM 'TEST' { 'NAME' "abc" (odd, padded), FORM 'SUBF' { 'VALS' 2 shorts } }
// with sizes unknown until each end.
Handle WriteSample() {
  // Starts with no bytes; the stream enlarges the handle as it writes and trims it when closed.
  Handle h = AllocHandle(0);
  IffStream* s = IffStreamFromHandle(h, 0);
  IffContext top, form, sub;
  EXPECT_EQ(IffOpenWriter(&top, s, kIffUnknownSize), kIffOk);
  EXPECT_EQ(IffStartGroup(&top, kIffForm, kIffUnknownSize, FourCC("TEST"), &form), kIffOk);
  EXPECT_EQ(IffPutChunk(&form, FourCC("NAME"), 3, "abc"), kIffOk);
  EXPECT_EQ(IffStartGroup(&form, kIffForm, kIffUnknownSize, FourCC("SUBF"), &sub), kIffOk);
  uint8_t vals[4] = {0x34, 0x12, 0xFF, 0xFF};  // 0x1234, -1 in machine order
  EXPECT_EQ(IffPutChunk(&sub, FourCC("VALS"), 4, vals), kIffOk);
  // The inner group has to end first, because its size is part of the outer one. SUBF comes to 16:
  // 4 for the subtype, 8 for the VALS header and 4 for the shorts.
  EXPECT_EQ(IffEndGroup(&sub), kIffOk);
  EXPECT_EQ(IffEndGroup(&form), kIffOk);
  IffStreamClose(s);
  return h;
}

// Reached through client->user, so the calls for nested groups all add to the same record.
struct Seen {
  std::vector<int32_t> ids;
  std::vector<int16_t> values;
  uint8_t reversed = 0;
};

// Runs for a FORM and again for a FORM inside it, since IffNextChunkDispatch calls the handler
// before it returns the chunk's id. The ids of an inner group are therefore listed ahead of the
// kIffForm that stands for the group itself.
int32_t ReadForm(IffContext* context) {
  Seen* seen = static_cast<Seen*>(context->client->user);
  seen->reversed = context->reversed;
  IffContext child;
  int32_t err = IffOpenGroup(context, &child);
  if (err != kIffOk) return err;
  int32_t id;
  while ((id = IffNextChunkDispatch(&child)) > 0) {
    seen->ids.push_back(id);
    // Two shorts are asked for whatever the chunk's size, so a VALS under 4 bytes ends the walk
    // with an error. The values arrive in machine order for either file order.
    if (uint32_t(id) == FourCC("VALS")) {
      int16_t v[2];
      err = IffReadShorts(&child, v, 2);
      if (err != kIffOk) return err;
      seen->values.assign(v, v + 2);
    }
  }
  IffCloseGroup(&child);
  // The loop stops at the end of the group or at an error, and only the first is a success, so the
  // last id doubles as the result.
  return id == kIffEndOfGroup ? kIffOk : id;
}

TEST(IffContext, WrittenFileIsMachineOrderPaddedAndReadsBack) {
  // Tags are 32-bit values stored little-endian, so FORM shows up as M R O F. NAME keeps its size
  // of 3, but its pad byte counts in the outer size: 4 + 12 + 24 = 40.
  Handle h = WriteSample();
  std::vector<uint8_t> b = IffHandleBytes(h);
  const std::vector<uint8_t> expected = {
      'M', 'R', 'O', 'F', 40, 0, 0, 0, 'T', 'S', 'E', 'T',       // FORM size 40 'TEST'
      'E', 'M', 'A', 'N', 3, 0, 0, 0, 'a', 'b', 'c', 0,          // NAME 3 + pad
      'M', 'R', 'O', 'F', 16, 0, 0, 0, 'F', 'B', 'U', 'S',       // FORM 16 'SUBF'
      'S', 'L', 'A', 'V', 4, 0, 0, 0, 0x34, 0x12, 0xFF, 0xFF};   // VALS
  EXPECT_EQ(b, expected);

  Seen seen;
  // The first slot is the handler for a FORM, the one kind of group in this file.
  IffHandlers handlers{ReadForm, nullptr, nullptr, nullptr, &seen};
  IffStream* s = IffStreamFromHandle(h, 0);
  EXPECT_EQ(IffReadFile(s, &handlers), kIffOk);
  IffStreamClose(s);
  EXPECT_EQ(seen.reversed, 0);
  EXPECT_EQ(seen.ids, (std::vector<int32_t>{int32_t(FourCC("NAME")), int32_t(FourCC("VALS")), int32_t(kIffForm)}));
  EXPECT_EQ(seen.values, (std::vector<int16_t>{0x1234, -1}));
  FreeHandle(h);
}

// The outer tag reads F O R M forwards, which tells the reader that the file has the opposite byte
// order. Ids, sizes and shorts are then swapped on the way in.
TEST(IffContext, BigEndianFileIsReadReversed) {
  // A standard file: FORM 'TEST' { 'VALS' 0x1234 0xFFFF } in big-endian order.
  Handle h = IffHandleOf({'F', 'O', 'R', 'M', 0, 0, 0, 16, 'T', 'E', 'S', 'T',
                       'V', 'A', 'L', 'S', 0, 0, 0, 4, 0x12, 0x34, 0xFF, 0xFF});
  Seen seen;
  IffHandlers handlers{ReadForm, nullptr, nullptr, nullptr, &seen};
  IffStream* s = IffStreamFromHandle(h, 0);
  EXPECT_EQ(IffReadFile(s, &handlers), kIffOk);
  IffStreamClose(s);
  EXPECT_EQ(seen.reversed, 1);
  EXPECT_EQ(seen.ids, (std::vector<int32_t>{int32_t(FourCC("VALS"))}));
  EXPECT_EQ(seen.values, (std::vector<int16_t>{0x1234, -1}));
  FreeHandle(h);
}

TEST(IffContext, ReadingErrors) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t expected;
  };
  // The first two fail on the outermost header, before there is a group to speak of, and give
  // kIffNotChunkFile. The rest have a valid outer tag. A top size byte of 0x80 makes the size
  // negative. The FORM of 12 is used up by its subtype and the AAAA header, 4 + 8, so the 9 bytes
  // claimed cannot fit. The FORM of 8 has 4 bytes left, half a chunk header.
  const Case cases[] = {
      {"fewer than 8 bytes", {'M', 'R', 'O', 'F', 0, 0}, kIffNotChunkFile},
      {"outermost not a group", {'E', 'M', 'A', 'N', 0, 0, 0, 0}, kIffNotChunkFile},
      {"size beyond the file", {'M', 'R', 'O', 'F', 40, 0, 0, 0, 'T', 'S', 'E', 'T'}, kIffMalformed},
      {"negative size", {'M', 'R', 'O', 'F', 0, 0, 0, 0x80, 'T', 'S', 'E', 'T'}, kIffMalformed},
      {"inner chunk past its group",
       {'M', 'R', 'O', 'F', 12, 0, 0, 0, 'T', 'S', 'E', 'T', 'A', 'A', 'A', 'A', 9, 0, 0, 0, 0, 0, 0, 0},
       kIffMalformed},
      {"header cut short", {'M', 'R', 'O', 'F', 8, 0, 0, 0, 'T', 'S', 'E', 'T', 'A', 'A', 'A', 'A'}, kIffMalformed},
      {"PROP inside a FORM",
       {'M', 'R', 'O', 'F', 12, 0, 0, 0, 'T', 'S', 'E', 'T', 'P', 'O', 'R', 'P', 4, 0, 0, 0, 'X', 'X', 'X', 'X'},
       kIffMalformed},
  };
  for (const Case& c : cases) {
    Handle h = IffHandleOf(c.bytes);
    Seen seen;
    IffHandlers handlers{ReadForm, nullptr, nullptr, nullptr, &seen};
    IffStream* s = IffStreamFromHandle(h, 0);
    EXPECT_EQ(IffReadFile(s, &handlers), c.expected) << c.name;
    IffStreamClose(s);
    FreeHandle(h);
  }
}

TEST(IffContext, ReadPastTheChunkReadsNothing) {
  Handle h = IffHandleOf({'M', 'R', 'O', 'F', 20, 0, 0, 0, 'T', 'S', 'E', 'T',
                       'A', 'T', 'A', 'D', 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  IffStream* s = IffStreamFromHandle(h, 0);
  IffContext top, form;
  // No handlers are given, because the test steps with IffNextChunk and nothing is dispatched.
  ASSERT_EQ(IffOpenReader(&top, s, nullptr), kIffOk);
  ASSERT_EQ(IffNextChunk(&top), int32_t(kIffForm));
  ASSERT_EQ(IffOpenGroup(&top, &form), kIffOk);
  ASSERT_EQ(IffNextChunk(&form), int32_t(FourCC("DATA")));
  uint8_t buffer[10] = {};
  // The length is checked before a byte is copied. Asking for 10 of 8 leaves the buffer and the
  // position alone, so the later read of 8 still gets the whole chunk.
  EXPECT_EQ(IffReadBytes(&form, buffer, 10), kIffPastChunk);
  EXPECT_EQ(IffReadBytes(&form, buffer, -1), kIffBadCall);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(IffReadBytes(&form, buffer, 8), kIffOk);
  EXPECT_EQ(buffer[7], 8);
  // The 8 bytes are used up, so one more lies outside the chunk. A skip reports this as
  // kIffMalformed, where a read gives kIffPastChunk.
  EXPECT_EQ(IffSkip(&form, 1), kIffMalformed);
  EXPECT_EQ(IffNextChunk(&form), kIffEndOfGroup);
  IffStreamClose(s);
  FreeHandle(h);
}

// A refused call leaves the writer as it was, so the calls here build on one another and their
// order matters.
TEST(IffContext, WritingRulesAreEnforced) {
  Handle h = AllocHandle(0);
  IffStream* s = IffStreamFromHandle(h, 0);
  IffContext top, form;
  EXPECT_EQ(IffOpenWriter(&top, s, 11), kIffBadCall);  // odd bound
  ASSERT_EQ(IffOpenWriter(&top, s, 40), kIffOk);
  EXPECT_EQ(IffWriteBytes(&top, "x", 1), kIffBadCall);                          // no chunk open
  EXPECT_EQ(IffPutChunkHeader(&top, FourCC("NAME"), 2), kIffBadCall);           // outermost not a group
  EXPECT_EQ(IffPutChunkHeader(&top, kIffForm, 48), kIffBadCall);                // beyond the bound
  ASSERT_EQ(IffStartGroup(&top, kIffForm, 20, FourCC("TEST"), &form), kIffOk);
  EXPECT_EQ(IffPutChunkHeader(&form, 0, 2), kIffBadCall);                       // id not positive
  EXPECT_EQ(IffPutChunkHeader(&form, FourCC("NAME"), -2), kIffBadCall);         // negative size
  EXPECT_EQ(IffPutChunkHeader(&form, kIffProp, 4), kIffBadCall);                // PROP outside a LIST
  // The FORM's 20 bytes leave 16 after its subtype, and a NAME of 10 would need 8 + 10 = 18.
  EXPECT_EQ(IffPutChunkHeader(&form, FourCC("NAME"), 10), kIffBadCall);         // beyond the group
  // A chunk put in one call needs a real size, since that says how many bytes to take from the
  // buffer.
  EXPECT_EQ(IffPutChunk(&form, FourCC("NAME"), kIffUnknownSize, "ab"), kIffBadCall);
  ASSERT_EQ(IffPutChunkHeader(&form, FourCC("NAME"), 3), kIffOk);
  EXPECT_EQ(IffPutChunkHeader(&form, FourCC("MORE"), 0), kIffBadCall);          // already open
  // None of the four bytes is written, so ab and c can still fill the declared 3 exactly.
  EXPECT_EQ(IffWriteBytes(&form, "abcd", 4), kIffBadCall);                      // past the declared size
  EXPECT_EQ(IffWriteBytes(&form, "ab", 2), kIffOk);
  EXPECT_EQ(IffPutChunkEnd(&form), kIffBadCall);                                // 2 of 3 written
  EXPECT_EQ(IffEndGroup(&form), kIffBadCall);                                   // chunk still open
  EXPECT_EQ(IffWriteBytes(&form, "c", 1), kIffOk);
  EXPECT_EQ(IffPutChunkEnd(&form), kIffOk);
  // The 16 are 4 for the subtype, 8 for the NAME header, 3 bytes of text and a pad byte.
  EXPECT_EQ(IffEndGroup(&form), kIffBadCall);                                   // FORM declared 20, got 16
  IffStreamClose(s);
  FreeHandle(h);
}

TEST(IffStream, GrowsInLargeStepsAndIsTrimmedOnClose) {
  Handle h = AllocHandle(6);
  std::memcpy(*h, "head", 4);
  // The stream starts 4 bytes into a handle of 6, so its end is 2. Position, end and capacity all
  // count from that start, not from the start of the handle.
  IffStream* s = IffStreamFromHandle(h, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->end, 2);
  EXPECT_EQ(s->tag, FourCC("BPTR"));
  // Three bytes do not fit in the two there are, so the handle grows to what is needed plus 4000.
  EXPECT_EQ(IffStreamWrite(s, "abc", 3), 0);
  EXPECT_EQ(HandleByteSize(h), 4 + 3 + 4000);
  EXPECT_EQ(s->capacity, 3 + 4000);
  // A seek out of range reports an error and leaves the position at the nearer end. With an end of
  // 3, going to 5 leaves 3, and 4 back from the end would be -1 and leaves 0.
  EXPECT_EQ(IffStreamSeek(s, 5, kIffFromStart), qzerr::kEndOfFile);
  EXPECT_EQ(s->position, 3);
  EXPECT_EQ(IffStreamSeek(s, -4, kIffFromEnd), qzerr::kPosition);
  EXPECT_EQ(s->position, 0);
  EXPECT_EQ(IffStreamSeek(s, 1, kIffFromPosition), 0);
  char buffer[8] = {};
  // A read is cut at the end: from position 1 of 3 there are two bytes left. The zeroed buffer
  // ends the string.
  EXPECT_EQ(IffStreamRead(s, buffer, 8), 2);
  EXPECT_STREQ(buffer, "bc");
  IffStreamClose(s);
  EXPECT_EQ(HandleByteSize(h), 7);
  EXPECT_EQ(std::memcmp(*h, "headabc", 7), 0);
  FreeHandle(h);
}

}  // namespace

namespace {

// A FORM adds its subtype and a PROP adds the id PROP, so the length tells how many of these
// handlers ran.
struct ListSeen {
  std::vector<FourCharCode> groups;  // 'P' + subtype for PROPs
};

// The group is not opened here; returning kIffOk is enough for the walk to pass over its contents.
int32_t NoteForm(IffContext* context) {
  static_cast<ListSeen*>(context->client->user)->groups.push_back(context->subtype);
  return kIffOk;
}

int32_t NoteProp(IffContext* context) {
  static_cast<ListSeen*>(context->client->user)->groups.push_back(FourCC("PROP"));
  return kIffOk;
}

// Hands the same client on, so the inner groups reach the same handlers and the same record.
int32_t WalkList(IffContext* context) { return IffReadList(context, context->client); }

// A LIST or CAT holding the given groups, each empty but for its subtype.
Handle GroupFile(FourCharCode outer, const std::vector<FourCharCode>& inner) {
  Handle h = AllocHandle(0);
  IffStream* s = IffStreamFromHandle(h, 0);
  IffContext top, group, child;
  EXPECT_EQ(IffOpenWriter(&top, s, kIffUnknownSize), kIffOk);
  EXPECT_EQ(IffStartGroup(&top, int32_t(outer), kIffUnknownSize, FourCC("ONE "), &group), kIffOk);
  for (FourCharCode id : inner) {
    // The declared size of 4 is the subtype alone, so the group can end with nothing written into
    // it.
    EXPECT_EQ(IffStartGroup(&group, int32_t(id), 4, FourCC("ONE "), &child), kIffOk);
    EXPECT_EQ(IffEndGroup(&child), kIffOk);
  }
  EXPECT_EQ(IffEndGroup(&group), kIffOk);
  IffStreamClose(s);
  return h;
}

TEST(IffContext, ListsTakePropsOnlyAtTheirStart) {
  struct Case {
    const char* name;
    FourCharCode outer;
    std::vector<FourCharCode> inner;
    int32_t expected;
    size_t seen;
  };
  // The last number counts handlers run before the walk ends. A PROP after a FORM fails with that
  // FORM already noted, while the PROP in a CAT is refused before NoteProp is called.
  const Case cases[] = {
      {"props then forms", kIffList, {kIffProp, kIffForm, kIffForm}, kIffOk, 3},
      {"prop after a form", kIffList, {kIffForm, kIffProp}, kIffMalformed, 1},
      {"prop in a CAT", kIffCat, {kIffProp}, kIffMalformed, 0},
  };
  for (const Case& c : cases) {
    Handle h = c.outer == kIffCat ? nullptr : GroupFile(c.outer, c.inner);
    if (c.outer == kIffCat) {
      // A writer refuses a PROP outside a LIST, so this one is built by hand.
      const uint8_t bytes[] = {' ', 'T', 'A', 'C', 16, 0, 0, 0, ' ', 'E', 'N', 'O',
                               'P', 'O', 'R', 'P', 4, 0, 0, 0, ' ', 'E', 'N', 'O'};
      // The hand-built CAT declares 16: 4 for its subtype, 8 for the PROP header and 4 for the
      // PROP's own subtype.
      h = AllocHandle(sizeof bytes);
      std::memcpy(*h, bytes, sizeof bytes);
    }
    ListSeen seen;
    IffHandlers handlers{NoteForm, WalkList, WalkList, NoteProp, &seen};
    IffStream* s = IffStreamFromHandle(h, 0);
    EXPECT_EQ(IffReadFile(s, &handlers), c.expected) << c.name;
    EXPECT_EQ(seen.groups.size(), c.seen) << c.name;
    IffStreamClose(s);
    FreeHandle(h);
  }
}

TEST(IffContext, PascalStringsArePaddedToAnEvenWhole) {
  Handle h = IffHandleOf({'M', 'R', 'O', 'F', 18, 0, 0, 0, 'T', 'S', 'E', 'T',
                       'E', 'M', 'A', 'N', 6, 0, 0, 0, 2, 'h', 'i', 0, 3, 'a'});
  IffStream* s = IffStreamFromHandle(h, 0);
  IffContext top, form;
  ASSERT_EQ(IffOpenReader(&top, s, nullptr), kIffOk);
  ASSERT_EQ(IffNextChunk(&top), int32_t(kIffForm));
  ASSERT_EQ(IffOpenGroup(&top, &form), kIffOk);
  ASSERT_EQ(IffNextChunk(&form), int32_t(FourCC("NAME")));
  uint8_t text[256];
  // The string takes a length byte and two characters, 3 bytes in all, so a pad byte is read with
  // it. The next string starts at byte 4 of the chunk's 6, with room for a length and one
  // character.
  EXPECT_EQ(IffReadPString(&form, text), kIffOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "hi");
  EXPECT_EQ(IffReadPString(&form, text), kIffPastChunk);  // says 3, holds 1
  IffStreamClose(s);
  FreeHandle(h);
}

TEST(IffStream, FailedGrowthWritesNothing) {
  Handle h = AllocHandle(0);
  IffStream* s = IffStreamFromHandle(h, 0);
  // The 3 bytes would fit in the 1000 allowed, but growth asks for 4000 more than it needs, and
  // that is what fails.
  SetMemoryBudget(MemoryInUse() + 1000);
  EXPECT_EQ(IffStreamWrite(s, "abc", 3), qzerr::kMemFull);
  // The budget is global, so it is put back before anything else can need memory.
  SetMemoryBudget(-1);
  EXPECT_EQ(s->end, 0);
  EXPECT_EQ(s->position, 0);
  IffStreamClose(s);
  FreeHandle(h);
}

}  // namespace
