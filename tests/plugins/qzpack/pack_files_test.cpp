// Byte files, times, program starts and the print-settings BLOB.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "framework/core/host/entry_codes.h"
#include "plugins/qzpack/pack_files.h"
#include "plugins/qzpack/pack_launch.h"
#include "plugins/qzpack/pack_print.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_files_test {

using namespace packtest;
using namespace qzpack;

// Exercises file streams, local time conversion, memory figures, program starts and print settings
// against the sandbox and the real system. A stream is a number from FileStreamOpen, 0 on failure,
// which read, write and close take until it is closed. Launches are judged by marker files and by
// whether a child process is left behind. The print test swaps in PrintHost, which records the
// codes it is sent and the settings it receives. Changes to TZ and to PrintHost's static members
// outlast a test, so they are put back or cleared.
class PackFilesTest : public PackGlobalsTest {};

std::vector<uint8_t> P(const std::string& s) {
  // An empty string becomes a single 0 byte, which is how the launch test passes an empty command.
  std::vector<uint8_t> p(1, uint8_t(s.size()));
  p.insert(p.end(), s.begin(), s.end());
  return p;
}

TEST_F(PackFilesTest, AFileIsReadIn32000BytePieces) {
  std::string bytes(70000, '\0');
  // 13 is odd, so all 256 byte values occur, among them 0, CR, LF and 0x1A; any text-mode handling
  // would change the result.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 13);
  sandbox_.WriteFile("C/big.bin", bytes);
  const uint32_t stream = FileStreamOpen(P("C:\\big.bin").data(), 1);
  ASSERT_NE(stream, 0u);
  std::string read;
  PackText text{0, nullptr};
  // 70000 splits into 32000 + 32000 + 6000. The read at the end of the file still gives a handle,
  // of size 0, so length 0 marks the end, not a null text.
  for (int32_t expected : {32000, 32000, 6000, 0}) {
    FileStreamRead(stream, &text);
    ASSERT_NE(text.text, nullptr);
    EXPECT_EQ(text.length, expected);
    EXPECT_EQ(HandleByteSize(text.text), expected);
    read.append(*text.text, size_t(text.length));
  }
  EXPECT_EQ(read, bytes);
  FileStreamClose(stream);
  // Closed: a read leaves the text as it was, a second close does nothing.
  text.length = 7;
  FileStreamRead(stream, &text);
  EXPECT_EQ(text.length, 7);
  FileStreamClose(stream);
  FreeHandle(text.text);
}

TEST_F(PackFilesTest, ModesCreateReadAndUpdateFiles) {
  // Only modes 0, 1 and 2 are tried with success here, and 1 and 2 need an existing file; mode 0
  // creates one.
  EXPECT_EQ(FileStreamOpen(P("C:\\new.bin").data(), 3), 0u);
  EXPECT_EQ(FileStreamOpen(P("C:\\new.bin").data(), -1), 0u);
  EXPECT_EQ(FileStreamOpen(P("C:\\missing.bin").data(), 1), 0u);
  EXPECT_EQ(FileStreamOpen(P("C:\\missing.bin").data(), 2), 0u);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/missing.bin")));
  const uint32_t made = FileStreamOpen(P("C:\\new.bin").data(), 0);
  ASSERT_NE(made, 0u);
  Handle h = HandleOf({'a', 'b', 'c', '\r', '\n', 0x1A, 'z'});
  FileStreamWrite(made, PackText{7, h});
  FileStreamClose(made);
  FileStreamWrite(made, PackText{7, h});  // closed: ignored
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/new.bin")), std::string("abc\r\n\x1Az", 7));
  // Mode 2 opens the existing file for reading and writing, in binary.
  const uint32_t both = FileStreamOpen(P("C:\\new.bin").data(), 2);
  ASSERT_NE(both, 0u);
  // The two bytes written equal the ones already there, so the file keeps its content, and the
  // read that follows starts at offset 2: reads and writes share one position.
  FileStreamWrite(both, PackText{2, h});
  PackText rest{0, nullptr};
  FileStreamRead(both, &rest);
  EXPECT_EQ(std::string(*rest.text, size_t(rest.length)), std::string("c\r\n\x1Az", 5));
  FileStreamClose(both);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/new.bin")), std::string("abc\r\n\x1Az", 7));
  // A forged reference is nobody's stream.
  FileStreamWrite(both + 1, PackText{7, h});
  FileStreamClose(12345);
  FreeHandle(h);
  FreeHandle(rest.text);
}

TEST_F(PackFilesTest, LocalTimesBecomeGmtWithTheirDateText) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards saved serves
  // only as a null test.
  const std::string previous = saved ? saved : "";
  // In POSIX notation this is one hour east of GMT without summer time, so each case loses 3600
  // seconds. Midnight on 1 January 2003 becomes 82800 seconds on 31 December 2002.
  setenv("TZ", "<+01>-1", 1);
  tzset();
  struct Case {
    PackDate date;
    int32_t seconds;
    PackDate gmt;
    int32_t gmtSeconds;
    const char* text;
  } cases[] = {
      {{1, 1, 2003}, 0, {31, 12, 2002}, 82800, "Tue, 31 Dec 2002 23:00:00 GMT"},
      {{29, 2, 2024}, 3600 * 13 + 5 * 60 + 9, {29, 2, 2024}, 3600 * 12 + 5 * 60 + 9, "Thu, 29 Feb 2024 12:05:09 GMT"},
      {{5, 7, 1999}, 86399, {5, 7, 1999}, 82799, "Mon, 05 Jul 1999 22:59:59 GMT"},
  };
  for (const Case& c : cases) {
    PackDate gmt{9, 9, 9};
    int32_t seconds = -1;
    std::string text = "old";
    LocalToGmt(c.date, c.seconds, &gmt, &seconds, &text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(gmt.day, c.gmt.day);
    EXPECT_EQ(gmt.month, c.gmt.month);
    EXPECT_EQ(gmt.year, c.gmt.year);
    EXPECT_EQ(seconds, c.gmtSeconds);
  }
  // An unset TZ and an empty one mean different things, so an unset one is removed again.
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(PackFilesTest, MemoryFiguresAreThePlatformsClampedTo32Bits) {
  // 7 is no multiple of 1024, so the last check fails if stack is left unwritten.
  int32_t pageFile = 0, physical = 0, heap = 0, stack = 7;
  MemoryFigures(&pageFile, &physical, &heap, &stack);
  EXPECT_GT(physical, 0);
  EXPECT_GE(pageFile, physical);
  EXPECT_EQ(stack % 1024, 0);
}

// With WNOHANG, waitpid gives 0 for a child still running and a process id for one that has ended;
// only -1 with ECHILD means there are no children.
bool NoChildLeft() {
  // No zombie: the program is not our child at all.
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST_F(PackFilesTest, ProgramsStartDirectlyWithoutAShell) {
  // Runs of spaces separate once, quotes keep spaces and join adjoining letters, and an empty pair
  // still makes a word.
  EXPECT_EQ(SplitCommandLine("a  \"b c\" d\"e\" \"\""), std::vector<std::string>({"a", "b c", "de", ""}));
  EXPECT_EQ(LaunchProgram(P("no-such-program-here --x").data(), 0), -1);
  EXPECT_EQ(LaunchProgram(P("").data(), 0), -1);
  EXPECT_EQ(LaunchProgram(P("true").data(), 0), 0);
  EXPECT_TRUE(NoChildLeft());
  const std::string marker = sandbox_.Path("ran");
  // true ignores its arguments, so each line succeeds; the marker would appear only if a shell
  // interpreted the rest.
  const std::string shellWords[] = {"true x; touch " + marker, "true $(touch " + marker + ")",
                                    "true `touch " + marker + "`", "true x && touch " + marker};
  for (const std::string& line : shellWords) EXPECT_EQ(LaunchProgram(P(line).data(), 1), 0) << line;
  // A program that runs on is reported at once; it writes its mark later.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(LaunchProgram(P("sh -c \"sleep 0.3; touch '" + sandbox_.Path("late") + "'\"").data(), 2), 0);
  // The limit lies below the 0.3 second sleep, so waiting for the program to end would fail here.
  // The loop below then allows about 2 seconds for its mark.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  for (int32_t i = 0; i < 100 && !std::filesystem::exists(sandbox_.Path("late")); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("late")));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(NoChildLeft());
}

// A host that serves the print codes the BLOB commands send.
struct PrintHost {
  static inline std::vector<int16_t> codes;
  static inline Bytes lastSet;
  static inline int32_t printManager = 1;
  static void Entry(int16_t code, EntryParamBlock* block) {
    codes.push_back(code);
    switch (code) {
      case EX_PRINTER_DRIVER_TRY_OPEN: block->long2 = printManager; break;
      case EX_PRINT_SETTINGS_GET: {
        // The settings get a fresh handle per request, and an error field of 1 means success for
        // these codes.
        block->handle = HandleOf({1, 2, 3, 4, 5});
        block->error = 1;
        break;
      }
      case EX_PRINT_SETTINGS_SET:
        lastSet = BytesOf(static_cast<Handle>(block->handle));
        block->error = 1;
        break;
      // Reverses exactly five bytes in place, so the handle must hold at least that many; the new
      // order in lastSet proves conversion came before setting.
      case EX_PRINT_SETTINGS_CONVERT: std::reverse(*static_cast<Handle>(block->handle), *static_cast<Handle>(block->handle) + 5); block->error = 1; break;
      default: break;
    }
  }
};

TEST_F(PackFilesTest, PrintSettingsTravelInABlobWithAHead) {
  StartPackGlobals(&PrintHost::Entry);
  PrintHost::codes.clear();
  Handle blob = nullptr;
  ASSERT_EQ(PrintSettingsToBlob(&blob), 1);
  const Bytes b = BytesOf(blob);
  uint32_t head[2];
  // The head is two 32-bit words in the machine's own byte order, followed by the settings: 8 + 5
  // = 13 bytes.
  std::memcpy(head, b.data(), 8);
  EXPECT_EQ(head[0], FourCC("PSQZ"));
  EXPECT_EQ(head[1], 0x00010000u);
  EXPECT_EQ(Bytes(b.begin() + 8, b.end()), Bytes({1, 2, 3, 4, 5}));
  EXPECT_EQ(PrintHost::codes, std::vector<int16_t>({EX_PRINTER_DRIVER_TRY_OPEN, EX_PRINT_SETTINGS_GET, EX_PRINTER_DRIVER_CLOSE}));
  EXPECT_EQ(BlobToPrintSettings(blob, 0), 1);
  EXPECT_EQ(PrintHost::lastSet, Bytes({1, 2, 3, 4, 5}));
  // The other byte order is turned by the host before it is set.
  Bytes swapped = b;
  // Each word of the head is turned by itself; the settings stay as they are, since the host
  // converts them.
  std::reverse(swapped.begin(), swapped.begin() + 4);
  std::reverse(swapped.begin() + 4, swapped.begin() + 8);
  Handle other = HandleOf(swapped);
  PrintHost::codes.clear();
  EXPECT_EQ(BlobToPrintSettings(other, 0), 1);
  EXPECT_EQ(PrintHost::lastSet, Bytes({5, 4, 3, 2, 1}));
  EXPECT_NE(std::find(PrintHost::codes.begin(), PrintHost::codes.end(), EX_PRINT_SETTINGS_CONVERT), PrintHost::codes.end());
  Bytes bad = b;
  // One flipped bit makes the signature match in neither byte order.
  bad[0] ^= 1;
  Handle badBlob = HandleOf(bad);
  EXPECT_EQ(BlobToPrintSettings(badBlob, 0), -1);
  Handle empty = AllocHandle(0);
  EXPECT_EQ(BlobToPrintSettings(empty, 0), -1);
  // Without a print manager (process 0) nothing is done.
  PrintHost::printManager = 0;
  EXPECT_EQ(BlobToPrintSettings(blob, 0), 0);
  EXPECT_EQ(PrintSettingsToBlob(&blob), 0);
  PrintHost::printManager = 1;
  // This host gives no print record: the record commands answer -1.
  EXPECT_EQ(PageSetupDialog(), -1);
  EXPECT_EQ(DefaultPrintSettings(), -1);
  for (Handle h : {blob, other, badBlob, empty}) FreeHandle(h);
}

}  // namespace pack_files_test
