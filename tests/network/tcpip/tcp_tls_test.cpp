// A framed link over TLS: the listener is the SSL library's socket when the
// SSL service reports SSL switched on.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "network/ssl/ssl_service.h"
#include "network/tcpip/raw_connections.h"
#include "platform/testkit/sandbox.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// Publishes a context with SSL switched on, using a key and a self-signed certificate made afresh
// for each test. Client and server share the test's thread, so a client call cannot wait for the
// server: the helpers alternate between pumping the server and trying the client again. The SSL
// switches, paths and service pointer are global state, which TearDown puts back for the next
// test.
class TcpTlsTest : public SandboxTest {
 protected:
  void SetUp() override {
    SetSocketLayerAnyAddress(LoopbackAddress());
    std::filesystem::create_directories(sandbox_.Path("C/Ext"));
    // The library has to lie in the sandbox before LoadSslLibrary runs, because the extensions
    // folder set below is a path on the sandbox's drive C.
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
    // The buffer serves for the certificate and then for the key, so the first text is saved
    // before the second overwrites it; used gives the length of each.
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
    // The context goes first, while the service, certificate and key it was published with still
    // exist. The shared service pointer is cleared before the library is unloaded, or it would
    // outlast the object it points to.
    Call(server_, c_DeInit);
    tcpShared.sslService = nullptr;
    // A failed assertion early in SetUp still leads here, with ssl_ null.
    if (ssl_) {
      ssl_->DestroyCertificate(certificate_);
      ssl_->DestroyRsaKey(key_);
    }
    SetSslEnabled(false);
    SetSecureWebListener(true);  // the default, which some cases switch off
    UnloadSslLibrary();
    ClearSslPaths();
    SetSocketLayerAnyAddress(0);
  }
  // Reads exactly `count` bytes over TLS, pumping the server meanwhile.
  Bytes TlsReceive(SslSocket* client, size_t count) {
    Bytes got;
    PumpUntil([&] { PumpServer(); }, [&] {
      uint8_t piece[512];
      // Asks for no more than is missing, so later bytes stay for the next call: with 60 of 72
      // received it asks for 12. An answer of zero or less counts as nothing yet.
      int32_t n = client->Receive(piece, int32_t(std::min(sizeof piece, count - got.size())));
      if (n > 0) got.insert(got.end(), piece, piece + n);
      return got.size() >= count;
    });
    return got;
  }
  void TlsSend(SslSocket* client, const Bytes& bytes) {
    size_t sent = 0;
    PumpUntil([&] { PumpServer(); }, [&] {
      // A send may take only part of the bytes or none, so each round offers the rest from where
      // the last one stopped.
      int32_t n = client->Send(bytes.data() + sent, int32_t(bytes.size() - sent));
      if (n > 0) sent += size_t(n);
      return sent == bytes.size();
    });
    ASSERT_EQ(sent, bytes.size());
  }
  void PumpServer() {
    NetComponentBlock b = Poll(server_);
    // A later poll may report 0, which must not wipe out the connection found earlier.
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
  // A non-blocking connect may still be under way here; the handshake goes on during the receive
  // below, which pumps the server too.
  ASSERT_TRUE(started == 0 || client->LastError() == kSslWouldBlock);

  Bytes id = TlsReceive(client, 72);
  ASSERT_EQ(id.size(), 72u);
  // The greeting opens with its own length. The published name follows at offset 8 as a length
  // byte and its text, here 4 and "Safe".
  EXPECT_EQ(LoadBE32(&id[0]), 72u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&id[9]), id[8]), "Safe");
  TlsSend(client, Frame(kFrameOpen, 1, 0));
  ASSERT_TRUE(PumpUntil([&] { PumpServer(); }, [&] { return accepted_ != 0; }));
  Bytes answer = {0xFF, 0xFF};
  // The write may finish after the call returns. The block and its buffer therefore have to stay
  // alive until result drops to 0 or below, which the pumping further down waits for.
  NetComponentBlock w = {};
  w.selector = c_Write;
  w.context = server_;
  w.connection = accepted_;
  w.buffer = answer.data();
  w.length = 2;
  TcpComponentEntry(&w);
  // A header of 12 bytes plus 2 of data makes 14, and the header's value field carries the data
  // length, 2.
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
  // Fewer than four bytes pass at once, which also keeps LoadBE32 from reading past the end.
  EXPECT_TRUE(plain.received.size() < 4 || LoadBE32(plain.received.data()) != 72u);
}

TEST_F(TcpTlsTest, SecureWebListenerServesARawConnectionOverTls) {
  SetSecureWebListener(true);
  TcpContextOf(server_)->secureRawPort = 0;  // the system picks a free one
  // Call starts from a zeroed block, so the port value passed is 0.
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
  // The listen call alone brings up the connection, before the client has sent any data of its
  // own.
  ASSERT_TRUE(PumpUntil([&] { raw = Call(server_, c_AltListen).connection; }, [&] { return raw != 0; }));
  EXPECT_EQ(Call(server_, c_AltOpen, [&](NetComponentBlock& b) { b.connection = raw; }).optionValue, 1);

  uint8_t line[kRawLineLimit];
  NetComponentBlock read = {};
  read.selector = c_AltRead;
  read.context = server_;
  read.connection = raw;
  read.buffer = line;
  // The read is posted before there is anything to read, so block and line buffer must outlive the
  // pumping below.
  TcpComponentEntry(&read);
  // The read ends with the line end: five bytes come back, and the x behind them is not part of
  // the answer.
  TlsSend(client, {'G', 'E', 'T', '\r', '\n', 'x'});
  // The secure list is pumped by the component's idle call.
  ASSERT_TRUE(PumpUntil([&] { PumpServer(); }, [&] { return read.result <= 0; }));
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), size_t(read.length)), "GET\r\n");
  ssl_->DestroySslSocket(client);
  SetSecureWebListener(false);
}

// Runs a peer program to its end while the server is pumped; answers what it
// printed (standard output and error).
std::string RunPeerWhilePumping(const std::string& command, const std::function<void()>& pump) {
  std::atomic<bool> done{false};
  std::string output;
  // Reading from the peer blocks, so it has a thread of its own while this one pumps. Only done is
  // looked at by both at the same time; output is read after the join and needs no lock.
  std::thread peer([&] {
    // The braces make the redirection cover the whole command, not just its last part.
    FILE* p = popen(("{ " + command + "; } 2>&1").c_str(), "r");
    if (p) {
      char piece[512];
      size_t n = 0;
      while ((n = fread(piece, 1, sizeof piece, p)) > 0) output.append(piece, n);
      pclose(p);
    }
    done = true;
  });
  // Pumps for at least ten seconds if need be (20000 waits of 0.5 ms). The join after it waits for
  // the peer without pumping.
  for (int32_t i = 0; i < 20000 && !done; ++i) {
    pump();
    usleep(500);
  }
  peer.join();
  return output;
}

// Peers that are not ours complete a TLS 1.3 handshake on both listeners and
// read what the server says first: the greeting record on the client/server
// port, the bytes written on the web port.
TEST_F(TcpTlsTest, OpensslAndPythonPeersHandshakeOnBothListeners) {
  SetSecureWebListener(true);
  Call(server_, c_SetOption, [](NetComponentBlock& b) {
    b.optionCode = kOptionSecureWebPort;
    b.optionValue = 0;  // the system picks a free one
  });
  Call(server_, c_SetOption, [](NetComponentBlock& b) { b.optionCode = kOptionWebPort; });
  ASSERT_EQ(Call(server_, c_AltPublish, [&](NetComponentBlock& b) { b.activity = intptr_t(ssl_); }).secondResult, 0);
  const uint16_t webPort = TcpContextOf(server_)->secureRawListener->LocalPort();
  int32_t raw = 0;
  Bytes hello = {'h', 'e', 'l', 'l', 'o', '\n'};
  NetComponentBlock write = {};
  // Serves both ports at once. While raw is 0 it looks for a web connection and posts the hello on
  // it; write and hello live outside the lambda because the write may end in a later round.
  auto pumpBoth = [&] {
    PumpServer();
    if (raw == 0) {
      raw = Call(server_, c_AltListen).connection;
      if (raw != 0) {
        write = {};
        write.selector = c_AltWrite;
        write.context = server_;
        write.connection = raw;
        write.buffer = hello.data();
        write.length = int32_t(hello.size());
        TcpComponentEntry(&write);
      }
    }
  };
  struct Peer {
    const char* what;
    std::string command;
  };
  const std::string python =
      "python3 -c \"import socket,ssl,sys\n"
      "c=ssl.create_default_context(); c.check_hostname=False; c.verify_mode=ssl.CERT_NONE\n"
      "s=c.wrap_socket(socket.create_connection(('127.0.0.1',int(sys.argv[1])),timeout=5))\n"
      "d=b''\n"
      "while len(d)<6: d+=s.recv(100)\n"
      "print(s.version(), d[:6].hex())\" ";
  // The client's input stays open until the server's first six bytes have
  // arrived (at most 15 s): s_client ends at the end of its input, which
  // would otherwise come before them.
  const auto openssl = [](uint16_t port) -> std::string {
    // The server's bytes go into a temporary file whose size the input loop watches. od and tr
    // then print them as unbroken hex, the same form python gives.
    return "f=$(mktemp); { for i in $(seq 300); do [ $(wc -c < $f) -ge 6 ] && break; sleep 0.05; done; } | "
           "timeout 15 openssl s_client -brief -connect 127.0.0.1:" + std::to_string(port) +
           " > $f; od -An -tx1 $f | tr -d ' \\n'; rm -f $f";
  };
  for (uint16_t port : {port_, webPort}) {
    raw = 0;
    // The greeting's length 72 is 00 00 00 48 in hex, followed by two zero bytes; the web port's
    // six bytes are the hello text.
    const std::string expected = port == port_ ? "000000480000" : "68656c6c6f0a";  // 72, 2 / "hello\n"
    const Peer peers[] = {
        {"python", python + std::to_string(port)},
        {"openssl", openssl(port)},
    };
    for (const Peer& peer : peers) {
      // Back to 0 so that pumpBoth takes a new web connection for this peer and writes to it.
      raw = 0;
      const std::string out = RunPeerWhilePumping(peer.command, pumpBoth);
      if (std::string(peer.what) == "python") {
        EXPECT_NE(out.find("TLSv1.3 " + expected), std::string::npos) << peer.what << " " << port << ": " << out;
      } else {
        // s_client reports the version apart from the data, so two searches are needed where
        // python's single line takes one.
        EXPECT_NE(out.find("Protocol version: TLSv1.3"), std::string::npos) << peer.what << " " << port << ": " << out;
        EXPECT_NE(out.find(expected), std::string::npos) << peer.what << " " << port << ": " << out;
      }
      if (raw != 0) Call(server_, c_AltClose, [&](NetComponentBlock& b) { b.connection = raw; });
    }
  }
  SetSecureWebListener(false);
}

// TLS 1.2 is spoken only with forward-secret AEAD suites: a peer that
// offers nothing else but an old CBC suite, with or without ECDHE, is refused.
TEST_F(TcpTlsTest, Tls12TakesOnlyForwardSecretAeadSuites) {
  // The refused suites each lack something: AES128-SHA has neither ECDHE nor an AEAD cipher,
  // AES256-GCM-SHA384 has no ECDHE, and ECDHE-RSA-AES128-SHA has no AEAD cipher.
  const struct {
    const char* suite;
    bool accepted;
  } cases[] = {
      {"ECDHE-RSA-AES128-GCM-SHA256", true},
      {"ECDHE-RSA-CHACHA20-POLY1305", true},
      {"AES128-SHA", false},
      {"AES256-GCM-SHA384", false},
      {"ECDHE-RSA-AES128-SHA", false},
  };
  for (const auto& k : cases) {
    const std::string command = std::string("echo | timeout 15 openssl s_client -brief -tls1_2 -cipher ") + k.suite +
                                " -connect 127.0.0.1:" + std::to_string(port_);
    const std::string out = RunPeerWhilePumping(command, [&] { PumpServer(); });
    // s_client names the protocol once the handshake is done, so a missing line counts as a
    // refusal.
    const bool handshook = out.find("Protocol version: TLSv1.2") != std::string::npos;
    EXPECT_EQ(handshook, k.accepted) << k.suite << ": " << out;
    if (k.accepted) {
      EXPECT_NE(out.find(std::string("Ciphersuite: ") + k.suite), std::string::npos) << out;
    }
  }
}

}  // namespace
