// TLS sockets. Every socket is a TCP descriptor with one OpenSSL session
// (none while listening). The handshake is driven by Handshake, Receive and
// Send alike, so a non-blocking caller only sees "not yet" until it is done.
// Records go through our own BIO, which sends with MSG_NOSIGNAL: a peer that
// went away must give an error, never a SIGPIPE that ends the server.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>

#include <openssl/err.h>

#include "network/ssl/qzsli/qzsli_objects.h"

namespace qzsli {

namespace {

int BioWrite(BIO* bio, const char* data, int length) {
  BIO_clear_retry_flags(bio);
  const ssize_t n = ::send(int(BIO_get_fd(bio, nullptr)), data, size_t(length), MSG_NOSIGNAL);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
  return int(n);
}

int BioRead(BIO* bio, char* data, int length) {
  BIO_clear_retry_flags(bio);
  const ssize_t n = ::recv(int(BIO_get_fd(bio, nullptr)), data, size_t(length), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
  return int(n);
}

int BioPuts(BIO* bio, const char* text) { return BioWrite(bio, text, int(std::strlen(text))); }

BIO_METHOD* socketMethod = nullptr;

// The method of BIO_s_socket, with our read and write; the descriptor stays
// ours. Made on first use, freed by ReleaseSocketMethod.
BIO_METHOD* SocketMethod() {
  if (socketMethod) return socketMethod;
  BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                               "qzsli socket");
  if (!m) return nullptr;
  const BIO_METHOD* base = BIO_s_socket();
  BIO_meth_set_write(m, BioWrite);
  BIO_meth_set_read(m, BioRead);
  BIO_meth_set_puts(m, BioPuts);
  BIO_meth_set_ctrl(m, BIO_meth_get_ctrl(base));
  BIO_meth_set_create(m, BIO_meth_get_create(base));
  BIO_meth_set_destroy(m, BIO_meth_get_destroy(base));
  socketMethod = m;
  return m;
}

// The IPv4 address of a connected socket's peer, 0 for any other kind.
uint32_t PeerAddress(int descriptor) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET) {
    return 0;
  }
  return peer.sin_addr.s_addr;
}

sockaddr_in AddressOf(uint16_t port, uint32_t address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

}  // namespace

void ReleaseSocketMethod() {
  BIO_meth_free(socketMethod);
  socketMethod = nullptr;
}

TlsSocket::~TlsSocket() {
  Close();
  X509_free(trusted_);
  SSL_CTX_free(context_);
}

int32_t TlsSocket::Fail(int32_t error) {
  lastError_ = error;
  return -1;
}

int32_t TlsSocket::Initialize() {
  lastError_ = 0;
  return 0;
}

int32_t TlsSocket::CreateSocket() {
  if (descriptor_ >= 0) return Fail(kSslFailed);
  descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return descriptor_ < 0 ? Fail(kSslFailed) : 0;
}

int32_t TlsSocket::Bind(uint16_t port, uint32_t address) {
  if (descriptor_ < 0) return Fail(kSslFailed);
  const int on = 1;
  ::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in a = AddressOf(port, address);
  return ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : Fail(kSslFailed);
}

namespace {

// TLS 1.2 only with forward-secret AEAD suites (ECDHE with AES-GCM or
// ChaCha20-Poly1305); security level 2 also refuses keys and curves below
// 112 bits. TLS 1.3's own suites are all of that kind and stay as they are.
constexpr char kTls12Suites[] = "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL";

bool LimitProtocols(SSL_CTX* made) {
  SSL_CTX_set_security_level(made, 2);
  return SSL_CTX_set_min_proto_version(made, TLS1_2_VERSION) == 1 &&
         SSL_CTX_set_cipher_list(made, kTls12Suites) == 1;
}

}  // namespace

int32_t TlsSocket::MakeServerContext(SslCertificate* certificate, SslRsaKey* key) {
  auto* cert = static_cast<Certificate*>(certificate);
  auto* rsa = static_cast<RsaKey*>(key);
  if (!cert || !cert->certificate || !rsa || !rsa->key || !rsa->hasPrivate) return Fail(kSslFailed);
  SSL_CTX* made = SSL_CTX_new(TLS_server_method());
  if (!made) return Fail(kSslFailed);
  const bool ok = LimitProtocols(made) && SSL_CTX_use_certificate(made, cert->certificate) == 1 &&
                  SSL_CTX_use_PrivateKey(made, rsa->key) == 1 && SSL_CTX_check_private_key(made) == 1;
  if (!ok) {
    SSL_CTX_free(made);
    return Fail(kSslFailed);
  }
  SSL_CTX_free(context_);
  context_ = made;
  return 0;
}

int32_t TlsSocket::MakeClientContext() {
  SSL_CTX* made = SSL_CTX_new(TLS_client_method());
  if (!made) return Fail(kSslFailed);
  bool ok = LimitProtocols(made);
  if (ok && trusted_) {
    // Only the certificate the caller trusts: a fresh store without the
    // system's authorities.
    X509_STORE* store = X509_STORE_new();
    ok = store && X509_STORE_add_cert(store, trusted_) == 1;
    if (ok) SSL_CTX_set_cert_store(made, store);
    else X509_STORE_free(store);
  } else if (ok) {
    ok = SSL_CTX_set_default_verify_paths(made) == 1;
  }
  if (!ok) {
    SSL_CTX_free(made);
    return Fail(kSslFailed);
  }
  SSL_CTX_set_verify(made, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_free(context_);
  context_ = made;
  return 0;
}

// A certificate from the system's authorities must also be the one of the
// peer we meant: by its host name, else by its IPv4 address. Without either
// only a pinned certificate can be checked.
bool TlsSocket::CheckPeerName(const char* hostName, uint32_t address) {
  if (trusted_) return true;
  if (hostName && *hostName) {
    return SSL_set_tlsext_host_name(session_, hostName) == 1 && SSL_set1_host(session_, hostName) == 1;
  }
  if (address == 0) return false;
  return X509_VERIFY_PARAM_set1_ip(SSL_get0_param(session_), reinterpret_cast<const unsigned char*>(&address),
                                   sizeof address) == 1;
}

int32_t TlsSocket::StartSession(bool server, const char* hostName, uint32_t address) {
  SSL_free(session_);
  session_ = SSL_new(context_);
  BIO_METHOD* method = SocketMethod();
  BIO* bio = session_ && method ? BIO_new(method) : nullptr;
  if (!bio) return Fail(kSslFailed);
  BIO_set_fd(bio, descriptor_, BIO_NOCLOSE);
  SSL_set_bio(session_, bio, bio);
  SSL_set_mode(session_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (server) {
    SSL_set_accept_state(session_);
  } else {
    if (!CheckPeerName(hostName, address)) return Fail(kSslFailed);
    SSL_set_connect_state(session_);
  }
  handshakeDone_ = false;
  return 0;
}

int32_t TlsSocket::Listen(SslCertificate* certificate, SslRsaKey* key, int32_t backlog) {
  if (descriptor_ < 0 || MakeServerContext(certificate, key) != 0) return Fail(kSslFailed);
  if (::listen(descriptor_, backlog) != 0) return Fail(kSslFailed);
  listening_ = true;
  return 0;
}

SslSocket* TlsSocket::Accept() {
  if (!listening_) {
    Fail(kSslFailed);
    return nullptr;
  }
  const int accepted = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (accepted < 0) {
    // One aborted connection or a passing shortage of descriptors or memory
    // is "nothing now": the listener must stay open for the next client.
    const bool passing = errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED ||
                         errno == EINTR || errno == EMFILE || errno == ENFILE ||
                         errno == ENOBUFS || errno == ENOMEM || errno == EPROTO;
    Fail(passing ? kSslWouldBlock : kSslFailed);
    return nullptr;
  }
  auto* made = new (std::nothrow) TlsSocket;
  if (!made) {
    ::close(accepted);
    Fail(kSslFailed);
    return nullptr;
  }
  made->descriptor_ = accepted;
  SSL_CTX_up_ref(context_);
  made->context_ = context_;
  if (made->StartSession(true, nullptr, 0) != 0) {
    // Only this connection is lost (it is closed); the listener goes on.
    delete made;
    Fail(kSslWouldBlock);
    return nullptr;
  }
  return made;
}

int32_t TlsSocket::Connect(uint16_t port, uint32_t address) {
  if (descriptor_ < 0 || MakeClientContext() != 0 || StartSession(false, nullptr, address) != 0) {
    return Fail(kSslFailed);
  }
  const sockaddr_in a = AddressOf(port, address);
  if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
  if (errno != EINPROGRESS) return Fail(kSslFailed);
  connecting_ = true;
  return Fail(kSslWouldBlock);
}

int32_t TlsSocket::Attach(int32_t descriptor, bool server, const char* hostName) {
  descriptor_ = descriptor;
  if (StartSession(server, hostName, server ? 0 : PeerAddress(descriptor)) == 0) return 0;
  // Refused: the descriptor stays the caller's.
  SSL_free(session_);
  session_ = nullptr;
  descriptor_ = -1;
  return -1;
}

int32_t TlsSocket::AttachServer(int32_t descriptor, SslCertificate* certificate, SslRsaKey* key) {
  if (descriptor < 0 || descriptor_ >= 0 || MakeServerContext(certificate, key) != 0) return Fail(kSslFailed);
  return Attach(descriptor, true, nullptr);
}

int32_t TlsSocket::AttachClient(int32_t descriptor, const char* hostName) {
  if (descriptor < 0 || descriptor_ >= 0 || MakeClientContext() != 0) return Fail(kSslFailed);
  return Attach(descriptor, false, hostName);
}

int32_t TlsSocket::TrustCertificate(SslCertificate* certificate) {
  auto* cert = static_cast<Certificate*>(certificate);
  if (!cert || !cert->certificate || session_) return Fail(kSslFailed);
  X509_up_ref(cert->certificate);
  X509_free(trusted_);
  trusted_ = cert->certificate;
  return 0;
}

int32_t TlsSocket::Answer(int result, size_t count) {
  if (result == 1) {
    lastError_ = 0;
    return int32_t(count);
  }
  switch (SSL_get_error(session_, result)) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
      return Fail(kSslWouldBlock);
    case SSL_ERROR_ZERO_RETURN:
      lastError_ = 0;
      return 0;
    default:
      return Fail(kSslFailed);
  }
}

int32_t TlsSocket::Handshake() {
  if (!session_) return Fail(kSslFailed);
  if (handshakeDone_) return 0;
  if (connecting_) {
    pollfd p{descriptor_, POLLOUT, 0};
    if (::poll(&p, 1, 0) == 0) {
      lastError_ = kSslWouldBlock;
      return 1;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      return Fail(kSslFailed);
    }
    connecting_ = false;
  }
  ERR_clear_error();
  const int result = SSL_do_handshake(session_);
  if (result == 1) {
    handshakeDone_ = true;
    lastError_ = 0;
    return 0;
  }
  return Answer(result, 0) == -1 && lastError_ == kSslWouldBlock ? 1 : Fail(kSslFailed);
}

int32_t TlsSocket::Receive(void* buffer, int32_t length) {
  if (!buffer || length <= 0) return Fail(kSslFailed);
  const int32_t state = Handshake();
  if (state != 0) return -1;
  size_t count = 0;
  ERR_clear_error();
  const int result = SSL_read_ex(session_, buffer, size_t(length), &count);
  return Answer(result, count);
}

int32_t TlsSocket::Send(const void* buffer, int32_t length) {
  if (!buffer || length <= 0) return Fail(kSslFailed);
  const int32_t state = Handshake();
  if (state != 0) return -1;
  size_t count = 0;
  ERR_clear_error();
  const int result = SSL_write_ex(session_, buffer, size_t(length), &count);
  const int32_t answer = Answer(result, count);
  // A session the peer closed carries nothing more: a failure, not "0 sent".
  return answer == 0 ? Fail(kSslFailed) : answer;
}

int32_t TlsSocket::SetOption(int32_t option) {
  if (option != kSslOptionFramedLink || descriptor_ < 0) return Fail(kSslFailed);
  // Framed links carry small requests and answers: no waiting to fill segments.
  const int on = 1;
  return ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 0 : Fail(kSslFailed);
}

int32_t TlsSocket::SetNonBlocking(int32_t on) {
  if (descriptor_ < 0) return Fail(kSslFailed);
  const int flags = ::fcntl(descriptor_, F_GETFL);
  if (flags < 0) return Fail(kSslFailed);
  const int wanted = on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
  return ::fcntl(descriptor_, F_SETFL, wanted) == 0 ? 0 : Fail(kSslFailed);
}

void TlsSocket::Close() {
  if (session_) {
    if (handshakeDone_) {
      ERR_clear_error();
      SSL_shutdown(session_);  // the notice only; never waits for the peer's
    }
    SSL_free(session_);
    session_ = nullptr;
  }
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  handshakeDone_ = false;
  listening_ = false;
  connecting_ = false;
  ERR_clear_error();
}

}  // namespace qzsli
