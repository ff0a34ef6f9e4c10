/*
 * Drives the Windows-style registry calls against a store kept as text, one file per root key in
 * the sandbox's Windows folder. The fixture creates keys, writes text values and reads values back
 * as raw bytes with their type. ForgetRegistryStore drops the state in memory and ends the open
 * handles, so a key opened after it has to come from the files; the tests call it between writing
 * and reading to prove that a change reached the disk. Other tests hand the store a damaged file,
 * or a folder it cannot write to, and check which values survive and which error comes back.
 */
#include "platform/config/registry.h"

#include <string>

#include "platform/base/errors.h"
#include "platform/config/windows_folder.h"
#include "platform/testkit/sandbox.h"

using namespace win;


namespace {

class RegistryTest : public SandboxTest {
 protected:
  // EXPECT_EQ does not stop the test, so a failed create hands back a handle of 0 and the calls
  // that follow fail in their turn.
  HKEY Create(HKEY root, const char* path) {
    HKEY k = 0;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              0);
    return k;
  }
  // The size passed includes the terminating zero, as Windows callers do: "Jane Doe" is stored as
  // 9 bytes. A caller testing other sizes has to call RegSetValueExA itself.
  void SetText(HKEY k, const char* name, const std::string& text, uint32_t type = REG_SZ) {
    EXPECT_EQ(RegSetValueExA(k, name, 0, type, reinterpret_cast<const uint8_t*>(text.c_str()),
                             uint32_t(text.size() + 1)),
              0);
  }
  // The value as bytes, with its type; empty type 0 when missing.
  std::string Get(HKEY k, const char* name, uint32_t* type) {
    uint8_t buf[512];
    uint32_t size = sizeof buf;
    *type = 0;
    if (RegQueryValueExA(k, name, nullptr, type, buf, &size) != 0) return "<none>";
    // Built from the size and not from a zero-ended string, so embedded zeros and the terminator
    // are part of what the tests compare.
    return std::string(reinterpret_cast<char*>(buf), size);
  }
  std::string StoreFile(const char* root) {
    return Sandbox::ReadFile(sandbox_.Path(std::string("C/Windows/") + root + ".txt"));
  }
};

TEST_F(RegistryTest, ValuesSurviveARestart) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ\\Setup");
  SetText(k, "RegistredOwner", "Jane Doe");
  SetText(k, "EventMessageFile", "QZMSG.DLL", REG_EXPAND_SZ);
  // Least significant byte first: 1, 0, 5, 0 is the number 0x00050001, which the store file shows
  // as dword:00050001.
  uint8_t version[4] = {1, 0, 5, 0};
  ASSERT_EQ(RegSetValueExA(k, "Version", 0, REG_DWORD, version, 4), 0);
  // A zero, a byte above ASCII and a quote: each would upset a value that was kept as plain quoted
  // text.
  uint8_t blob[3] = {0, 0xFF, '"'};
  ASSERT_EQ(RegSetValueExA(k, "Blob", 0, REG_BINARY, blob, 3), 0);
  // A null name means the key's default value, read back below under the empty name.
  SetText(k, nullptr, "default");

  ForgetRegistryStore();
  uint32_t type;
  EXPECT_EQ(Get(k, "RegistredOwner", &type), "<none>");  // handles do not outlive the store
  // Path and value names are looked up in another case than they were written in. The store file
  // checked at the end still has the case used at creation.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\qz\\SETUP", 0, KEY_READ, &k), 0);
  struct Case { const char* name; uint32_t type; std::string bytes; } cases[] = {
      {"registredowner", REG_SZ, std::string("Jane Doe\0", 9)},
      {"EventMessageFile", REG_EXPAND_SZ, std::string("QZMSG.DLL\0", 10)},
      {"Version", REG_DWORD, std::string("\x01\x00\x05\x00", 4)},
      {"Blob", REG_BINARY, std::string("\x00\xff\"", 3)},
      {"", REG_SZ, std::string("default\0", 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(k, c.name, &type), c.bytes) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  EXPECT_EQ(RegCloseKey(k), 0);
  EXPECT_NE(StoreFile("HKEY_LOCAL_MACHINE").find("[SOFTWARE\\QZ\\Setup]\n\"RegistredOwner\"=sz:\"Jane Doe\"\n"),
            std::string::npos);
  EXPECT_NE(StoreFile("HKEY_LOCAL_MACHINE").find("\"Version\"=dword:00050001\n"), std::string::npos);
}

TEST_F(RegistryTest, QuerySizeProtocol) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
  SetText(k, "ProxyServer", "http=proxy:8080;ftp=x");
  // Asking with no buffer gives the size needed: 21 characters and the terminator make 22.
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "ProxyServer", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 22u);
  uint8_t small[4] = {'z', 'z', 'z', 'z'};
  size = sizeof small;
  // When the buffer is too small the size still reports the 22 bytes needed and nothing is copied,
  // not even the part that would fit. The 'z' bytes show that.
  EXPECT_EQ(RegQueryValueExA(k, "ProxyServer", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 22u);
  EXPECT_EQ(small[0], 'z');
  // A buffer without a size cannot be filled within bounds, so the call is refused.
  EXPECT_EQ(RegQueryValueExA(k, "ProxyServer", nullptr, nullptr, small, nullptr), 87);
  EXPECT_EQ(RegQueryValueExA(k, "ProxyEnable", nullptr, nullptr, small, &size), ERROR_FILE_NOT_FOUND);

  // A text written without its terminator, or with room after it, reads as the text.
  const char file[16] = "QZServer.exe";
  // Sixteen bytes hold 12 characters and 4 zeros, and 13 come back. The value "Cut" gets 2 bytes
  // without a terminator, and 3 come back.
  ASSERT_EQ(RegSetValueExA(k, "Filename", 0, REG_SZ, reinterpret_cast<const uint8_t*>(file), 16), 0);
  ASSERT_EQ(RegSetValueExA(k, "Cut", 0, REG_SZ, reinterpret_cast<const uint8_t*>(file), 2), 0);
  EXPECT_EQ(Get(k, "Filename", &type), std::string("QZServer.exe\0", 13));
  EXPECT_EQ(Get(k, "Cut", &type), std::string("QZ\0", 3));

  // The outputs expected to be zero start at 9 and 7, so a call that left them alone would be
  // noticed.
  uint32_t values = 0, longestName = 0, longestValue = 0, subKeys = 9;
  uint32_t times[2] = {7, 7};
  EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                             &longestName, &longestValue, nullptr, times),
            0);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 3u);
  // Name lengths leave out the terminator ("ProxyServer" is 11), while value lengths count it
  // (22).
  EXPECT_EQ(longestName, 11u);
  EXPECT_EQ(longestValue, 22u);
  EXPECT_EQ(times[0] | times[1], 0u);
}

TEST_F(RegistryTest, FileTypeRegistrationWithDefaultValues) {
  const char* path = "C:\\QZ\\QZServer.exe %1";
  // The size argument is 0, yet the whole text is stored: the length comes from the text itself.
  // Keys missing along the path are made on the way.
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".QZB", REG_SZ, "QZServer.Database", 0), 0);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "QZServer.Database\\shell\\open\\command", REG_SZ, path, 0), 0);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "QZServer.Database\\shell\\open\\ddeexec\\application",
                         REG_SZ, "QZ", 0),
            0);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".QZC", REG_DWORD, "x", 0), 87);
  ForgetRegistryStore();

  char buf[64];
  int32_t size = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "qzserver.database\\Shell\\Open\\Command", buf, &size), 0);
  EXPECT_STREQ(buf, path);
  EXPECT_EQ(size, int32_t(std::string(path).size() + 1));
  size = 4;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".QZB", buf, &size), ERROR_MORE_DATA);
  // "QZServer.Database" has 17 characters, and the terminator makes 18.
  EXPECT_EQ(size, 18);
  size = sizeof buf;
  // A key without a default value reads like a missing key.
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "QZServer.Database\\shell", buf, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", buf, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumerateAndDeleteSubkeys) {
  // The trailing backslash adds no key with an empty name; the same key is opened without it
  // further down.
  HKEY list = Create(HKEY_CURRENT_USER, "Control Panel\\Microsoft Input Devices\\Mouse\\Exceptions\\");
  for (const char* n : {"2", "10", "1"}) RegCloseKey(Create(list, n));
  uint32_t disposition = 0;
  HKEY again = 0;
  ASSERT_EQ(RegCreateKeyExA(list, "1", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, &disposition), 0);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  char name[8];
  std::string seen;
  uint32_t i = 0;
  // Names come in text order and not in order of creation or of number, so "10" stands before "2".
  // The index left in i is the first one past the end.
  for (; RegEnumKeyA(list, i, name, sizeof name) == 0; ++i) seen += std::string(name) + ",";
  EXPECT_EQ(seen, "1,10,2,");
  EXPECT_EQ(RegEnumKeyA(list, i, name, sizeof name), ERROR_NO_MORE_ITEMS);
  // Entry 1 is "10", which needs 3 bytes with its terminator.
  EXPECT_EQ(RegEnumKeyA(list, 1, name, 2), ERROR_MORE_DATA);

  // A key that still has subkeys is not deleted.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Control Panel"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(list, "1"), 0);
  EXPECT_EQ(RegDeleteKeyA(list, "1"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(list, ""), 87);
  uint32_t type;
  // The handle opened before the deletion still exists but its key is gone. Queries say so, and
  // the handle can still be closed.
  EXPECT_EQ(RegQueryValueExA(again, "Filename", nullptr, &type, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(again), 0);
  // Reading the store again shows that the deletion was written too: "10" is now the first entry.
  ForgetRegistryStore();
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Microsoft Input Devices\\Mouse\\Exceptions",
                          0, KEY_READ, &list),
            0);
  EXPECT_EQ(RegEnumKeyA(list, 0, name, sizeof name), 0);
  EXPECT_STREQ(name, "10");
}

TEST_F(RegistryTest, BadHandlesAndNamesAreRefused) {
  HKEY k = 0;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(12345, "x", 0, KEY_READ, &k), 6);
  // This number lies among those Windows uses for root keys, but it is not accepted as one here.
  EXPECT_EQ(RegOpenKeyExA(0x80000007u, "x", 0, KEY_READ, &k), 6);
  EXPECT_EQ(RegCloseKey(12345), 6);
  k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE");
  EXPECT_EQ(RegCloseKey(k), 0);
  // A closed handle is refused from then on, for a second close as well as for a write.
  EXPECT_EQ(RegCloseKey(k), 6);
  EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, nullptr, 0), 6);
  // No data is given but a size of 4 is claimed, so the call is refused.
  EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "v", 0, REG_BINARY, nullptr, 4), 87);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(256, 'k').c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr),
            87);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, nullptr), 87);
}

TEST_F(RegistryTest, OddNamesAndTextsRoundTripReadably) {
  std::string keyName = "50% \xE9t\xE9";  // "été" in the Windows character set
  std::string text = "line1\nq\"b\\s\x81\xE9\t";
  HKEY k = Create(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + keyName).c_str());
  SetText(k, "na\"me\\", text);
  ForgetRegistryStore();
  // 0xC9 is the capital of 0xE9, so ignoring case has to cover accented letters and not just
  // ASCII.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("software\\50% \xC9T\xC9"), 0, KEY_READ, &k), 0);
  uint32_t type;
  EXPECT_EQ(Get(k, "NA\"ME\\", &type), text + '\0');
  std::string file = StoreFile("HKEY_LOCAL_MACHINE");
  // In key names the percent sign starts an escape, so a real one is written as %25. Accented
  // letters are stored as UTF-8.
  EXPECT_NE(file.find("[SOFTWARE\\50%25 \xC3\xA9t\xC3\xA9]"), std::string::npos);
  // Quotes, backslashes, newlines and tabs get backslash escapes. Byte 0x81, which has no
  // character in the Windows set, is written as \x81.
  EXPECT_NE(file.find("\"na\\\"me\\\\\"=sz:\"line1\\nq\\\"b\\\\s\\x81\xC3\xA9\\t\""), std::string::npos);
}

TEST_F(RegistryTest, DamagedStoreIsReadAsFarAsItGoes) {
  // The explicit length of 8 keeps the leading zero byte, at which a plain literal would end.
  // Lines may end with or without a carriage return.
  sandbox_.WriteFile("C/Windows/HKEY_LOCAL_MACHINE.txt",
                     std::string("\x00\x01 junk\n", 8) +
                     "\"orphan\"=sz:\"before any key\"\n"
                     "[SOFTWARE\\Broken\n"
                     "\"lost\"=sz:\"under a broken key line\"\n"
                     "[SOFTWARE\\QZ\\Setup]\r\n"
                     "\"a\"=sz:\"unterminated\n"
                     "\"b\"=sz:\"bad escape \\q\"\n"
                     "\"c\"=dword:12\n"
                     "\"d\"=hex(3):0\n"
                     "\"e\"=sz:\"cut \\x4\"\n"
                     "\"f\"=hex(99999999999):01\n"
                     "\"g\"=hex(3):01,02,\n"
                     "\"h\"=what:1\n"
                     "no equals sign\n"
                     "\"RegistredOwner\"=sz:\"Ann\"\r\n"
                     "\"Blob\"=hex(3):01,02\n"
                     "[SOFTWARE\\%zz\\%4]\n"
                     "\"x\"=sz:\"trailing backslash \\");
  HKEY k = 0;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ\\Setup", 0, KEY_READ, &k), 0);
  uint32_t values = 0;
  EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            0);
  // Of the lines under this key nine are dropped, among them a missing end quote, an unknown
  // escape, a short dword, a type that is too large and a trailing comma. Each costs just itself,
  // so the two good lines at the end still count.
  EXPECT_EQ(values, 2u);
  uint32_t type;
  EXPECT_EQ(Get(k, "RegistredOwner", &type), std::string("Ann\0", 4));
  EXPECT_EQ(Get(k, "Blob", &type), "\x01\x02");
  // A value that stands before the first key line belongs to the root key.
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "orphan", &type), std::string("before any key\0", 15));
  // Percent escapes that do not parse are kept as they stand in the key name.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\%zz\\%4", 0, KEY_READ, &k), 0);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Broken", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, FailedWriteIsReportedAndUndone) {
  sandbox_.WriteFile("C/plainfile", "x");
  // A plain file cannot contain other files, so writing the store below it fails. The store is
  // forgotten after the folder changes, so that nothing read earlier is used.
  SetWindowsFolder(sandbox_.Path("C/plainfile"));
  ForgetRegistryStore();
  HKEY k = 0;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_CANTWRITE);
  // The key must be gone from memory as well; otherwise the program would see a change that the
  // disk does not have.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".QZB", REG_SZ, "x", 0), ERROR_CANTWRITE);
  char buf[8];
  int32_t size = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".QZB", buf, &size), ERROR_FILE_NOT_FOUND);
}

}  // namespace
