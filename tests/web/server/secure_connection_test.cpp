// A request that came through the secure web listener knows it: the language
// and the pages of its session see a secure connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "network/component/net_wrappers.h"
#include "network/ssl/ssl_service.h"
#include "network/tcpip/tcp_component.h"
#include "tests/web/pages/dynamic_pages_fixture.h"

namespace {

const std::vector<TestMethod> kSecureMethods = {
    {"Secure", {"If (WEB CONNECTION SECURE)", "SEND WEB HTML(\"secure\")", "Else", "SEND WEB HTML(\"plain\")", "End if"}},
};

// Adds a secure listener's needs to the dynamic pages fixture: the SSL library, an RSA key and a
// certificate signed with that same key, both written to the data folder that SetSslPaths names.
class SecureConnectionTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    // The library must lie in the sandbox folder behind C:\Ext before LoadSslLibrary looks for it
    // there.
    std::filesystem::create_directories(sandbox_.Path("C/Ext"));
    std::filesystem::copy_file(QZ_QZSLI_PATH, sandbox_.Path("C/Ext/QZSLI.so"));
    SslSetExtensionsFolder("C:\\Ext");
    ASSERT_TRUE(LoadSslLibrary());
    ssl_ = SslService();
    key_ = ssl_->CreateRsaKey(kSslDefaultKeyBits);
    certificate_ = ssl_->CreateCertificate();
    ASSERT_EQ(certificate_->SelfSign(key_, "localhost", 1), 0);
    uint8_t buffer[8192];
    int32_t used = 0;
    // The buffer serves the certificate first and the key afterwards; used tells how much of it
    // belongs to the latest one.
    ASSERT_EQ(certificate_->Write(buffer, sizeof buffer, &used), 0);
    sandbox_.WriteFile("C/Data/cert.pem", std::string(reinterpret_cast<char*>(buffer), size_t(used)));
    ASSERT_EQ(key_->WritePrivate(buffer, sizeof buffer, &used), 0);
    sandbox_.WriteFile("C/Data/key.pem", std::string(reinterpret_cast<char*>(buffer), size_t(used)));
    SetSslPaths("C:\\Data");
    SetSslEnabled(true);
    securePort_ = FreeLoopbackPort();
    UseMethods(kSecureMethods);
  }
  void TearDown() override {
    DynamicPagesTest::TearDown();
    // Cleared before the library is unloaded, so the TCP component keeps no pointer to a service
    // that is gone.
    tcpShared.sslService = nullptr;
    // Still null when SetUp stopped early, for example because the library did not load; TearDown
    // runs even then.
    if (ssl_) {
      ssl_->DestroyCertificate(certificate_);
      ssl_->DestroyRsaKey(key_);
    }
    SetSslEnabled(false);
    UnloadSslLibrary();
    ClearSslPaths();
  }

  SslServiceObject* ssl_ = nullptr;
  SslRsaKey* key_ = nullptr;
  SslCertificate* certificate_ = nullptr;
  uint16_t securePort_ = 0;
};

TEST_F(SecureConnectionTest, TheLanguageSeesWhichListenerTheRequestCameThrough) {
  ASSERT_EQ(NcSetSecureWebPort(securePort_), 0);
  Start();
  const CurlReply plain = Curl("/QZACTION/Secure");
  EXPECT_NE(plain.body.find("plain"), std::string::npos) << plain.head << plain.body;
  // A port other than 0 takes the place of the plain web port. The -k option is needed because
  // curl cannot verify a self-signed certificate.
  curlScheme_ = "https";
  curlPort_ = securePort_;
  const CurlReply secure = Curl("/QZACTION/Secure", {"-k"});
  EXPECT_NE(secure.body.find("secure"), std::string::npos) << secure.head << secure.body;
}

}  // namespace
