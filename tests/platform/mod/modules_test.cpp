#include "platform/mod/modules.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fs/win_files.h"
#include "platform/testkit/sandbox.h"

namespace {

using win::HMODULE;

int32_t Call(win::FARPROC proc) { return reinterpret_cast<int32_t (*)()>(proc)(); }

const char* Ordinal(uintptr_t n) { return reinterpret_cast<const char*>(n); }

// "C:\Ext" of the sandbox holds the test plug-in under its own name, the hook
// under the name "Kelvo.QZHK", and a file that is no shared object.
class Modules : public SandboxTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(sandbox_.Path("C/Ext"));
    std::filesystem::copy_file(QZ_TEST_PLUG, sandbox_.Path("C/Ext/TestPlug.so"));
    std::filesystem::copy_file(QZ_TEST_HOOK, sandbox_.Path("C/Ext/Kelvo.QZHK"));
    sandbox_.WriteFile("C/Ext/Broken.DLL", "MZ this is not a shared object");
  }
};

TEST_F(Modules, LoadsByWindowsNamesIgnoringCaseAndMapsDllToSo) {
  const char* names[] = {"C:\\EXT\\testplug.DLL", "c:\\ext\\TESTPLUG.so", "C:/Ext/kelvo.qzhk"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    HMODULE m = win::LoadLibraryA(name);
    ASSERT_NE(m, nullptr) << win::GetLastError();
    win::FARPROC answer = win::GetProcAddress(m, "TestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(Call(answer), 42);
    EXPECT_EQ(win::FreeLibrary(m), 1);
  }
}

TEST_F(Modules, OrdinalsAndMissingExports) {
  HMODULE m = win::LoadLibraryA("C:\\Ext\\Kelvo.QZHK");
  ASSERT_NE(m, nullptr);
  ASSERT_NE(win::GetProcAddress(m, Ordinal(1)), nullptr);
  EXPECT_EQ(Call(win::GetProcAddress(m, Ordinal(1))), 1);
  EXPECT_EQ(Call(win::GetProcAddress(m, Ordinal(2))), 2);
  // "abs" is libc's, which the plug-in uses but does not export.
  for (const char* missing : {Ordinal(3), Ordinal(0), "NoSuchExport", "abs"}) {
    win::SetLastError(0);
    EXPECT_EQ(win::GetProcAddress(m, missing), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_PROC_NOT_FOUND);
  }
  win::FreeLibrary(m);
}

TEST_F(Modules, FreeLibraryCountsReferencesAndRefusesStaleHandles) {
  std::string native = sandbox_.Path("C/Ext/TestPlug.so");
  HMODULE first = win::LoadLibraryA("C:\\Ext\\TestPlug.DLL");
  HMODULE second = win::LoadLibraryA("C:\\Ext\\TestPlug.so");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);

  EXPECT_EQ(win::FreeLibrary(first), 1);
  EXPECT_NE(win::GetProcAddress(first, "TestAnswer"), nullptr);  // one reference left
  EXPECT_EQ(win::FreeLibrary(first), 1);
  EXPECT_EQ(dlopen(native.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";

  EXPECT_EQ(win::FreeLibrary(first), 0);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win::GetProcAddress(first, "TestAnswer"), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
  HMODULE made_up = reinterpret_cast<HMODULE>(uintptr_t(0x7777777));
  EXPECT_EQ(win::GetProcAddress(made_up, "TestAnswer"), nullptr);

  HMODULE again = win::LoadLibraryA("C:\\Ext\\TestPlug.so");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);  // a stale handle never names a later module
  win::FreeLibrary(again);
}

TEST_F(Modules, FailuresAnswerNullWithTheError) {
  struct Case {
    const char* name;
    uint32_t error;
  } cases[] = {
      {"C:\\Ext\\Nothing.DLL", win::ERROR_MOD_NOT_FOUND},
      {"C:\\NoFolder\\TestPlug.so", win::ERROR_MOD_NOT_FOUND},
      {"Q:\\TestPlug.so", win::ERROR_MOD_NOT_FOUND},   // no such drive
      {"C:\\Ext\\", win::ERROR_MOD_NOT_FOUND},
      {"C:\\Ext\\Broken.DLL", win::ERROR_BAD_EXE_FORMAT},
      {"", win::ERROR_INVALID_PARAMETER},
      {"riched20.dll", win::ERROR_MOD_NOT_FOUND},      // absent on this system
      {"RASAPI32.DLL", win::ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::SetLastError(0);
    EXPECT_EQ(win::LoadLibraryA(c.name), nullptr);
    EXPECT_EQ(win::GetLastError(), c.error);
  }
  EXPECT_EQ(win::LoadLibraryA(nullptr), nullptr);
}

TEST_F(Modules, FileNameIsTheRealNameAsAWindowsPath) {
  HMODULE m = win::LoadLibraryA("c:\\ext\\KELVO.qzhk");
  ASSERT_NE(m, nullptr);
  char name[260];
  uint32_t n = win::GetModuleFileNameA(m, name, sizeof name);
  EXPECT_EQ(std::string(name), "C:\\Ext\\Kelvo.QZHK");
  EXPECT_EQ(n, std::strlen(name));

  char small[8];
  EXPECT_EQ(win::GetModuleFileNameA(m, small, sizeof small), sizeof small);
  EXPECT_EQ(std::string(small), "C:\\Ext\\");
  EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
  win::FreeLibrary(m);
}

TEST_F(Modules, SystemLibrariesAreStandInsWithOnlyTheirOwnFunctions) {
  const char* names[] = {"ws2_32.dll", "WSOCK32.DLL", "ADVAPI32.DLL", "User32.dll",
                         "Shell32",    "shfolder.dll", "msimg32.dll", "kernel32.dll"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    HMODULE m = win::LoadLibraryA(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(win::LoadLibraryA(name), m);
    EXPECT_EQ(win::GetProcAddress(m, "SHAppBarMessage"), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(win::GetProcAddress(m, Ordinal(1)), nullptr);
    char file[64];
    EXPECT_EQ(win::GetModuleFileNameA(m, file, sizeof file), 0u);
    EXPECT_EQ(win::FreeLibrary(m), 1);
  }
  HMODULE sockets = win::LoadLibraryA("ws2_32.dll");
  EXPECT_NE(win::GetProcAddress(sockets, "WSAStartup"), nullptr);
  EXPECT_EQ(win::GetProcAddress(sockets, "wsastartup"), nullptr);  // export names keep their case
}

// Without a sandbox "C:" is "/", so the program's own folder is on a drive.
TEST(ModulesBesideTheProgram, BareNameLoadsFromTheProgramFolder) {
  HMODULE m = win::LoadLibraryA("testhook.qzhk");
  ASSERT_NE(m, nullptr) << win::GetLastError();
  EXPECT_EQ(Call(win::GetProcAddress(m, Ordinal(2))), 2);
  win::FreeLibrary(m);

  char path[4096];
  ASSERT_GT(win::GetModuleFileNameA(nullptr, path, sizeof path), 0u);
  std::string program = path;
  EXPECT_EQ(program.substr(0, 3), "C:\\");
  EXPECT_EQ(program.substr(program.rfind('\\') + 1), "platform_tests");
}

}  // namespace
