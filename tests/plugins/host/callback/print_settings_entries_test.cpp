// Print settings exchanged with packages (581, 582, 584), the print record
// preparation (425), the block and memory codes (130, 426, 433, 434) and the
// resource-file codes that close, update, select and check files (343, 347,
// 348, 352, 384), through the call-back on zeroed blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/print_job_record.h"
#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/print_driver.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/engine/records/records_fixture.h"
#include "tests/foundation/resources/res_fixture.h"

namespace {

// Numbers of an exchange record, as runs of (offset, width in bytes, count),
// from its description: the header's, then the embedded record's (at 66).
struct PrintRun {
  // The offset counts from the start of the header or of the embedded record, whichever the table
  // describes. {6, 4, 2} means two 4-byte numbers, at 6 and at 10.
  int32_t offset, width, count;
};
// These runs cover bytes 0 to 63 without a gap. Bytes 64 and 65 belong to no number and must keep
// their order in a conversion.
const PrintRun kHeaderRuns[] = {{0, 4, 1},  {4, 2, 1},  {6, 4, 2},  {14, 2, 1}, {16, 4, 3},
                                {28, 2, 1}, {30, 4, 2}, {38, 2, 1}, {40, 8, 2}, {56, 2, 4}};
// Bytes 30, 56 to 61, 68 and 80, among others, lie between the runs and are not turned. The last
// run, 19 numbers from 82, ends at 120, where the record ends.
const PrintRun kRecordRuns[] = {{0, 2, 1},  {2, 2, 7},  {16, 2, 4}, {24, 2, 3}, {32, 2, 7},
                                {46, 2, 5}, {62, 2, 3}, {70, 4, 2}, {78, 2, 1}, {82, 2, 19}};

// Reverses each number in place by swapping from both ends towards the middle: four bytes take two
// swaps, two bytes take one. Doing it twice gives the first state back.
void PrintReverseRuns(uint8_t* base, const PrintRun* runs, size_t n) {
  for (size_t r = 0; r < n; ++r)
    for (int32_t i = 0; i < runs[r].count; ++i) {
      uint8_t* p = base + runs[r].offset + i * runs[r].width;
      for (int32_t a = 0, b = runs[r].width - 1; a < b; ++a, --b) std::swap(p[a], p[b]);
    }
}

// The test's own turn of a machine-order exchange record to big-endian.
void PrintToBigEndian(Handle h) {
  auto* p = reinterpret_cast<uint8_t*>(*h);
  PrintReverseRuns(p, kHeaderRuns, std::size(kHeaderRuns));
  // The distance of 66 is written out here because the header's own copy of it has just been
  // reversed and can no longer be read in machine order.
  PrintReverseRuns(p + 66, kRecordRuns, std::size(kRecordRuns));
}

// Takes the handle's whole size, zeros included, so comparing two results also compares the sizes.
// A null handle gives a text that shows plainly in a failure message.
std::string PrintBytes(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : "<null>"; }

// Loads the eight bytes as a little-endian integer and copies its bits into the double, so the
// field needs no particular alignment.
double PrintReal64(const char* p) {
  const uint64_t bits = LoadLE64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Each test starts without a host print record and has to end with as many live handles as it
// began with, so a handle that a test forgets to free fails in TearDown.
class PrintSettingsEntriesTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    DisposeHostPrintRecord();
    // Counted after the host's print record is gone. Counted before, a record left from elsewhere
    // would be part of the number and the comparison at the end would be off.
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // A record made by HostRecord or by opening the driver is the host's, so it is released here
    // and not by the tests.
    DisposeHostPrintRecord();
    ResFileTest::TearDown();
    RFInit();  // the manager's table of files, made by the first open
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  // The host's print record, every byte distinct, with known numbers.
  Handle HostRecord() {
    Handle h = AllocHandle(kPrintRecordBytes);
    // The host takes the handle over. The test keeps a copy of it only to look into the record or
    // change it, and must not free it.
    AdoptHostPrintRecord(h);
    // For 120 bytes the values run from 7 to 126, so no two are equal, and a byte copied to the
    // wrong place shows.
    for (int32_t i = 0; i < kPrintRecordBytes; ++i) (*h)[i] = char(i + 7);
    StoreLE16(*h + 4, 300);   // vertical resolution
    StoreLE16(*h + 6, 600);   // horizontal resolution
    // A negative number is stored as its 16-bit pattern, -10 as 65526, and comes back as -10 when
    // read as int16_t.
    StoreLE16(*h + 8, uint16_t(-10));  // page rectangle top, left, bottom, right
    StoreLE16(*h + 10, uint16_t(-20));
    StoreLE16(*h + 12, 3000);
    StoreLE16(*h + 14, 2400);
    StoreLE16(*h + 62, 2);  // first page
    StoreLE16(*h + 64, 5);  // last page
    StoreLE16(*h + 66, 3);  // copies
    return h;
  }
  // Calls the host directly, without a plug-in between. The dispatcher takes the code negated, and
  // the block is returned by value so that a test can look at its error, handle and numbers.
  static EntryParamBlock Send(int16_t code, void* handle = nullptr, intptr_t long1 = 0) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.handle = handle;
    b.long1 = long1;
    HostEntryDispatch(int16_t(-code), &b);
    return b;
  }
  int32_t handles_ = 0;
};

TEST_F(PrintSettingsEntriesTest, TheExchangeRecordIsLaidOutFromTheHostsPrintRecord) {
  Handle host = HostRecord();
  EntryParamBlock b = Send(EX_PRINT_SETTINGS_GET);
  // For the print settings codes 1 means done. 0 stands for a host without settings and -1 for a
  // refused record.
  ASSERT_EQ(b.error, 1);
  auto exchange = static_cast<Handle>(b.handle);
  // The header of 66 bytes and the print record of 120 make 186.
  ASSERT_EQ(HandleByteSize(exchange), 186);
  const char* p = *exchange;
  struct {
    // The rows trace the numbers of HostRecord into the header: the 3 copies go from 66 to offset
    // 16, the pages 2 and 5 to 20 and 24, and the page rectangle from 8 to 56. The other fields
    // have to be 0.
    int32_t offset, width;
    int32_t value;
  } const fields[] = {
      {0, 4, 66}, {4, 2, 1},  {16, 4, 3},  {20, 4, 2},    {24, 4, 5},    {56, 2, -10}, {58, 2, -20},
      {60, 2, 3000}, {62, 2, 2400}, {6, 4, 0}, {10, 4, 0}, {14, 2, 0}, {28, 2, 0}, {30, 4, 0},
      {34, 4, 0}, {38, 2, 0}, {64, 2, 0},
  };
  for (const auto& f : fields) {
    // Two-byte fields are widened with their sign, so that the rectangle's -10 and -20 compare as
    // negative numbers.
    const int32_t got = f.width == 4 ? int32_t(LoadLE32(p + f.offset)) : int16_t(LoadLE16(p + f.offset));
    EXPECT_EQ(got, f.value) << "offset " << f.offset;
  }
  // The two resolutions change places: the host's record has the vertical one first, at 4, while
  // the exchange header has the horizontal one first, at 40.
  EXPECT_EQ(PrintReal64(p + 40), 600.0) << "horizontal resolution";
  EXPECT_EQ(PrintReal64(p + 48), 300.0) << "vertical resolution";
  EXPECT_EQ(std::string(p + 66, 120), PrintBytes(host));
  FreeHandle(exchange);
}

TEST_F(PrintSettingsEntriesTest, SettingsTakenTurnedBigEndianConvertedBackAndSetGiveTheSameRecord) {
  Handle host = HostRecord();
  const std::string original = PrintBytes(host);
  EntryParamBlock b = Send(EX_PRINT_SETTINGS_GET);
  ASSERT_EQ(b.error, 1);
  auto exchange = static_cast<Handle>(b.handle);
  // Distinct bytes in the header's zero fields too, so that a number turned
  // that should not be, or one left alone, shows.
  for (int32_t i = 6; i < 66; ++i) (*exchange)[i] = char(0xA0 + i);
  // The snapshot is taken after the filler is in place, since the conversion has to bring back
  // these bytes and not those the host delivered.
  const std::string taken = PrintBytes(exchange);

  PrintToBigEndian(exchange);
  // These three checks concern the test's own turn. If it had left the numbers as they were, the
  // conversion after it would prove nothing.
  EXPECT_EQ(LoadBE32(*exchange), 66u);
  EXPECT_EQ(LoadBE16(*exchange + 4), 1);
  EXPECT_EQ(LoadBE16(*exchange + 66 + 66), 3) << "copies inside the print record";
  b = Send(EX_PRINT_SETTINGS_CONVERT, exchange);
  EXPECT_EQ(b.error, 1);
  EXPECT_EQ(PrintBytes(exchange), taken);

  // With the host's record wiped, the original bytes can only return from the exchange record.
  // They are written into the same handle, which is why host can still be read afterwards.
  std::memset(*host, 0, kPrintRecordBytes);
  b = Send(EX_PRINT_SETTINGS_SET, exchange);
  EXPECT_EQ(b.error, 1);
  EXPECT_EQ(PrintBytes(host), original);
  EXPECT_EQ(b.long2, 0);
  EXPECT_EQ(b.long4, 0);

  // +272 above 0: every page, one copy afterwards.
  b = Send(EX_PRINT_SETTINGS_SET, exchange, 1);
  EXPECT_EQ(b.error, 1);
  // The exchange record still holds pages 2 to 5 and three copies, so 0, 0 and 1 come from the
  // number in long1.
  EXPECT_EQ(LoadLE16(*host + 62), 0);
  EXPECT_EQ(LoadLE16(*host + 64), 0);
  EXPECT_EQ(LoadLE16(*host + 66), 1);
  FreeHandle(exchange);
}

TEST_F(PrintSettingsEntriesTest, WithoutPrintSettingsNothingIsMadeOrSet) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.handle = &b;
  // Everything the code should clear starts with a value, so a handle or number left standing is
  // not taken for an answer.
  b.long1 = b.long2 = b.long3 = b.long4 = 77;
  HostEntryDispatch(-EX_PRINT_SETTINGS_GET, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.handle, nullptr);
  EXPECT_EQ(b.long1 + b.long2 + b.long3 + b.long4, 0);

  Handle record = AllocZeroedHandle(186);
  // The offset is right and the size is enough, so the 0 below comes from the missing host record
  // alone. Setting does not create one either.
  StoreLE32(*record, 66);
  EXPECT_EQ(Send(EX_PRINT_SETTINGS_SET, record).error, 0);
  EXPECT_EQ(HostPrintRecord(), nullptr);
  FreeHandle(record);
}

TEST_F(PrintSettingsEntriesTest, ARecordThatDoesNotHoldItsPrintRecordIsRefused) {
  Handle host = HostRecord();
  const std::string before = PrintBytes(host);
  Handle record = AllocZeroedHandle(186);
  struct {
    const char* name;
    int32_t size;
    // The print record has to lie wholly behind the header and inside the handle. With 186 bytes
    // only 66 fits, since 66 + 120 = 186; an offset of 67 would need 187.
    uint32_t offset;
  } const cases[] = {
      {"offset past the end", 186, 67},
      {"negative offset", 186, uint32_t(-4)},
      {"offset inside the header", 186, 0},
      {"handle shorter than a record", 120, 0},
  };
  for (const auto& c : cases) {
    // The same handle serves all the cases, so it is resized before the offset is stored. The last
    // case leaves it at 120 bytes, and the "short record" check below uses it in that state.
    ResizeHandle(record, c.size);
    StoreLE32(*record, c.offset);
    EXPECT_EQ(Send(EX_PRINT_SETTINGS_SET, record).error, -1) << c.name;
    // A refusal must come before the first write: the host's record is compared whole after each
    // case.
    EXPECT_EQ(PrintBytes(host), before) << c.name;
  }
  EXPECT_EQ(Send(EX_PRINT_SETTINGS_SET).error, -1) << "no record";
  EXPECT_EQ(Send(EX_PRINT_SETTINGS_CONVERT).error, -1) << "no record";
  EXPECT_EQ(Send(EX_PRINT_SETTINGS_CONVERT, record).error, -1) << "short record";
  FreeHandle(record);
}

TEST_F(PrintSettingsEntriesTest, AVersionOtherThanOneConvertsOnlyTheOffsetAndTheVersion) {
  Handle record = AllocHandle(186);
  for (int32_t i = 0; i < 186; ++i) (*record)[i] = char(i * 3 + 1);
  StoreBE32(*record, 66);
  StoreBE16(*record + 4, 2);
  // The bytes from 6 on have no known layout in another version, so they are compared as they
  // were, while the offset and the version before them are turned. The code still answers 1.
  const std::string rest = PrintBytes(record).substr(6);
  EXPECT_EQ(Send(EX_PRINT_SETTINGS_CONVERT, record).error, 1);
  EXPECT_EQ(LoadLE32(*record), 66u);
  EXPECT_EQ(LoadLE16(*record + 4), 2);
  EXPECT_EQ(PrintBytes(record).substr(6), rest);
  FreeHandle(record);
}

TEST_F(PrintSettingsEntriesTest, OpeningThePrintDriverGivesTheDefaultPrintersSettings) {
  ASSERT_FALSE(PrintDriverIsOpen());
  EXPECT_EQ(Send(EX_PRINTER_DRIVER_OPEN).long2, 1);  // the driver opened for the package
  Handle host = HostPrintRecord();
  ASSERT_NE(host, nullptr);
  // The expected values come from a printer record the test makes itself, so they follow whatever
  // default printer the machine has.
  VWinPrintRecord printer;
  PrintSettings s;
  printer.GetSettings(&s);
  ASSERT_GT(s.resolutionX, 0);
  int32_t width = 0, height = 0;
  printer.GetPrintableSizeScaled(&width, &height);
  EXPECT_EQ(LoadLE16(*host + 4), s.resolutionY);
  EXPECT_EQ(LoadLE16(*host + 6), s.resolutionX);
  // Multiplied before dividing, and in 64 bits so that the product cannot overflow. A height of
  // 29700 at 600 gives 17820000 / 2540 = 7015; dividing first would give 11 * 600 = 6600.
  EXPECT_EQ(int16_t(LoadLE16(*host + 12)), int16_t(int64_t(height) * s.resolutionY / 2540)) << "page bottom";
  EXPECT_EQ(int16_t(LoadLE16(*host + 14)), int16_t(int64_t(width) * s.resolutionX / 2540)) << "page right";
  EXPECT_EQ(LoadLE16(*host + 62), 1);
  EXPECT_EQ(LoadLE16(*host + 64), 9999) << "every page";
  EXPECT_EQ(LoadLE16(*host + 66), printer.Copies());
  EntryParamBlock b = Send(EX_PRINT_SETTINGS_GET);
  ASSERT_EQ(b.error, 1);
  EXPECT_EQ(PrintReal64(*static_cast<Handle>(b.handle) + 40), double(s.resolutionX));
  FreeHandle(static_cast<Handle>(b.handle));
  // A second open keeps the settings the host has.
  StoreLE16(*host + 66, 4);
  Send(EX_PRINTER_DRIVER_OPEN);
  EXPECT_EQ(HostPrintRecord(), host);
  EXPECT_EQ(LoadLE16(*host + 66), 4);
  // Two closes answer the two opens above; the driver has to be closed after them.
  Send(EX_PRINTER_DRIVER_CLOSE);
  Send(EX_PRINTER_DRIVER_CLOSE);
  EXPECT_FALSE(PrintDriverIsOpen());
}

TEST_F(PrintSettingsEntriesTest, PrintRecordPreparationMarksTheRecordInTheHandle) {
  Handle record = AllocZeroedHandle(898);
  struct {
    intptr_t kind;
    // The low byte of the kind is stored at 84, so 0x1234 leaves 0x34. The mark at 86 is 2 for
    // kind 0 and 1 for the other two. One record serves all cases, so each call has to overwrite
    // the last one's bytes.
    uint8_t value, mark;
  } const cases[] = {{0, 0, 2}, {1, 1, 1}, {0x1234, 0x34, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Send(EX_PRINT_RECORD_PREPARE, record, c.kind).error, 0);
    EXPECT_EQ(uint8_t((*record)[82]), 1);
    EXPECT_EQ(uint8_t((*record)[84]), c.value) << c.kind;
    EXPECT_EQ(uint8_t((*record)[86]), c.mark) << c.kind;
    // A Pascal string of one character, the length 1 and a plus sign. It takes bytes 896 and 897,
    // so 898 is the smallest size that is accepted and 897 is refused.
    EXPECT_EQ(std::string(*record + 896, 2), std::string("\x01+", 2));
  }
  // Too small for the text at 896, or no handle: -50 and nothing written.
  Handle shorter = AllocZeroedHandle(897);
  EXPECT_EQ(Send(EX_PRINT_RECORD_PREPARE, shorter, 1).error, -50);
  EXPECT_EQ(PrintBytes(shorter), std::string(897, '\0'));
  EXPECT_EQ(Send(EX_PRINT_RECORD_PREPARE, nullptr, 1).error, -50);
  FreeHandle(shorter);
  FreeHandle(record);
}

TEST_F(PrintSettingsEntriesTest, BlockClearAndTheFrameworkAllocators) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.handle = &b;
  b.long1 = b.long2 = b.long3 = b.long4 = 5;
  b.first = 9;
  HostEntryDispatch(-EX_BLOCK_CLEAR, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.handle, nullptr);
  EXPECT_EQ(b.long1 + b.long2 + b.long3 + b.long4, 0);
  EXPECT_EQ(b.first, 9) << "the rest of the block stays";

  b.long4 = 8;
  HostEntryDispatch(-EX_PRINTER_RESFILE, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.long4, 0) << "no printer driver resource file";

  b.flag = 1;
  b.long2 = b.long3 = b.long4 = 3;
  HostEntryDispatch(-EX_FRAMEWORK_ATTACH, &b);
  EXPECT_EQ(b.error, 0);
  // Attaching hands out the addresses of the host's own two global objects and clears the other
  // three numbers.
  EXPECT_EQ(b.handle, static_cast<void*>(gMemPool));
  EXPECT_EQ(b.long1, reinterpret_cast<intptr_t>(gMemoryMgr));
  EXPECT_EQ(b.long2 + b.long3 + b.long4, 0);
  // Detach: nothing is returned.
  b.flag = 0;
  // The values are set again so that detaching can be seen to leave the block as it is.
  b.handle = &b;
  b.long1 = 4;
  HostEntryDispatch(-EX_FRAMEWORK_ATTACH, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.handle, &b);
  EXPECT_EQ(b.long1, 4);
}

TEST_F(PrintSettingsEntriesTest, LockingNoHandleAnswersNoAddress) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = 5;
  // The old number must not survive, because the caller would take it for the address of the
  // locked data.
  b.long3 = 1234;
  HostEntryDispatch(-EX_HANDLE_MANAGE, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.long3, 0);
}

// --- resource files ---------------------------------------------------------------

constexpr ResType kPrintTestType = FourCC("PLUG");

TEST_F(PrintSettingsEntriesTest, FilesAreMadeCurrentUpdatedAndClosedByNumber) {
  const int16_t lower = Create("lower.QZB");
  const int16_t upper = Create("upper.QZB");
  // 384 answers the file that was current; sending it back restores it.
  RFUseFile(upper);
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.first = lower;
  HostEntryDispatch(-EX_RESFILE_USE, &b);
  EXPECT_EQ(b.error, 0);
  // The field works both ways: the file to use goes in and the one that was current comes out. The
  // same block can therefore be sent again unchanged to go back.
  EXPECT_EQ(b.first, upper);
  EXPECT_EQ(RFCurrentFile(), lower);
  HostEntryDispatch(-EX_RESFILE_USE, &b);
  EXPECT_EQ(RFCurrentFile(), upper);

  // 348 writes the file's changes: a close without update keeps them.
  RFUseFile(lower);
  ASSERT_EQ(RFAddResource(NewData("kept"), kPrintTestType, 5), 0);
  ClearEntryBlock(&b);
  b.first = lower;
  HostEntryDispatch(-EX_RESFILE_OP_348, &b);
  EXPECT_EQ(b.error, 0);
  // Closing with false writes nothing, so the resource found after the file is opened again can
  // only have been written by code 348.
  RFCloseFile(lower, false);
  const int16_t reopened = Open("lower.QZB");
  ASSERT_GT(reopened, 0);
  RFUseFile(reopened);
  EXPECT_EQ(Data(RFGetResource(kPrintTestType, 5, true)), "kept");

  // 343 writes first, then closes.
  ASSERT_EQ(RFAddResource(NewData("also"), kPrintTestType, 6), 0);
  ClearEntryBlock(&b);
  b.first = reopened;
  HostEntryDispatch(-EX_RESFILE_CLOSE, &b);
  EXPECT_EQ(b.error, 0);
  // An index below 1 means that the file is no longer open. A second resource, number 6, is used
  // here because number 5 was already on disk before this close.
  EXPECT_LT(RFFileIndex(reopened), 1);
  const int16_t again = Open("lower.QZB");
  RFUseFile(again);
  EXPECT_EQ(Data(RFGetResource(kPrintTestType, 6, true)), "also");
}

TEST_F(PrintSettingsEntriesTest, AFileNumberNotOpenIsRefusedAndNothingChanges) {
  const int16_t file = Create("only.QZB");
  RFUseFile(file);
  for (int16_t code : {EX_RESFILE_CLOSE, EX_RESFILE_OP_348, EX_STRUCTURE_CHECK, EX_RESFILE_USE}) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    // A number 40 above the only file the test opened, so it belongs to no open file. All four
    // codes must refuse it with the same -4.
    b.first = int16_t(file + 40);
    HostEntryDispatch(int16_t(-code), &b);
    EXPECT_EQ(b.error, -4) << code;
    EXPECT_EQ(RFCurrentFile(), file) << code;
    EXPECT_GE(RFFileIndex(file), 1) << code;
  }
}

TEST_F(PrintSettingsEntriesTest, AStructuresDefinitionsAreCheckedInTheNamedFile) {
  const int16_t plain = Create("plain.QZB");  // below: its lookups miss the structure
  // Created before the structure, so it lies below it in the chain of files. If the check searched
  // from the current file and not the named one, it could find the structure's definitions and
  // pass.
  const int16_t structure = Create("base.QZB");
  ASSERT_TRUE(CreateStructureDefaults(structure));
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.first = structure;
  HostEntryDispatch(-EX_STRUCTURE_CHECK, &b);
  EXPECT_EQ(b.error, 0);
  // The block comes back from the first check with error 0, so the error expected below has to be
  // set by this second call.
  b.first = plain;
  HostEntryDispatch(-EX_STRUCTURE_CHECK, &b);
  EXPECT_NE(b.error, 0);
}

// The open database's own files, which a package may name but not close.
class PrintDatabaseFilesTest : public RecordsTest {};

TEST_F(PrintDatabaseFilesTest, TheDatabasesOwnFilesAreNotClosedOrWrittenByAPackage) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  HostEntryDispatch(-EX_STRUCTURE_FILES, &b);
  EXPECT_EQ(b.first, StructureFileRefNum);
  EXPECT_EQ(b.second, -1) << "no toolbox file of the structure open";
  const int16_t segment = storage::SegmentRefNum(1);
  ASSERT_GT(segment, 0);
  struct {
    int16_t code, file;
  } const cases[] = {
      {EX_RESFILE_CLOSE, StructureFileRefNum}, {EX_RESFILE_CLOSE, segment}, {EX_RESFILE_OP_348, segment},
  };
  for (const auto& c : cases) {
    ClearEntryBlock(&b);
    b.first = c.file;
    HostEntryDispatch(int16_t(-c.code), &b);
    // The answer is -50 and not the -4 of an unknown number: the file is open, but it is the
    // database's. It has to be open afterwards as well.
    EXPECT_EQ(b.error, -50) << c.code << " on " << c.file;
    EXPECT_GE(RFFileIndex(c.file), 1);
  }
  // The structure's own check still runs on its file.
  ClearEntryBlock(&b);
  b.first = StructureFileRefNum;
  HostEntryDispatch(-EX_STRUCTURE_CHECK, &b);
  EXPECT_EQ(b.error, 0);
}

}  // namespace
