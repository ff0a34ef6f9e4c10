/*
 * Checks the SSL service through loading and unloading its library, its paths and switches, and a
 * key and certificate read back from files. Tests on the shared fixture start with the library
 * loaded and reach it through service_; the loading tests start with the folder set but no library
 * in it. Settings go in through free functions and are read back through the service object. They
 * outlive the object, so a test that turns a switch on turns it back before it ends.
 */
#include "network/ssl/ssl_service.h"

#include <string>

#include "network/component/net_wrappers.h"
#include "network/ssl/ssl_library.h"
#include "platform/mem/handles.h"
#include "ssl_fixture.h"

namespace {

// The library is copied and loaded by each test itself.
class SslLoadingTest : public SslTest {
 protected:
  // Replaces the base SetUp without calling it, so service_ stays null and these tests ask
  // SslService() themselves. The inherited TearDown still runs, also after a test in which nothing
  // was loaded.
  void SetUp() override { SslSetExtensionsFolder("C:\\Ext"); }
};

TEST_F(SslLoadingTest, LoadsByNameOnceAndUnloads) {
  EXPECT_FALSE(LoadSslLibrary()) << "no library in the folder";
  EXPECT_FALSE(SslIsLoaded());
  EXPECT_EQ(SslService(), nullptr);

  CopyLibrary(QZ_QZSLI_PATH, "QZSLI.so");
  EXPECT_TRUE(LoadSslLibrary());
  EXPECT_TRUE(SslIsLoaded());
  SslServiceObject* service = SslService();
  ASSERT_NE(service, nullptr);
  // False also means "already loaded", so a caller that needs the state has to ask SslIsLoaded()
  // as well.
  EXPECT_FALSE(LoadSslLibrary()) << "already loaded: not loaded now";
  EXPECT_EQ(SslService(), service);
  EXPECT_NE(LoadedSslLibrary().dtCertificate, nullptr);
  EXPECT_EQ(sslServiceObject, service) << "what the components receive";

  UnloadSslLibrary();
  EXPECT_FALSE(SslIsLoaded());
  EXPECT_EQ(SslService(), nullptr);
  EXPECT_EQ(LoadedSslLibrary().module, nullptr);
  EXPECT_EQ(sslServiceObject, nullptr);
}

TEST_F(SslLoadingTest, LibraryLackingTheLastNameIsNotUsed) {
  CopyLibrary(QZ_PARTIAL_QZSLI_PATH, "QZSLI.so");
  EXPECT_FALSE(LoadSslLibrary());
  EXPECT_FALSE(SslIsLoaded());
  EXPECT_EQ(SslService(), nullptr);
  // The partial library does export SLInitialize, so a null initialize after the failure shows
  // that a name the library has is not left usable.
  SslLibrary binding{};
  EXPECT_FALSE(BindSslLibrary(&binding, "C:\\Ext\\QZSLI.DLL"));
  EXPECT_EQ(binding.module, nullptr);
  EXPECT_EQ(binding.initialize, nullptr) << "nothing stays bound";
}

TEST_F(SslTest, PathsFollowTheStructureFolderAndTheSwitchDefaultsOff) {
  // Switched on first, so that the false below proves that SetSslPaths turned it off.
  SetSslEnabled(true);
  SetSslPaths("C:\\Data");
  EXPECT_STREQ(SslCertificatePath(), "C:\\Data\\cert.pem");
  EXPECT_STREQ(SslKeyPath(), "C:\\Data\\key.pem");
  EXPECT_FALSE(service_->SslEnabled()) << "no 'eSSL' in the database";
  SetSslEnabled(true);
  EXPECT_TRUE(service_->SslEnabled());
  EXPECT_TRUE(sslSwitchedOn) << "the wrappers publish with '^' by it";
  SetSslEnabled(false);

  // The folder is 303 characters long. Its path is left empty, since a path cut short could name
  // some other file.
  SetSslPaths(("C:\\" + std::string(300, 'a')).c_str());
  EXPECT_STREQ(SslCertificatePath(), "") << "a folder too long for the buffers";
  ClearSslPaths();
  EXPECT_STREQ(SslKeyPath(), "");
}

TEST_F(SslTest, SwitchesReadThroughTheService) {
  EXPECT_FALSE(service_->SecureOpening());
  EXPECT_TRUE(service_->SecureWebListener());
  SetSecureOpening(true);
  SetSecureWebListener(false);
  EXPECT_TRUE(service_->SecureOpening());
  EXPECT_FALSE(service_->SecureWebListener());
  SetSecureOpening(false);
  SetSecureWebListener(true);
}

TEST_F(SslTest, CertificateAndKeyComeFromTheFilesWhenTheStructureHasNone) {
  SetSslPaths("C:\\Data");
  EXPECT_EQ(service_->ServerCertificate(), nullptr);
  EXPECT_EQ(service_->ServerPrivateKey(), nullptr);
  EXPECT_FALSE(service_->FileExists("C:\\Data\\cert.pem"));

  SslRsaKey* key = service_->CreateRsaKey(kSslDefaultKeyBits);
  ASSERT_NE(key, nullptr);
  SslCertificate* made = service_->CreateCertificate();
  ASSERT_EQ(made->SelfSign(key, "localhost", 1), 0);
  uint8_t buffer[4096];
  int32_t used = 0;
  ASSERT_EQ(made->Write(buffer, sizeof buffer, &used), 0);
  // The file takes just the used bytes; the rest of the buffer is not part of the text.
  sandbox_.WriteFile("C/Data/cert.pem", std::string(reinterpret_cast<char*>(buffer), size_t(used)));
  ASSERT_EQ(key->WritePrivate(buffer, sizeof buffer, &used), 0);
  sandbox_.WriteFile("C/Data/key.pem", std::string(reinterpret_cast<char*>(buffer), size_t(used)));
  sandbox_.WriteFile("C/Data/junk.pem", "not a certificate");

  EXPECT_TRUE(service_->FileExists("C:\\Data\\cert.pem"));
  SslCertificate* certificate = service_->ServerCertificate();
  SslRsaKey* read = service_->ServerPrivateKey();
  ASSERT_NE(certificate, nullptr);
  ASSERT_NE(read, nullptr);
  // 256 bytes are 2048 bits: the key kept its size on the way through the file.
  EXPECT_EQ(read->Bytes(), 256);
  SslCertificate* junk = service_->CreateCertificate();
  EXPECT_NE(junk->ReadFile((sandbox_.Root() + "/C/Data/junk.pem").c_str()), 0);

  // The certificate and key that the service read from files are the caller's to destroy, like the
  // created ones.
  for (SslCertificate* c : {made, certificate, junk}) service_->DestroyCertificate(c);
  service_->DestroyRsaKey(key);
  service_->DestroyRsaKey(read);
}

TEST_F(SslTest, RsaOutputSize) {
  struct Case {
    // The sizes fit (data / (key - 11) + 1) * (key + 11). For 490 bytes that is 490 / 245 + 1 = 3
    // blocks of 267, or 801, so an exact multiple still takes one block more. A key of 11 would
    // divide by zero and answers 0, as does a negative length.
    int32_t key, data, size;
  } cases[] = {
      {256, 0, 267}, {256, 244, 267}, {256, 245, 534}, {256, 490, 801}, {11, 5, 0}, {256, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(service_->RsaOutputSize(c.key, c.data), c.size) << c.key << " " << c.data;
  }
}

}  // namespace
