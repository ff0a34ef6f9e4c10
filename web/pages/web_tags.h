// QZ tags in HTML pages: values (QZVAR escaped, QZHTMLVAR as HTML), method
// results (QZSCRIPT, QZACTION), included pages (QZINCLUDE, one level deep),
// conditional parts (QZIF, QZELSE, QZENDIF) and repeated parts (QZLOOP,
// QZENDLOOP over a table's selection, an array or a method's answers); with
// WebVars off, "[expression]" references instead.
//
// Contract:
// - ExpandWebTags rewrites the page in place (the handle is resized) and
//   answers 0; a pass that replaced a tag is followed by another, at most 65.
// - Faults never stop a page: a faulty tag is replaced by a notice made of
//   the escaped tag and a message. A tag without its "-->" ends the pass
//   there: the rest of the page is copied as it stands.
// - Values shown by QZVAR, and method results, are HTML-escaped unless their
//   first byte is 1 (then that byte goes and the rest is HTML). Values that
//   arrive with requests never begin with that byte (web_methods.h).
// - Everything runs in the current process (a sessionless request).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct IncludeContext {
  uint8_t isInclude;  // the page is itself being inserted by QZINCLUDE
  int16_t volume;
  int32_t folder;
  Str255 name;  // the page's normalized path in the web folder; empty for a text
};

constexpr int32_t kTagPassLimit = 64;

int16_t ExpandWebTags(Handle page, const IncludeContext* context);
