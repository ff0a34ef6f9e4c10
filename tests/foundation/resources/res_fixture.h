// A sandbox with a fresh resource-file manager, and the bytes of its files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_format.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"

class ResFileTest : public SandboxTest {
 protected:
  void SetUp() override { RFInit(); }
  // Closing index 1 moves the other files down, so the loop reaches them in turn; false drops
  // changes not yet written.
  void TearDown() override {
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  }
  FileSpec Spec(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return spec;
  }
  // Leaves the new file open. A failure is recorded with EXPECT because ASSERT needs a void
  // function.
  int16_t Create(const std::string& name) {
    FileSpec spec = Spec(name);
    int16_t ref = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
    EXPECT_GT(ref, 0);
    return ref;
  }
  // Opens for writing and accepts a file still marked open, such as a copy taken while it was in
  // use. The caller checks for -1.
  int16_t Open(const std::string& name) {
    FileSpec spec = Spec(name);
    return RFOpenFile(&spec, false, true);
  }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }
  static uint32_t At32(const std::string& b, size_t at) { return LoadLE32(b.data() + at); }
  static uint16_t At16(const std::string& b, size_t at) { return LoadLE16(b.data() + at); }
  static Handle NewData(const std::string& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  // Detaches a loaded resource (writing it) and frees its handle.
  static void Forget(ResType type, int16_t id) {
    // The resource must already be loaded; after the detach, the next RFGetResource has to read
    // the file again.
    Handle h = RFFindLoadedResource(type, id);
    EXPECT_EQ(RFDetachResource(h), 0);
    FreeHandle(h);
  }
  // The text for a null handle keeps a missing resource distinct from an empty one in comparisons.
  static std::string Data(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : "<null>"; }
};
