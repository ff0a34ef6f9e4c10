// Records through a document channel: the 32-bit length and the record's
// stored form go out as they are, and come back as the table's current
// record, new and unsaved, with the same values (subrecords included).
#include <gtest/gtest.h>

#include <string>

#include "commands/documents/document_list.h"
#include "engine/engine.h"
#include "language/variables/ok_variable.h"
#include "platform/base/endian.h"
#include "platform/time/clock.h"
#include "commands/channels/channel_commands.h"
#include "tests/commands/channels/pty_link.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::Call;

// Each test works on the records the base fixture stores and compares them with its `people_`
// copies. Records count from 0, so `GotoRecord(2)` goes with `people_[2]`.
class ChannelRecordsTest : public RecordCommandsTest {
 protected:
  // This runs even after an ASSERT has cut a test short, so selector 11 ends whatever channel the
  // test left set. That comes before the documents are closed and the base fixture goes.
  void TearDown() override {
    Call close;
    close.Long(11).Run(77);
    CloseAllDocuments();
    RecordCommandsTest::TearDown();
  }
  static void SetChannelDocument(int16_t n, const char* name) {
    Call c;
    c.Long(n).Text(name).Run(77);
    // A failed ASSERT returns only from this helper; the calling test runs on with the failure
    // recorded.
    ASSERT_EQ(TakeError(), 0);
  }
  static std::string NameOfCurrent() {
    TableState* state = CurrentTableState(kPeople);
    TaggedValue v;
    MakeUndefinedValue(&v);
    EXPECT_EQ(GetFieldValue(TableDescriptorOf(kPeople), state->recordBuffer, kName, &v), 0);
    // The text is length-prefixed: byte 0 is the count and the characters follow. They are copied
    // out before `ClearValue` gives up the value.
    std::string name(reinterpret_cast<const char*>(ValueString(&v) + 1), ValueString(&v)[0]);
    ClearValue(&v);
    return name;
  }
};

TEST_F(ChannelRecordsTest, ARecordSentToADocumentComesBackAsANewUnsavedRecord) {
  LoadPeople(3);
  ASSERT_EQ(GotoRecord(2, kPeople), 0);
  // The name is taken before sending, because receiving replaces the current record and a later
  // reading would compare it with itself.
  const std::string name = NameOfCurrent();

  SetChannelDocument(12, "records.txt");
  Call send;
  send.Field(kPeople, 0).Run(78);
  EXPECT_EQ(TakeError(), 0);
  SetChannelDocument(11, "");
  const std::string bytes = Sandbox::ReadFile(sandbox_.Path("C/records.txt"));
  // Guards the reads below: `LoadBE32` needs four bytes, and `substr(4)` throws on a shorter
  // string.
  ASSERT_GE(bytes.size(), 12u);
  const std::vector<uint8_t> form = Stored(people_[2]);
  // The length is big-endian and leaves out its own four bytes: a form of 40 bytes makes a
  // document of 44.
  EXPECT_EQ(LoadBE32(reinterpret_cast<const uint8_t*>(bytes.data())), form.size());
  EXPECT_EQ(bytes.substr(4), std::string(form.begin(), form.end()));

  SetChannelDocument(10, "records.txt");
  Call receive;
  receive.Field(kPeople, 0).Run(79);
  EXPECT_EQ(TakeError(), 0);
  TableState* state = CurrentTableState(kPeople);
  ASSERT_TRUE(state->loaded);
  EXPECT_EQ(state->currentRecord, -3);
  EXPECT_EQ(NameOfCurrent(), name);
  EXPECT_EQ(CountRecords(kPeople), 3);  // not saved

  // Nothing more in the document: the command fails and raises nothing.
  Call again;
  again.Field(kPeople, 0).Run(79);
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(CurrentLanguageState()->okValue, 0);
}

TEST_F(ChannelRecordsTest, ARecordCrossesTheSerialLineEncodedAndComesBackEqual) {
  LoadPeople(2);
  ASSERT_EQ(GotoRecord(1, kPeople), 0);
  const std::string name = NameOfCurrent();
  UseVirtualClock(false);  // the far end answers in real time
  pty_link::Link link;
  ASSERT_TRUE(link.Start(sandbox_)) << "socat gave no terminals";
  // `StartEcho` returns once the script has opened its port, so nothing is sent before the far end
  // can listen.
  ASSERT_TRUE(link.StartEcho(sandbox_)) << "python3-serial did not start";
  Call open;
  open.Long(pty_link::kPort5Selector).Long(pty_link::kLineWord).Run(77);
  Call timeout;
  // The receive has to wait, since the script echoes only after more than 0.4 seconds of quiet.
  timeout.Long(5).Run(268);
  Call send;
  send.Field(kPeople, 0).Run(78);
  Call receive;
  receive.Field(kPeople, 0).Run(79);
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(CurrentLanguageState()->okValue, 1);
  EXPECT_EQ(NameOfCurrent(), name);
  EXPECT_EQ(CurrentTableState(kPeople)->currentRecord, -3);

  const std::vector<uint8_t> form = Stored(people_[1]);
  // The script closes this file before it echoes, so it is complete once the receive has
  // succeeded.
  const std::string line = link.Received();
  // On the line each byte takes two characters: the length takes 8, and a form of 40 bytes takes
  // 80, 88 in all. The length then says 80, counting encoded characters and not the 40 stored
  // bytes.
  ASSERT_EQ(line.size(), 8 + 2 * form.size());
  const std::string length = DecodeChannelBytes(line.substr(0, 8));
  EXPECT_EQ(LoadBE32(reinterpret_cast<const uint8_t*>(length.data())), 2 * form.size());
  EXPECT_EQ(DecodeChannelBytes(line.substr(8)), std::string(form.begin(), form.end()));
  Call close;
  // `link` is a local whose destructor stops both programs before `TearDown` runs, so the port is
  // let go here while its far end still exists.
  close.Long(11).Run(77);
}

TEST_F(ChannelRecordsTest, WithoutATableTheCommandReportsError5) {
  SetChannelDocument(12, "none.txt");
  Call send;
  send.Run(78);
  EXPECT_EQ(TakeError(), 5);
  EXPECT_EQ(CurrentLanguageState()->okValue, 1);
}

}  // namespace
