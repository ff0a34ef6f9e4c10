// Outgoing HTTP/1.1 requests (the SOAP client's): the URL parsed, the request
// line and header lines built, the proxy chosen, the body parts sent over the
// TCP/IP component (with SSL for https) and the reply read: status line,
// header block, and a body given by Content-Length, chunked coding or the end
// of the connection. A "100 Continue" head before the real one is skipped.
//
// Contract:
// - The proxy comes from the environment: `http_proxy` (or HTTP_PROXY) gives
//   the host and port, `no_proxy` (or NO_PROXY) the hosts that go direct.
//   "localhost" and "127.0.0.1" never use it.
// - The reply is bounded: its head to kHttpReplyHeadMax bytes, a body (by its
//   length, its chunks or what arrives before the close) to
//   kHttpReplyBodyMax bytes; past a bound the exchange answers
//   kHttpReplyTooLarge and keeps no body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/memory/mem_stream.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

class HttpBodyParts;

constexpr int32_t kHttpReplyHeadMax = 64 * 1024;
constexpr int32_t kHttpReplyBodyMax = 64 << 20;
constexpr int16_t kHttpReplyTooLarge = -50;
constexpr int32_t kHttpLineBuffer = 32769;

// Server-wide proxy settings.
extern bool SoapUseProxy;
extern Str255 SoapProxyAddress;
extern int32_t SoapProxyPort;
extern std::vector<std::string> ProxyBypassList;
// Outgoing connections open now.
extern int32_t OpenOutgoingConnections;

// 0 found, 1 no proxy. The port text is "80" when the setting names none.
int16_t ReadProxySettings(std::string* port, std::string* host, std::vector<std::string>* bypass);
// The start-up step: SoapUseProxy on, the address, port and bypass list read.
void LoadProxySettings();

// Whole text against whole pattern: "*" any run, "?" one character, others
// exactly (case-sensitive).
bool WildcardMatch(const char* text, const char* pattern);
// The patterns are lower-cased in place first; the host is not.
bool HostBypassesProxy(const char* host, std::vector<std::string>* patterns);

// The value of a header line of a header block (name case-insensitive, at a
// line start), as a new handle; null when absent.
Handle FindHeaderValue(const char* name, Handle block);
// Leading spaces, an optional "0x", then hexadecimal digits up to the first
// other character (a chunk extension after ";" is ignored).
int64_t ParseHex(const char* text, int32_t length);

using HttpProgressProc = void (*)(int32_t context, int32_t kind, int32_t step);

class HttpRequest : public VObject {
 public:
  HttpRequest(const char* url, bool encodePath, const char* contentType, bool withDate, bool keepAlive,
              bool withHost);
  ~HttpRequest() override;

  OSErr AddHeader(const char* name, const char* value);
  OSErr SetAuthorization(const char* user, const char* password);
  // Writes the request line and head into the first part (an empty stream
  // part made before the others); the body's length is measured first.
  OSErr WriteRequestText(bool post);
  virtual int16_t Exchange();

  int32_t GetStatusCode() const;
  void GetStatusLine(StringPtr out) const;
  // A new zero-terminated text (delete[]); null when absent. False when
  // memory ran out.
  bool GetReplyHeader(const char* name, char** value) const;
  void SetBody(char* body, int32_t length);
  bool UsesProxy() const;

  MemStream headerLines = {};
  int32_t secure = 0;
  HttpBodyParts* bodyParts = nullptr;
  char* replyBody = nullptr;
  int32_t replyBodyLength = 0;
  HttpProgressProc progress = nullptr;
  int32_t progressContext = 0;
  MemStream replyHead = {};
  std::string host;
  bool hasPath = false;
  std::string path;
  std::string proxyHost;
  uint16_t proxyPort = 80;
  int32_t port = 80;
  bool failed = false;

 private:
  void ParseUrl(const char* url);
  void ChooseProxy();
  int16_t ReadLine(int32_t connection, int16_t index, char* buffer, int32_t* length);
  int16_t ReadReply(int32_t connection, int16_t index);
  void Progress(int32_t kind, int32_t step) const {
    if (progress) progress(progressContext, kind, step);
  }
};
