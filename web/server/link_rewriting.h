// Relative links of a page served to a session are rewritten so that the
// next request names the file from the web folder and carries the session
// marker: "/QZBin/" for files, "/QZfile/" for pages, "/QZframe/" for pages
// in a FRAME tag; method, resync and action URLs keep their path and get the
// marker; absolute URLs ("//", mailto:, javascript: and the like) stay.
//
// Contract: answers a new handle (null when memory fails); the page is only
// read. URLs are at most 255 bytes; a longer one is left as it is.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// pagePath: the page's path from the web root ("a/b/page.html"), which an
// empty link stands for; marker: the session text ("number.page");
// useCookies: pages get no marker.
Handle RewritePageLinks(Handle page, ConstStringPtr pagePath, ConstStringPtr marker, uint8_t useCookies);
// A link's path from the web root: a path beginning with "/" without it,
// else the page's folder joined to it, with "." and ".." resolved lexically
// (never above the root). Empty when the path leaves nothing.
void WebPathToLink(ConstStringPtr path, ConstStringPtr pageFolder, StringPtr link);
