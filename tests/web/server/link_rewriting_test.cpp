/*
 * Feeds single HTML tags through RewritePageLinks and compares the whole result. Each link is
 * resolved against the folder of the page it stands on, gets a prefix for its kind of target and,
 * depending on the target and on useCookies, the session marker.
 */
#include "web/server/link_rewriting.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/web/http/http_test_util.h"

namespace {

// pagePath becomes a Pascal string, so it can have at most 255 characters.
std::string Rewrite(const std::string& page, const char* pagePath, uint8_t useCookies) {
  Str255 folderText;
  folderText[0] = uint8_t(std::strlen(pagePath));
  std::memcpy(folderText + 1, pagePath, folderText[0]);
  // The literal is split because 7 is a hex digit and would otherwise be read as part of the \x
  // escape.
  const unsigned char marker[] = "\x04" "77.3";
  Handle h = HandleOf(page);
  const std::string result = Take(RewritePageLinks(h, folderText, marker, useCookies));
  MemDisposeHandle(h);
  return result;
}

TEST(LinkRewriting, LinksNameTheFileFromTheWebFolderWithTheMarker) {
  struct Case {
    std::string link;
    const char* pagePath;
    uint8_t useCookies;
    std::string expected;
  } cases[] = {
      {"<IMG SRC=\"pic.gif\">", "sub/here.html", 0, "<IMG SRC=\"/QZBin/sub/pic.gif\">"},
      {"<a href=\"page.html#part\">", "here.html", 0, "<a href=\"/QZfile/page.html/%23%2377.3#part\">"},
      {"<a href=\"page.html\">", "here.html", 1, "<a href=\"/QZfile/page.html\">"},
      {"<FRAME SRC=\"../top.htm\">", "sub/here.html", 0, "<FRAME SRC=\"/QZframe/top.htm/%23%2377.3\">"},
      {"<a href=\"mailto:a@b.c\">", "here.html", 0, "<a href=\"mailto:a@b.c\">"},
      {"<a href=\"http://x.y/z\">", "here.html", 0, "<a href=\"http://x.y/z\">"},
      {"<form action=\"/QZMETHOD/run\">", "here.html", 1, "<form action=\"/QZMETHOD/run/%23%2377.3\">"},
      {"<a href=\"/img/a b.gif\">", "sub/here.html", 0, "<a href=\"/QZBin/img/a%20b.gif\">"},
      {"<a href=\"../../../etc/passwd\">", "sub/here.html", 0, "<a href=\"/QZBin/etc/passwd\">"},
      {"<a title=\"x\" href=\"\">", "sub/here.html", 0, "<a title=\"x\" href=\"/QZfile/sub/here.html/%23%2377.3\">"},
  };
  // "../../../etc/passwd" on a page in sub climbs no higher than the web folder and becomes
  // /QZBin/etc/passwd. In the marker, %23%23 is an escaped "##".
  for (const Case& c : cases) EXPECT_EQ(Rewrite(c.link, c.pagePath, c.useCookies), c.expected) << c.link;
}

// A /cgi-bin link gets the marker only when the link before it got one: p.html does, p.gif does
// not.
TEST(LinkRewriting, CgiLinksFollowTheLinkBeforeThem) {
  EXPECT_EQ(Rewrite("<a href=\"p.html\"><a href=\"/cgi-bin/x\">", "here.html", 0),
            "<a href=\"/QZfile/p.html/%23%2377.3\"><a href=\"/cgi-bin/x/%23%2377.3\">");
  EXPECT_EQ(Rewrite("<a href=\"p.gif\"><a href=\"/cgi-bin/x\">", "here.html", 0),
            "<a href=\"/QZBin/p.gif\"><a href=\"/cgi-bin/x\">");
}

}  // namespace
