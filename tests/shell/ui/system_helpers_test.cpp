#include "shell/ui/system_helpers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/message_strings.h"
#include "framework/core/io/vsystem.h"
#include "platform/base/endian.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "shell/ui/file_type_registration.h"
#include "shell/ui/sounds.h"
#include "shell/ui/tray_icon.h"

namespace {

std::string PascalText(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

TEST(SystemHelpers, NamesComeFromTheMachine) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  Str255 name;
  GetComputerNameText(name);
  EXPECT_EQ(PascalText(name), host);
  GetUserNameText(name);
  EXPECT_GT(name[0], 0);
  SetApplicationName();
  EXPECT_EQ(PascalText(ApplicationName), "shell_tests");
  GetProgramPathText(name);
  ASSERT_GT(name[0], 12);
  EXPECT_EQ(PascalText(name).substr(name[0] - 12), "\\shell_tests");
  GetTempFolderText(name);
  ASSERT_GT(name[0], 0);
  EXPECT_EQ(name[name[0]], '\\');
}

TEST(SystemHelpers, MissingLibraryLoadsQuietlyAsNull) {
  EXPECT_EQ(LoadLibraryQuiet("C:\\no\\such\\library.dll"), nullptr);
  EXPECT_EQ(LoadLibraryQuiet(reinterpret_cast<ConstStringPtr>("\x0Bnothing.dll")), nullptr);
}

TEST(SystemHelpers, LockingStaysWithinTheProcessLimit) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_MEMLOCK, &saved), 0);
  const int32_t page = int32_t(sysconf(_SC_PAGESIZE));
  struct rlimit onePage = saved;
  onePage.rlim_cur = rlim_t(page);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < rlim_t(page)) GTEST_SKIP() << "no locking allowed";
  ASSERT_EQ(setrlimit(RLIMIT_MEMLOCK, &onePage), 0);
  int32_t locked = -1;
  void* block = LockWorkingSet(1, &locked);
  EXPECT_EQ(locked, block ? page : 0);  // a page, rounded up, when the system lets us
  UnlockWorkingSet(block, locked, locked);
  EXPECT_EQ(LockWorkingSet(page + 1, &locked), nullptr);
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(LockWorkingSet(0, &locked), nullptr);
  ASSERT_EQ(setrlimit(RLIMIT_MEMLOCK, &saved), 0);
}

// A string list handle: a 16-bit count in machine order, then the texts.
std::vector<uint8_t> StringList(const std::vector<std::string>& items) {
  std::vector<uint8_t> b(2);
  const uint16_t n = uint16_t(items.size());
  std::memcpy(b.data(), &n, 2);
  for (const std::string& s : items) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
  return b;
}

class FileTypeRegistrationTest : public SandboxTest {
 protected:
  void SetUp() override {
    const unsigned char name[] = "\x0C" "C:\\types.rsr";
    CreateResourceFile(name);
    resources_ = OpenResourceFile(name);
    ASSERT_GT(resources_, 0);
    written.clear();
    FileTypeRegistryWriter = Record;
  }
  void TearDown() override {
    FileTypeRegistryWriter = win::RegSetValueA;
    if (resources_ > 0) CloseResourceFile(resources_);
  }
  void AddList(int16_t id, const std::vector<std::string>& items) {
    const std::vector<uint8_t> bytes = StringList(items);
    Handle data = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    AddResourceEntry(data, FourCC("STR#"), id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  static int32_t Record(win::HKEY key, const char* subKey, uint32_t type, const char* data, uint32_t size) {
    written.push_back(std::string(subKey) + "=" + data);
    return win::RegSetValueA(key, subKey, type, data, size);
  }
  static std::vector<std::string> written;
  int16_t resources_ = 0;
};
std::vector<std::string> FileTypeRegistrationTest::written;

TEST_F(FileTypeRegistrationTest, StructureTypesGetSixValuesOthersThree) {
  // The program's folder needs a drive for the program to have a path.
  char exe[1024];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(length, 0);
  const std::string exePath(exe, size_t(length));
  ASSERT_EQ(SetDriveRoot('P', exePath.substr(0, exePath.rfind('/'))), 0);
  AddList(kFileTypeList, {".QZB", "QZ.Structure", "QZ structure", ",1", ".QZD", "QZ.Data", "QZ data",
                          ",2", "", "ignored", "after", "the end"});
  RegisterServerFileType();
  char path[1024];
  const uint32_t n = win::GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  const std::string p(path, n);
  const std::vector<std::string> expected = {
      ".QZB=QZ.Structure",
      "QZ.Structure\\shell\\open\\command=\"" + p + "\" \"%1\"",
      "QZ.Structure\\shell\\open\\ddeexec=[open(%1)]",
      "QZ.Structure\\shell\\open\\ddeexec\\application=QZ",
      "QZ.Structure=QZ structure",
      "QZ.Structure\\DefaultIcon=" + p + ",1",
      ".QZD=QZ.Data",
      "QZ.Data=QZ data",
      "QZ.Data\\DefaultIcon=" + p + ",2",
  };
  EXPECT_EQ(written, expected);
  // And they are in the store.
  char value[256];
  int32_t size = sizeof value;
  ASSERT_EQ(win::RegQueryValueA(win::HKEY_CLASSES_ROOT, ".qzb", value, &size), 0);
  EXPECT_STREQ(value, "QZ.Structure");
  ASSERT_EQ(0, SetDriveRoot('P', ""));
}

TEST_F(FileTypeRegistrationTest, NoListWritesNothing) {
  RegisterServerFileType();
  EXPECT_TRUE(written.empty());
}

TEST(TrayIconTest, TipBalloonAndAutomaticHiding) {
  TrayIcon icon;
  EXPECT_EQ(icon.IconResource(), -1);
  EXPECT_EQ(icon.NotificationRecordSize(), GetSystemVersion() <= 5 ? 88 : GetSystemVersion() == 6 ? 488 : 504);
  icon.SetAutoHide(true);
  EXPECT_FALSE(icon.TimerRunning());  // not shown yet
  icon.SetBalloon("Reconnection", std::string(300, 'x'));
  icon.SetTip("QZ Server");
  icon.Show();
  EXPECT_TRUE(icon.Shown());
  EXPECT_TRUE(icon.TimerRunning());
  EXPECT_EQ(icon.BalloonText().size(), 255u);
  // The mouse moving over the icon clears the tip; other call-backs do not.
  icon.HandleMessage(kTrayCallbackMessage, 1, 513);
  EXPECT_EQ(icon.Tip(), "QZ Server");
  icon.HandleMessage(kTrayCallbackMessage, 1, 512);
  EXPECT_EQ(icon.Tip(), "");
  EXPECT_EQ(icon.HandleMessage(0x0011, 0, 0), 1);  // the session may end
  // Another timer does nothing; timer 666 hides the icon.
  icon.HandleMessage(0x0113, 665, 0);
  EXPECT_TRUE(icon.Shown());
  icon.HandleMessage(0x0113, kTrayTimerId, 0);
  EXPECT_FALSE(icon.Shown());
  EXPECT_FALSE(icon.TimerRunning());
  // Without automatic hiding the timer neither runs nor hides.
  icon.SetAutoHide(false);
  icon.Show();
  EXPECT_FALSE(icon.TimerRunning());
  icon.HandleMessage(0x0113, kTrayTimerId, 0);
  EXPECT_TRUE(icon.Shown());
}

// A format-1 sound head: one sampled synthesiser, one buffer command.
std::vector<uint8_t> SoundBytes(uint16_t format, uint16_t synth, uint16_t command, int32_t samples) {
  std::vector<uint8_t> b(size_t(42 + samples), 0x80);
  StoreBE16(&b[0], format);
  StoreBE16(&b[2], 1);
  StoreBE16(&b[4], synth);
  StoreBE32(&b[6], 0);
  StoreBE16(&b[10], 1);
  StoreBE16(&b[12], command);
  StoreBE16(&b[14], 0);
  StoreBE32(&b[16], 20);
  StoreBE32(&b[28], 22050u << 16);
  return b;
}

TEST(SoundResources, OnlyOneSampledBufferIsPlayable) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool playable;
  } cases[] = {
      {SoundBytes(1, 5, 0x8051, 100), true},
      {SoundBytes(2, 5, 0x8051, 100), false},
      {SoundBytes(1, 3, 0x8051, 100), false},
      {SoundBytes(1, 5, 0x8050, 100), false},
      {SoundBytes(1, 5, 0x8051, 0), false},  // nothing past the head
  };
  for (const Case& c : cases) {
    SoundSamples s;
    EXPECT_EQ(ResourceSoundSamples(c.bytes.data(), int32_t(c.bytes.size()), &s), c.playable);
    if (c.playable) {
      EXPECT_EQ(s.count, 100);
      EXPECT_EQ(s.rate, 22050);
      EXPECT_EQ(s.data, c.bytes.data() + 42);
    }
  }
}

}  // namespace
