// The built qzrestore over a set the copy engine made: every file comes
// back byte for byte, and a damaged or cut set is refused with the file,
// the offset and the check named, the target left empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testkit/program_output.h"
#include "tests/plugins/qzbackup/backup_set_fixture.h"

namespace qzbackup {
namespace {

// Makes a backup set for each test and runs the built qzrestore on it as a separate program,
// judged by its exit status, its printed text and the files in the target folder. SetUp copies
// into C/archive and makes the empty target. Restore passes just the first segment, so the program
// has to find the further ones itself. Patch and FlipByte damage a segment in place before the
// restore.
class QzrestoreTest : public BackupSetTest {
 protected:
  void SetUp() override {
    BackupSetTest::SetUp();
    ASSERT_EQ(CopyAll(MakeRun(), 3000000000u), 0);
    std::filesystem::create_directories(sandbox_.Path("restored"));
  }

 public:
  // Public because the damage functions call it through a QzrestoreTest pointer, which protected
  // access from the derived test class would not allow.
  std::string Segment(int number) const {
    return sandbox_.Path("C/archive/" + (number == 1 ? std::string("Base001.QBK") : "Base001-" + std::to_string(number) + ".QBS"));
  }

 protected:
  // qzrestore's output; *status its exit status.
  std::string Restore(int* status) {
    return testkit::RunProgram(std::string(QZRESTORE_PATH) + " '" + Segment(1) + "' '" + sandbox_.Path("restored") + "' 2>&1",
                               status);
  }
  static void Patch(const std::string& path, int64_t offset, const std::string& bytes) {
    // Opening for reading as well as writing keeps the bytes around the patch; writing alone would
    // empty the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), std::streamsize(bytes.size()));
  }
  static void FlipByte(const std::string& path, int64_t offset) {
    std::string bytes = Sandbox::ReadFile(path);
    Patch(path, offset, std::string(1, char(bytes[size_t(offset)] ^ 0x40)));
  }
};

TEST_F(QzrestoreTest, EveryFileComesBackByteForByte) {
  int status = -1;
  const std::string out = Restore(&status);
  ASSERT_EQ(status, 0) << out;
  for (const auto& [name, bytes] : files_) EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/" + name)), bytes) << name;
  for (const auto& [name, bytes] : further_) {
    EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("restored/" + name))) << name;
    EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/" + name)), bytes) << name;
  }
  // The stamp's resource file beside the structure, as it was copied.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/Base.QZR")), Sandbox::ReadFile(sandbox_.Path("C/db/Base.QZR")));
  size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(sandbox_.Path("restored"))) {
    (void)e;
    ++count;
  }
  // The one more is Base.QZR; a stray file in the target makes the count too high.
  EXPECT_EQ(count, files_.size() + further_.size() + 1);
}

TEST_F(QzrestoreTest, ADamagedOrCutSetIsRefusedAndNothingIsLeft) {
  struct Damage {
    const char* what;
    void (*apply)(QzrestoreTest*);
    const char* expected;  // the refusal line from the file name on: the offset of the
                           // piece, parity block or header field that failed
  };
  // The offsets follow from a 512-byte header and units of 21504 bytes: 40 data pieces of 512, the
  // column parity at 20480 and the row parity, four bytes a piece, at 20992. The first case
  // changes byte 700 of the second unit, at 22716, in the piece that starts at 22528. The third
  // changes the entry of piece 7, so the offset named is that piece's, 512 + 7 * 512 = 4096, not
  // the entry's own.
  const Damage damages[] = {
      {"a data byte of a unit", [](QzrestoreTest* t) { FlipByte(t->Segment(2), 512 + 21504 + 700); },
       "Base001-2.QBS: offset 22528: row parity"},
      {"a column parity byte", [](QzrestoreTest* t) { FlipByte(t->Segment(1), 512 + 20480 + 3); },
       "Base001.QBK: offset 20992: column parity"},
      {"a row parity byte", [](QzrestoreTest* t) { FlipByte(t->Segment(3), 512 + 20992 + 4 * 7); },
       "Base001-3.QBS: offset 4096: row parity"},
      {"a segment cut at a 512-byte boundary",
       [](QzrestoreTest* t) { std::filesystem::resize_file(t->Segment(2), 512 * 300); },
       "Base001-2.QBS: offset 153600: segment cut"},
      {"a missing middle segment", [](QzrestoreTest* t) { std::filesystem::remove(t->Segment(2)); },
       "Base001-2.QBS: offset 0: segment missing"},
      {"a segment of another set", [](QzrestoreTest* t) { Patch(t->Segment(3), 38, "\x12\x34"); },
       "Base001-3.QBS: offset 36: segment of another set"},
      {"magic 6021", [](QzrestoreTest* t) { Patch(t->Segment(1), 40, "\x17\x85"); },
       "Base001.QBK: offset 40: not a backup segment (magic)"},
  };
  const std::string archive = sandbox_.Path("C/archive");
  const std::string kept = sandbox_.Path("kept");
  std::filesystem::copy(archive, kept);
  for (const Damage& d : damages) {
    // Each case starts from the whole set, so damage does not add up; the folder goes first
    // because the copy fails on files that exist.
    std::filesystem::remove_all(archive);
    std::filesystem::copy(kept, archive);
    d.apply(this);
    int status = -1;
    const std::string out = Restore(&status);
    EXPECT_NE(status, 0) << d.what;
    EXPECT_EQ(out, std::string("qzrestore: ") + d.expected + "\n") << d.what;
    // The cases share one target, so a file left by one would fail the later ones too.
    EXPECT_TRUE(std::filesystem::is_empty(sandbox_.Path("restored"))) << d.what;
  }
}

}  // namespace
}  // namespace qzbackup
