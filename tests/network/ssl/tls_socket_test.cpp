/*
 * Runs TLS sockets against each other in one thread, over a socket pair or the loopback address,
 * through handshake, transfer, close, refusal and misuse. The connected ends do not block, so the
 * tests give them turns: one helper drives both handshakes, another reads while letting the peer
 * go on. A would-block error therefore means "try again", and the loops are bounded by counts or
 * by the bytes expected. Digests from the same service are checked at the end.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "ssl_fixture.h"

namespace {

// A server key and its self-signed certificate, made once per test.
class TlsSocketTest : public SslTest {
 protected:
  // The base SetUp goes first because it loads the library and sets service_, which makes the key
  // and certificate.
  void SetUp() override {
    SslTest::SetUp();
    key_ = service_->CreateRsaKey(kSslDefaultKeyBits);
    certificate_ = service_->CreateCertificate();
    ASSERT_NE(key_, nullptr);
    ASSERT_EQ(certificate_->SelfSign(key_, "localhost", 1), 0);
  }
  // Sockets go before the certificate and key they were attached with, and the library is unloaded
  // last because the destroying calls run through its service.
  void TearDown() override {
    for (SslSocket* s : sockets_) service_->DestroySslSocket(s);
    service_->DestroyCertificate(certificate_);
    service_->DestroyRsaKey(key_);
    SslTest::TearDown();
  }
  // The fixture owns the socket returned here. A test may close it but must not destroy it, or
  // TearDown would do so a second time.
  SslSocket* NewSocket() {
    SslSocket* s = service_->CreateSslSocket();
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s->Initialize(), 0);
    sockets_.push_back(s);
    return s;
  }
  // Drives both ends until neither is pending; answers both results.
  static std::pair<int32_t, int32_t> Shake(SslSocket* a, SslSocket* b) {
    int32_t ra = 1, rb = 1;
    // A result of 1 means that the end still waits for its peer. An end that has finished or
    // failed is not called again, so its first final result is kept; a pair still stuck after 1000
    // rounds answers 1.
    for (int i = 0; i < 1000 && (ra == 1 || rb == 1); ++i) {
      if (ra == 1) ra = a->Handshake();
      if (rb == 1) rb = b->Handshake();
    }
    return {ra, rb};
  }
  // Reads until length bytes came or the peer failed.
  static std::string ReadAll(SslSocket* s, SslSocket* peer, size_t length) {
    std::string got;
    char buffer[512];
    // The end of the stream or an error other than would-block stops the reading early, so the
    // text may be shorter than asked.
    for (int i = 0; i < 10000 && got.size() < length; ++i) {
      const int32_t n = s->Receive(buffer, sizeof buffer);
      if (n > 0) got.append(buffer, size_t(n));
      else if (n == 0 || s->LastError() != kSslWouldBlock) break;
      if (peer) peer->Handshake();
    }
    return got;
  }
  // Hands the sockets back through pointers because the ASSERT macros need a function returning
  // void. The client checks the server against the trusted certificate if there is one, otherwise
  // by host name.
  void Pair(SslSocket** server, SslSocket** client, SslCertificate* trusted, const char* host = nullptr) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
    *server = NewSocket();
    *client = NewSocket();
    ASSERT_EQ((*server)->AttachServer(fds[0], certificate_, key_), 0);
    if (trusted) {
      ASSERT_EQ((*client)->TrustCertificate(trusted), 0);
    }
    ASSERT_EQ((*client)->AttachClient(fds[1], host), 0);
  }

  SslRsaKey* key_ = nullptr;
  SslCertificate* certificate_ = nullptr;
  std::vector<SslSocket*> sockets_;
};

TEST_F(TlsSocketTest, HandshakeThenBytesBothWaysThenClose) {
  SslSocket *server, *client;
  Pair(&server, &client, certificate_);
  EXPECT_EQ(Shake(server, client), std::make_pair(0, 0));

  EXPECT_EQ(client->Send("hello", 5), 5);
  EXPECT_EQ(ReadAll(server, nullptr, 5), "hello");
  const std::string big(100000, 'z');
  size_t sent = 0;
  std::string got;
  char buffer[4096];
  // Sending and receiving take turns because 100000 bytes may not fit in the socket's buffers:
  // sending them all first could stall with nobody reading. Send may take a part, so the next one
  // starts at the first byte not yet taken.
  while (got.size() < big.size()) {
    if (sent < big.size()) {
      const int32_t n = server->Send(big.data() + sent, int32_t(big.size() - sent));
      if (n > 0) {
        sent += size_t(n);
      } else {
        ASSERT_EQ(server->LastError(), kSslWouldBlock);
      }
    }
    const int32_t n = client->Receive(buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, size_t(n));
    } else {
      ASSERT_EQ(client->LastError(), kSslWouldBlock);
    }
  }
  EXPECT_EQ(got, big);

  client->Close();
  EXPECT_EQ(client->UnderlyingSocket(), -1);
  int32_t n = -1;
  // The close may not have arrived yet, and Receive then answers -1; 0 ends the loop.
  for (int i = 0; i < 100 && n < 0; ++i) n = server->Receive(buffer, sizeof buffer);
  EXPECT_EQ(n, 0) << "the peer's close reads as the end";
  // By default, writing to a closed peer raises SIGPIPE, which would end the test program here.
  EXPECT_EQ(server->Send("x", 1), -1) << "no signal, only an error";
}

TEST_F(TlsSocketTest, ClientRefusesAServerItDoesNotTrust) {
  SslRsaKey* otherKey = service_->CreateRsaKey(1024);
  SslCertificate* other = service_->CreateCertificate();
  ASSERT_EQ(other->SelfSign(otherKey, "localhost", 1), 0);
  SslSocket *server, *client;
  // The server shows certificate_ while the client trusts another one made out to the same name,
  // so a matching name does not help.
  Pair(&server, &client, other);
  const auto result = Shake(server, client);
  EXPECT_EQ(result.second, -1);
  EXPECT_EQ(client->LastError(), kSslFailed);
  char b[8];
  EXPECT_EQ(client->Receive(b, 8), -1);
  service_->DestroyCertificate(other);
  service_->DestroyRsaKey(otherKey);

  SslSocket *server2, *client2;
  Pair(&server2, &client2, nullptr, "localhost");
  EXPECT_EQ(Shake(server2, client2).second, -1) << "a self-signed server is not in the system's authorities";

  // Neither a pinned certificate nor a name nor an IPv4 peer: nothing to check.
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  SslSocket* unchecked = NewSocket();
  EXPECT_EQ(unchecked->AttachClient(fds[1], nullptr), -1);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(TlsSocketTest, ListenAcceptAndConnectOverLoopback) {
  SslSocket* listener = NewSocket();
  ASSERT_EQ(listener->CreateSocket(), 0);
  ASSERT_EQ(listener->SetNonBlocking(1), 0);
  const uint32_t loopback = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  ASSERT_EQ(listener->Bind(0, loopback), 0);
  ASSERT_EQ(listener->Listen(certificate_, key_, 5), 0);
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  ASSERT_EQ(::getsockname(listener->UnderlyingSocket(), reinterpret_cast<sockaddr*>(&bound), &size), 0);
  EXPECT_EQ(listener->Accept(), nullptr);
  EXPECT_EQ(listener->LastError(), kSslWouldBlock);

  SslSocket* client = NewSocket();
  ASSERT_EQ(client->CreateSocket(), 0);
  ASSERT_EQ(client->SetNonBlocking(1), 0);
  ASSERT_EQ(client->SetOption(kSslOptionFramedLink), 0);
  ASSERT_EQ(client->TrustCertificate(certificate_), 0);
  // The port goes in host order, the address in network order. Would-block is no failure here: the
  // connection is still being made.
  const int32_t connect = client->Connect(ntohs(bound.sin_port), loopback);
  EXPECT_TRUE(connect == 0 || client->LastError() == kSslWouldBlock);

  SslSocket* accepted = nullptr;
  for (int i = 0; i < 1000 && !accepted; ++i) accepted = listener->Accept();
  ASSERT_NE(accepted, nullptr);
  // The listener made this socket, not NewSocket, so it is listed by hand for TearDown to destroy.
  sockets_.push_back(accepted);
  int32_t sent = -1;
  // Send answers a negative number until the handshake is through, and the accepted end needs its
  // own turns for that. The loop stops at the first success, so "ping" goes out once.
  for (int i = 0; i < 1000 && sent < 0; ++i) {
    sent = client->Send("ping", 4);
    accepted->Handshake();
  }
  EXPECT_EQ(sent, 4);
  EXPECT_EQ(ReadAll(accepted, client, 4), "ping");
}

TEST_F(TlsSocketTest, MisuseAnswersErrors) {
  SslSocket* s = NewSocket();
  char b[4];
  EXPECT_EQ(s->Receive(b, 4), -1);
  EXPECT_EQ(s->Send("x", 1), -1);
  EXPECT_EQ(s->Bind(0, 0), -1) << "no socket yet";
  EXPECT_EQ(s->Accept(), nullptr) << "not listening";
  EXPECT_EQ(s->AttachServer(-1, certificate_, key_), -1);
  SslRsaKey* publicOnly = service_->CreateRsaKey(0);
  EXPECT_EQ(publicOnly->Bytes(), 0);
  // Descriptor 0 is a valid number, unlike the -1 above, so this refusal is about the key.
  EXPECT_EQ(s->AttachServer(0, certificate_, publicOnly), -1) << "a key without its private part";
  service_->DestroyRsaKey(publicOnly);
}

TEST_F(TlsSocketTest, DigestsOfKnownTexts) {
  SslDigest* digest = service_->CreateDigest();
  ASSERT_NE(digest, nullptr);
  uint8_t out[kSslDigestMaxBytes];
  int32_t length = 0;
  EXPECT_EQ(digest->Add("abc", 3), -1) << "not started";
  ASSERT_EQ(digest->Start(kSslDigestSha256), 0);
  // Adding "ab" and then "c" must give the digest of "abc", whatever the pieces.
  ASSERT_EQ(digest->Add("ab", 2), 0);
  ASSERT_EQ(digest->Add("c", 1), 0);
  ASSERT_EQ(digest->Finish(out, &length), 0);
  ASSERT_EQ(length, 32);
  EXPECT_EQ(out[0], 0xBA);
  EXPECT_EQ(out[31], 0xAD);
  // A finished object can be started again with another algorithm. Finishing with nothing added is
  // allowed and still gives the full 64 bytes.
  ASSERT_EQ(digest->Start(kSslDigestSha512), 0);
  ASSERT_EQ(digest->Finish(out, &length), 0);
  EXPECT_EQ(length, 64);
  EXPECT_EQ(digest->Start(7), -1);
  service_->DestroyDigest(digest);
}

}  // namespace
