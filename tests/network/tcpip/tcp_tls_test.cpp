// A framed link over TLS: the listener is the SSL library's socket when the
// SSL service reports SSL switched on.
#include <gtest/gtest.h>

#include <filesystem>

#include "network/ssl/ssl_service.h"
#include "network/tcpip/raw_connections.h"
#include "platform/testkit/sandbox.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

class TcpTlsTest : public SandboxTest {
 protected:
  void SetUp() override {
    SetSocketLayerAnyAddress(LoopbackAddress());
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
    ASSERT_EQ(certificate_->Write(buffer, sizeof buffer, &used), 0);
    sandbox_.WriteFile("C/Data/cert.pem", std::string(reinterpret_cast<char*>(buffer), size_t(used)));
    ASSERT_EQ(key_->WritePrivate(buffer, sizeof buffer, &used), 0);
    sandbox_.WriteFile("C/Data/key.pem", std::string(reinterpret_cast<char*>(buffer), size_t(used)));
    SetSslPaths("C:\\Data");
    SetSslEnabled(true);
    server_ = InitContext();
    // The host hands the service object over with the publication.
    Call(server_, c_SetOption, [](NetComponentBlock& b) {
      b.optionCode = kOptionPort;
      b.optionValue = 0;
    });
    ASSERT_EQ(Call(server_, c_Publish, [&](NetComponentBlock& b) {
                b.name = reinterpret_cast<StringPtr>(const_cast<char*>("\x04Safe"));
                b.activity = intptr_t(ssl_);
              }).result,
              0);
    port_ = TcpListenerPort(server_);
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    Call(server_, c_DeInit);
    tcpShared.sslService = nullptr;
    if (ssl_) {
      ssl_->DestroyCertificate(certificate_);
      ssl_->DestroyRsaKey(key_);
    }
    SetSslEnabled(false);
    UnloadSslLibrary();
    ClearSslPaths();
    SetSocketLayerAnyAddress(0);
  }
  // Reads exactly `count` bytes over TLS, pumping the server meanwhile.
  Bytes TlsReceive(SslSocket* client, size_t count) {
    Bytes got;
    PumpUntil([&] { PumpServer(); }, [&] {
      uint8_t piece[512];
      int32_t n = client->Receive(piece, int32_t(std::min(sizeof piece, count - got.size())));
      if (n > 0) got.insert(got.end(), piece, piece + n);
      return got.size() >= count;
    });
    return got;
  }
  void TlsSend(SslSocket* client, const Bytes& bytes) {
    size_t sent = 0;
    PumpUntil([&] { PumpServer(); }, [&] {
      int32_t n = client->Send(bytes.data() + sent, int32_t(bytes.size() - sent));
      if (n > 0) sent += size_t(n);
      return sent == bytes.size();
    });
    ASSERT_EQ(sent, bytes.size());
  }
  void PumpServer() {
    NetComponentBlock b = Poll(server_);
    if (b.connection) accepted_ = b.connection;
    Idle(server_);
  }

  SslServiceObject* ssl_ = nullptr;
  SslRsaKey* key_ = nullptr;
  SslCertificate* certificate_ = nullptr;
  int32_t server_ = 0;
  uint16_t port_ = 0;
  int32_t accepted_ = 0;
};

TEST_F(TcpTlsTest, TheLinkIsTlsEndToEnd) {
  SslSocket* client = ssl_->CreateSslSocket();
  ASSERT_EQ(client->Initialize(), 0);
  ASSERT_EQ(client->CreateSocket(), 0);
  ASSERT_EQ(client->TrustCertificate(certificate_), 0);
  ASSERT_EQ(client->SetNonBlocking(1), 0);
  const int32_t started = client->Connect(port_, LoopbackAddress());
  ASSERT_TRUE(started == 0 || client->LastError() == kSslWouldBlock);

  Bytes id = TlsReceive(client, 72);
  ASSERT_EQ(id.size(), 72u);
  EXPECT_EQ(LoadBE32(&id[0]), 72u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&id[9]), id[8]), "Safe");
  TlsSend(client, Frame(kFrameOpen, 1, 0));
  ASSERT_TRUE(PumpUntil([&] { PumpServer(); }, [&] { return accepted_ != 0; }));
  Bytes answer = {0xFF, 0xFF};
  NetComponentBlock w = {};
  w.selector = c_Write;
  w.context = server_;
  w.connection = accepted_;
  w.buffer = answer.data();
  w.length = 2;
  TcpComponentEntry(&w);
  EXPECT_EQ(TlsReceive(client, 14), Frame(kFrameData, 1, 2, {0xFF, 0xFF}));
  EXPECT_TRUE(PumpUntil([&] { PumpServer(); }, [&] { return w.result <= 0; }));
  EXPECT_EQ(w.result, 0);
  ssl_->DestroySslSocket(client);

  // A client without TLS never sees the record in clear.
  RawClient plain(port_);
  plain.Send(Frame(kFrameOpen, 1, 0));
  for (int i = 0; i < 50; ++i) {
    PumpServer();
    plain.Take();
  }
  EXPECT_TRUE(plain.received.size() < 4 || LoadBE32(plain.received.data()) != 72u);
}

TEST_F(TcpTlsTest, SecureWebListenerServesARawConnectionOverTls) {
  SetSecureWebListener(true);
  TcpContextOf(server_)->secureRawPort = 0;  // the system picks a free one
  Call(server_, c_SetOption, [](NetComponentBlock& b) { b.optionCode = kOptionWebPort; });
  NetComponentBlock published = Call(server_, c_AltPublish, [&](NetComponentBlock& b) { b.activity = intptr_t(ssl_); });
  EXPECT_EQ(published.result, 0);
  EXPECT_EQ(published.secondResult, 0);
  SslSocket* client = ssl_->CreateSslSocket();
  ASSERT_EQ(client->Initialize(), 0);
  ASSERT_EQ(client->CreateSocket(), 0);
  ASSERT_EQ(client->TrustCertificate(certificate_), 0);
  ASSERT_EQ(client->SetNonBlocking(1), 0);
  client->Connect(TcpContextOf(server_)->secureRawListener->LocalPort(), LoopbackAddress());
  int32_t raw = 0;
  ASSERT_TRUE(PumpUntil([&] { raw = Call(server_, c_AltListen).connection; }, [&] { return raw != 0; }));
  EXPECT_EQ(Call(server_, c_AltOpen, [&](NetComponentBlock& b) { b.connection = raw; }).optionValue, 1);

  uint8_t line[kRawLineLimit];
  NetComponentBlock read = {};
  read.selector = c_AltRead;
  read.context = server_;
  read.connection = raw;
  read.buffer = line;
  TcpComponentEntry(&read);
  TlsSend(client, {'G', 'E', 'T', '\r', '\n', 'x'});
  // The secure list is pumped by the component's idle call.
  ASSERT_TRUE(PumpUntil([&] { PumpServer(); }, [&] { return read.result <= 0; }));
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), size_t(read.length)), "GET\r\n");
  ssl_->DestroySslSocket(client);
  SetSecureWebListener(false);
}

}  // namespace
