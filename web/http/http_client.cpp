#include "web/http/http_client.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/memory/mem_wrappers.h"
#include "network/network.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "web/http/http_body_parts.h"
#include "web/http/http_date.h"
#include "web/soap/soap_values.h"

bool SoapUseProxy = true;
Str255 SoapProxyAddress = {};
int32_t SoapProxyPort = 80;
std::vector<std::string> ProxyBypassList;
int32_t OpenOutgoingConnections = 0;

namespace {

std::string LowerText(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

const char* Environment(const char* lower, const char* upper) {
  const char* value = std::getenv(lower);
  return value && *value ? value : std::getenv(upper);
}

bool IsLoopbackName(const std::string& host) { return host == "localhost" || host == "127.0.0.1"; }

}  // namespace

int16_t ReadProxySettings(std::string* port, std::string* host, std::vector<std::string>* bypass) {
  if (!port || !host) return 2;
  const char* proxy = Environment("http_proxy", "HTTP_PROXY");
  if (!proxy || !*proxy) return 1;
  std::string text = Trimmed(proxy);
  if (LowerText(text.substr(0, 7)) == "http://") text = text.substr(7);
  // Credentials and a path are not part of the address.
  const size_t at = text.rfind('@');
  if (at != std::string::npos) text = text.substr(at + 1);
  const size_t slash = text.find('/');
  if (slash != std::string::npos) text = text.substr(0, slash);
  if (text.empty()) return 1;
  const size_t colon = text.find(':');
  *host = colon == std::string::npos ? text : text.substr(0, colon);
  *port = colon == std::string::npos ? "80" : text.substr(colon + 1);
  if (bypass) {
    bypass->clear();
    const char* list = Environment("no_proxy", "NO_PROXY");
    std::string rest = list ? list : "";
    while (!rest.empty()) {
      const size_t cut = rest.find_first_of(",;");
      std::string piece = Trimmed(rest.substr(0, cut));
      rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
      if (piece.empty()) continue;
      // "example.com" covers the host and its subdomains, ".example.com"
      // the subdomains.
      if (piece[0] == '.') {
        bypass->push_back("*" + piece);
      } else {
        bypass->push_back(piece);
        if (piece != "*") bypass->push_back("*." + piece);
      }
    }
  }
  return host->empty() ? 1 : 0;
}

void LoadProxySettings() {
  SoapUseProxy = true;
  std::string port, host;
  std::vector<std::string> bypass;
  if (ReadProxySettings(&port, &host, &bypass) != 0 || host.empty()) return;
  const size_t n = host.size() < 255 ? host.size() : 255;
  SoapProxyAddress[0] = uint8_t(n);
  std::memcpy(SoapProxyAddress + 1, host.data(), n);
  SoapProxyPort = 80;
  if (!port.empty()) {
    int32_t value = 0;
    for (char c : port)
      if (c >= '0' && c <= '9' && value < 1000000) value = value * 10 + (c - '0');
    SoapProxyPort = value;
  }
  ProxyBypassList = bypass;
}

bool WildcardMatch(const char* text, const char* pattern) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*text) {
    if (*pattern == '*') {
      star = ++pattern;
      resume = text;
    } else if (*pattern == '?' || *pattern == *text) {
      ++pattern;
      ++text;
    } else if (star) {
      pattern = star;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool HostBypassesProxy(const char* host, std::vector<std::string>* patterns) {
  if (!host || !patterns) return false;
  for (std::string& pattern : *patterns) {
    pattern = LowerText(pattern);
    if (WildcardMatch(host, pattern.c_str())) return true;
  }
  return false;
}

Handle FindHeaderValue(const char* name, Handle block) {
  if (!name || !block) return nullptr;
  const int32_t size = HandleByteSize(block);
  const char* bytes = *block;
  const int32_t n = int32_t(std::strlen(name));
  for (int32_t at = 0; at + n <= size; ++at) {
    if (at > 0 && bytes[at - 1] != '\r' && bytes[at - 1] != '\n') continue;
    bool same = true;
    for (int32_t i = 0; i < n && same; ++i)
      same = std::tolower(static_cast<unsigned char>(bytes[at + i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (!same) continue;
    int32_t from = at + n;
    while (from < size && bytes[from] != ':' && bytes[from] != '\r') ++from;
    if (from >= size || bytes[from] != ':') continue;
    ++from;
    if (from < size && bytes[from] == ' ') ++from;
    int32_t end = from;
    while (end < size && bytes[end] != '\r') ++end;
    Handle value = MemNewHandleQuiet(end - from);
    if (value && end > from) std::memcpy(*value, bytes + from, size_t(end - from));
    return value;
  }
  return nullptr;
}

int64_t ParseHex(const char* text, int32_t length) {
  int32_t at = 0;
  while (at < length && text[at] == ' ') ++at;
  if (at + 1 < length && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
  int64_t value = 0;
  for (; at < length; ++at) {
    const char c = text[at];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    value = value * 16 + digit;
    // Anything this large is refused by the caller anyway.
    if (value > (int64_t(1) << 40)) return value;
  }
  return value;
}

HttpRequest::HttpRequest(const char* url, bool, const char* contentType, bool withDate, bool keepAlive,
                         bool withHost) {
  MemStreamOpen(&headerLines, 0, 0);
  MemStreamOpen(&replyHead, 0, 0);
  ParseUrl(url ? url : "");
  MemStreamWriteCString(&headerLines, "User-Agent: QZ built-in SOAP Client\r\n");
  if (withDate) {
    Str255 date;
    FormatHttpDate(date, kHttpDateNow, 0);
    MemStreamWriteCString(&headerLines, "Date: ");
    MemStreamWrite(&headerLines, date + 1, date[0]);
    MemStreamWriteCString(&headerLines, "\r\n");
  }
  // A header is dropped only without memory, which the send then meets.
  if (contentType) (void)AddHeader("Content-Type", contentType);
  // A server on a port other than the scheme's own needs it in Host (a
  // virtual host or a proxy routes by it).
  if (withHost) {
    const bool ownPort = port == (secure ? 443 : 80);
    (void)AddHeader("Host", (ownPort ? host : host + ":" + std::to_string(port)).c_str());
  }
  MemStreamWriteCString(&headerLines, keepAlive ? "Connection: Keep-Alive\r\n" : "Connection: Close\r\n");
  ChooseProxy();
}

HttpRequest::~HttpRequest() {
  MemStreamDispose(&headerLines);
  MemStreamDispose(&replyHead);
  std::free(replyBody);
}

void HttpRequest::ParseUrl(const char* url) {
  std::string rest = url;
  const std::string lower = LowerText(rest);
  size_t at = lower.find("http://");
  if (at != std::string::npos) {
    rest = rest.substr(at + 7);
  } else if ((at = lower.find("https://")) != std::string::npos) {
    secure = 1;
    port = 443;
    rest = rest.substr(at + 8);
  }
  const size_t slash = rest.find('/');
  std::string hostPart = slash == std::string::npos ? rest : rest.substr(0, slash);
  hasPath = slash != std::string::npos;
  path = hasPath ? rest.substr(slash + 1) : std::string();
  const size_t atSign = hostPart.find('@');
  if (atSign != std::string::npos) {
    const std::string credentials = hostPart.substr(0, atSign);
    const size_t colon = credentials.find(':');
    // A failure marks the request failed, which its send answers.
    if (colon != std::string::npos)
      (void)SetAuthorization(credentials.substr(0, colon).c_str(), credentials.substr(colon + 1).c_str());
    hostPart = hostPart.substr(atSign + 1);
  }
  const size_t colon = hostPart.find(':');
  if (colon != std::string::npos) {
    port = std::atoi(hostPart.c_str() + colon + 1);
    hostPart = hostPart.substr(0, colon);
  }
  host = hostPart;
}

void HttpRequest::ChooseProxy() {
  proxyHost.clear();
  proxyPort = 80;
  if (IsLoopbackName(host) || !SoapUseProxy || SoapProxyAddress[0] == 0) return;
  if (HostBypassesProxy(host.c_str(), &ProxyBypassList)) return;
  proxyHost.assign(reinterpret_cast<const char*>(SoapProxyAddress + 1), SoapProxyAddress[0]);
  proxyPort = uint16_t(SoapProxyPort);
}

bool HttpRequest::UsesProxy() const { return !proxyHost.empty() && !IsLoopbackName(host); }

OSErr HttpRequest::AddHeader(const char* name, const char* value) {
  // A value that would end the line early never reaches the wire.
  for (const char* p = value; p && *p; ++p)
    if (*p == '\r' || *p == '\n') return -50;
  MemStreamWriteCString(&headerLines, name);
  MemStreamWriteCString(&headerLines, ": ");
  if (value) MemStreamWriteCString(&headerLines, value);
  return MemStreamWriteCString(&headerLines, "\r\n");
}

OSErr HttpRequest::SetAuthorization(const char* user, const char* password) {
  std::string pair;
  if (user) pair = std::string(user) + ":";
  if (password) pair += password;
  Handle encoded = EncodeBase64Handle(pair.data(), int32_t(pair.size()));
  if (!encoded) {
    failed = true;
    return -108;
  }
  std::string text(*encoded, size_t(HandleByteSize(encoded)));
  MemDisposeHandle(encoded);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return AddHeader("Authorization", ("Basic " + text).c_str());
}

OSErr HttpRequest::WriteRequestText(bool post) {
  if (!bodyParts) return -50;
  HttpBodyPart* first = bodyParts->FirstPart();
  if (!first || first->kind != 1 || MemStreamLength(&first->stream) != 0) return -50;
  const int32_t bodyLength = bodyParts->TotalLength();
  MemStream* s = &first->stream;
  MemStreamWriteCString(s, post ? "POST " : "GET ");
  if (UsesProxy()) {
    char prefix[300];
    std::snprintf(prefix, sizeof prefix, "http://%s:%d", host.c_str(), int(port));
    MemStreamWriteCString(s, prefix);
  }
  MemStreamWriteCString(s, "/");
  if (hasPath) MemStreamWriteCString(s, path.c_str());
  MemStreamWriteCString(s, " HTTP/1.1\r\n");
  if (headerLines.firstError != 0) return headerLines.firstError;
  if (MemStreamLength(&headerLines) > 0) MemStreamWrite(s, *headerLines.handle, MemStreamLength(&headerLines));
  if (post && bodyLength > 0) {
    char line[64];
    std::snprintf(line, sizeof line, "Content-Length: %d\r\n\r\n", int(bodyLength));
    MemStreamWriteCString(s, line);
  } else {
    MemStreamWriteCString(s, "\r\n");
  }
  return s->firstError;
}

int32_t HttpRequest::GetStatusCode() const {
  const int32_t size = MemStreamLength(&replyHead);
  if (size == 0 || !replyHead.handle) return 0;
  const char* bytes = *replyHead.handle;
  const void* space = std::memchr(bytes, ' ', size_t(size));
  if (!space) return 0;
  const int32_t at = int32_t(static_cast<const char*>(space) - bytes) + 1;
  if (size - at < 3) return 0;
  int32_t code = 0;
  for (int32_t i = at; i < at + 3; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return 0;
    code = code * 10 + (bytes[i] - '0');
  }
  return code;
}

void HttpRequest::GetStatusLine(StringPtr out) const {
  out[0] = 0;
  const int32_t size = MemStreamLength(&replyHead);
  if (size == 0 || !replyHead.handle) return;
  const char* bytes = *replyHead.handle;
  int32_t n = 0;
  while (n < size && n < 254 && bytes[n] != '\r') ++n;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, bytes, size_t(n));
}

bool HttpRequest::GetReplyHeader(const char* name, char** value) const {
  *value = nullptr;
  if (!replyHead.handle) return true;
  Handle block = MemNewHandleQuiet(MemStreamLength(&replyHead));
  if (!block) return false;
  std::memcpy(*block, *replyHead.handle, size_t(MemStreamLength(&replyHead)));
  Handle found = FindHeaderValue(name, block);
  MemDisposeHandle(block);
  if (!found) return true;
  const int32_t n = HandleByteSize(found);
  *value = new (std::nothrow) char[size_t(n) + 1];
  if (*value) {
    std::memcpy(*value, *found, size_t(n));
    (*value)[n] = 0;
  }
  MemDisposeHandle(found);
  return *value != nullptr;
}

void HttpRequest::SetBody(char* body, int32_t length) {
  std::free(replyBody);
  replyBody = body;
  replyBodyLength = body ? length : 0;
}

int16_t HttpRequest::ReadLine(int32_t connection, int16_t index, char* buffer, int32_t* length) {
  int32_t n = 0;
  const int16_t status = NcAltRead(connection, buffer, &n, index);
  *length = n < 0 ? 0 : (n > kHttpLineBuffer - 1 ? kHttpLineBuffer - 1 : n);
  return status;
}

int16_t HttpRequest::Exchange() {
  const int16_t index = FindNetComponent(kProtocolTcpIp);
  if (index == 0) return 1;
  if (failed || headerLines.firstError != 0) return headerLines.firstError != 0 ? headerLines.firstError : OSErr(-108);
  char name[300];
  if (UsesProxy()) std::snprintf(name, sizeof name, "%s,%d", proxyHost.c_str(), int(proxyPort));
  else std::snprintf(name, sizeof name, "%s,%d", host.c_str(), int(port));
  Str255 address;
  const size_t n = std::strlen(name) < 255 ? std::strlen(name) : 255;
  address[0] = uint8_t(n);
  std::memcpy(address + 1, name, n);
  intptr_t record = 0;
  int16_t error = NcFindAddress(address, &record, index);
  if (error != 0) return error;
  ++OpenOutgoingConnections;
  int32_t connection = 0;
  intptr_t link = 0;
  error = NcAltConnect(record, &connection, &link, index, secure == 1);
  if (error == 0) {
    int32_t step = 16;
    if (bodyParts) {
      for (HttpBodyPart* part = bodyParts->FirstPart(); part && error == 0; part = HttpBodyParts::NextPart(part)) {
        const void* bytes;
        int32_t size;
        HttpBodyParts::PartData(part, &bytes, &size);
        if (size > 0) error = NcAltWrite(connection, bytes, size, index);
        Progress(0, step);
        if (step < 25) ++step;
      }
    }
    Progress(3, 101);
    if (error == 0) error = ReadReply(connection, index);
    NcAltClose(connection, index);
  }
  NcForgetAddress(record, index);
  --OpenOutgoingConnections;
  return error;
}

int16_t HttpRequest::ReadReply(int32_t connection, int16_t index) {
  char* buffer = static_cast<char*>(std::malloc(kHttpLineBuffer));
  if (!buffer) return 0;
  struct FreeBuffer {
    char* p;
    ~FreeBuffer() { std::free(p); }
  } freeBuffer{buffer};
  SetBody(nullptr, 0);
  int32_t step = 26;
  // The head, and again after an interim "100 Continue".
  for (;;) {
    replyHead.length = 0;
    for (;;) {
      int32_t length = 0;
      const int16_t status = ReadLine(connection, index, buffer, &length);
      if (status != 0) return status;
      if (length == 0) return -1;  // the peer closed inside the head
      if (MemStreamLength(&replyHead) + length > kHttpReplyHeadMax) return kHttpReplyTooLarge;
      MemStreamWrite(&replyHead, buffer, length);
      Progress(1, step);
      if (step < 40) ++step;
      if (length == 2 && buffer[0] == '\r' && buffer[1] == '\n') break;
    }
    if (replyHead.firstError != 0) return replyHead.firstError;
    if (GetStatusCode() != 100) break;
  }
  const std::string head(*replyHead.handle, size_t(MemStreamLength(&replyHead)));
  const std::string lower = LowerText(head);
  const bool chunked = lower.find("transfer-encoding: chunked") != std::string::npos;
  int64_t announced = -1;
  if (!chunked) {
    const size_t at = lower.find("content-length:");
    if (at != std::string::npos) {
      announced = 0;
      const size_t end = head.find('\r', at);
      const std::string value = head.substr(at + 15, (end == std::string::npos ? head.size() : end) - at - 15);
      for (size_t i = 0; i < value.size() && i < 80; ++i) {
        if (value[i] >= '0' && value[i] <= '9') announced = announced * 10 + (value[i] - '0');
        if (announced > kHttpReplyBodyMax) return kHttpReplyTooLarge;
      }
    }
  }
  std::string body;
  if (chunked) {
    for (;;) {
      int32_t length = 0;
      if (ReadLine(connection, index, buffer, &length) != 0 || length == 0) break;
      if (length == 2 && buffer[0] == '\r' && buffer[1] == '\n') {
        if (ReadLine(connection, index, buffer, &length) != 0 || length == 0) break;
      }
      const int64_t size = ParseHex(buffer, length);
      if (size == 0) break;
      if (size > kHttpReplyBodyMax || int64_t(body.size()) + size > kHttpReplyBodyMax) return kHttpReplyTooLarge;
      const size_t before = body.size();
      body.resize(before + size_t(size));
      int32_t got = int32_t(size);
      const int16_t status = NcAltRead(connection, &body[before], &got, index);
      body.resize(before + size_t(got < 0 ? 0 : got));
      if (status != 0) break;
    }
  } else if (announced < 0) {
    // Until the peer closes. Byte by byte: a last line without its end
    // still arrives whole.
    for (;;) {
      int32_t got = 1;
      char byte = 0;
      if (NcAltRead(connection, &byte, &got, index) != 0 || got <= 0) break;
      if (int64_t(body.size()) + 1 > kHttpReplyBodyMax) return kHttpReplyTooLarge;
      body.push_back(byte);
    }
  } else if (announced > 0) {
    body.resize(size_t(announced));
    int32_t got = int32_t(announced);
    const int16_t status = NcAltRead(connection, &body[0], &got, index);
    if (status != 0) return status;
    body.resize(size_t(got < 0 ? 0 : got));
  }
  if (!body.empty() || (announced != 0 && chunked)) {
    char* copy = static_cast<char*>(std::malloc(body.size() + 1));
    if (copy) {
      std::memcpy(copy, body.data(), body.size());
      copy[body.size()] = 0;
      SetBody(copy, int32_t(body.size()));
    }
  }
  return 0;
}
