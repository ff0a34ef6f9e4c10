#include "web/server/link_rewriting.h"

#include <cstring>
#include <string>

#include "foundation/memory/mem_stream.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "web/http/url_decode.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/web_path.h"
#include "web/server/web_settings.h"

namespace {

const char* const kLinkAttributes[] = {"HREF", "SRC", "BACKGROUND", "ACTION", "CODEBASE"};
const char* const kUnchangedPrefixes[] = {"mailto:", "javascript:", "ftp:", "news:", "gopher:", "telnet:",
                                          "nntp:", "wais:", "prospero:", "/QZImg/QZVar", "/QZImg/QZField"};
const char* const kMarkedPrefixes[] = {"/QZMETHOD", "/QZresync", "/QZACTION"};

bool LinkBeginsWith(const std::string& url, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (url.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = url[i];
    char b = prefix[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (b >= 'a' && b <= 'z') b = char(b - 32);
    if (a != b) return false;
  }
  return true;
}

bool TokenIs(ConstStringPtr token, const char* word) {
  const size_t n = std::strlen(word);
  return token[0] == n && std::memcmp(token + 1, word, n) == 0;
}

Handle HandleOfText(const std::string& text) {
  Handle h = MemNewHandleQuiet(int32_t(text.size()));
  if (h && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

std::string TextOfHandle(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

// The new text of one link; `marked` tells whether it got the marker.
std::string RewriteLink(const std::string& link, bool frame, ConstStringPtr pagePath, ConstStringPtr marker,
                        uint8_t useCookies, bool lastMarked, bool* marked, bool* counts) {
  // An empty link stands for the page itself.
  std::string url = link;
  if (url.empty()) url.append("/").append(reinterpret_cast<const char*>(pagePath + 1), pagePath[0]);
  Str255 pageFolder;
  const std::string pageText(reinterpret_cast<const char*>(pagePath + 1), pagePath[0]);
  const size_t cut = pageText.rfind('/');
  pageFolder[0] = uint8_t(cut == std::string::npos ? 0 : cut);
  std::memcpy(pageFolder + 1, pageText.data(), pageFolder[0]);
  *marked = false;
  *counts = true;
  if (url.find("//") != std::string::npos) return url;
  for (const char* prefix : kUnchangedPrefixes) {
    if (LinkBeginsWith(url, prefix)) return url;
  }
  const size_t hash = url.find('#');
  const std::string path = url.substr(0, hash);
  const std::string anchor = hash == std::string::npos ? std::string() : url.substr(hash);
  const std::string markerText = "/%23%23" + std::string(reinterpret_cast<const char*>(marker + 1), marker[0]);
  bool special = false;
  for (const char* prefix : kMarkedPrefixes) special = special || LinkBeginsWith(path, prefix);
  if (special) {
    *marked = true;
    return path + markerText + anchor;
  }
  if (path.find("cgi-bin/") != std::string::npos || LinkBeginsWith(path, "/QZCGI")) {
    *counts = false;
    *marked = lastMarked;
    return path + (lastMarked ? markerText : std::string()) + anchor;
  }
  Handle name = HandleOfText(path);
  const bool page = name && (GetMimeType(name, nullptr) & kMimeTaggedPage) != 0;
  Handle decoded = UrlDecode(name);
  MemDisposeHandle(name);
  Str255 raw;
  const std::string decodedText = TextOfHandle(decoded);
  MemDisposeHandle(decoded);
  raw[0] = uint8_t(decodedText.size() > 255 ? 255 : decodedText.size());
  std::memcpy(raw + 1, decodedText.data(), raw[0]);
  Str255 fromRoot;
  WebPathToLink(raw, pageFolder, fromRoot);
  Handle linkHandle = PStrToHandle(fromRoot);
  Handle encoded = UrlEncodeHandle(linkHandle);
  MemDisposeHandle(linkHandle);
  std::string result = page ? (frame ? "/QZframe/" : "/QZfile/") : "/QZBin/";
  result += TextOfHandle(encoded);
  MemDisposeHandle(encoded);
  if (page && !useCookies) {
    result += markerText;
    *marked = true;
  }
  return result + anchor;
}

}  // namespace

void WebPathToLink(ConstStringPtr path, ConstStringPtr pageFolder, StringPtr link) {
  std::string whole(reinterpret_cast<const char*>(path + 1), path[0]);
  if (whole.empty() || whole[0] != '/') {
    const std::string folder(reinterpret_cast<const char*>(pageFolder + 1), pageFolder[0]);
    whole = folder + "/" + whole;
  }
  Str255 name;
  if (NormalizeWebPath(whole.data(), int32_t(whole.size()), name) != 0) name[0] = 0;
  std::memcpy(link, name, size_t(name[0]) + 1);
}

Handle RewritePageLinks(Handle page, ConstStringPtr pagePath, ConstStringPtr marker, uint8_t useCookies) {
  if (!page) return nullptr;
  const int32_t size = HandleByteSize(page);
  MemStream out;
  MemStreamOpen(&out, 0, 0);
  int32_t copied = 0;
  int32_t position = 0;
  bool frame = false;
  bool expectTag = false;
  bool lastMarked = false;
  Str255 token;
  while (position < size) {
    NextHtmlToken(page, token, &position);
    if (token[0] == 0) break;
    if (TokenIs(token, "<")) {
      expectTag = true;
      frame = false;
      continue;
    }
    if (expectTag) {
      if (TokenIs(token, "/")) continue;
      frame = TokenIs(token, "FRAME");
      expectTag = false;
    }
    bool attribute = false;
    for (const char* word : kLinkAttributes) attribute = attribute || TokenIs(token, word);
    if (!attribute) continue;
    int32_t probe = position;
    NextHtmlToken(page, token, &probe);
    if (!TokenIs(token, "=")) continue;
    NextHtmlToken(page, token, &probe);
    if (!TokenIs(token, "\"")) continue;
    const int32_t start = probe;
    const int32_t end = FindByte('"', page, start);
    if (end < 0 || end - start > 255) continue;
    const std::string url(*page + start, size_t(end - start));
    bool marked = false;
    bool counts = true;
    const std::string rewritten =
        RewriteLink(url, frame, pagePath, marker, useCookies, lastMarked, &marked, &counts);
    if (counts) lastMarked = marked;
    MemStreamWrite(&out, *page + copied, start - copied);
    MemStreamWrite(&out, rewritten.data(), int32_t(rewritten.size()));
    copied = end;
    position = end + 1;
  }
  MemStreamWrite(&out, *page + copied, size - copied);
  if (out.firstError) {
    MemStreamDispose(&out);
    return nullptr;
  }
  return MemStreamTrim(&out);
}
