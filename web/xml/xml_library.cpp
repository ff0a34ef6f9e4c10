/*
 * Counts successful starts of the XML library so that stops stay paired with them, and converts
 * the library's UTF-16 text to the Mac character set.
 */
#include "web/xml/xml_library.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "platform/text/charsets.h"

namespace {
int xmlStarts = 0;
bool xmlMarkedNotLoaded = false;
}  // namespace

bool StartXmlLibrary() {
  try {
    xercesc::XMLPlatformUtils::Initialize();
  } catch (const xercesc::XMLException&) {
    return false;
  }
  ++xmlStarts;
  return true;
}

void StopXmlLibrary() {
  // A surplus stop is ignored, so Terminate never runs more often than Initialize succeeded.
  if (xmlStarts == 0) return;
  --xmlStarts;
  xercesc::XMLPlatformUtils::Terminate();
}

bool XmlLibraryLoaded() { return xmlStarts > 0 && !xmlMarkedNotLoaded; }

void MarkXmlLibraryNotLoaded(bool notLoaded) { xmlMarkedNotLoaded = notLoaded; }

std::string XmlToMacText(const XMLCh* text, XMLSize_t length) {
  std::string out;
  out.reserve(length);
  for (XMLSize_t i = 0; i < length; ++i) {
    const int32_t c = UnicodeToMac(char16_t(text[i]));
    // One byte comes out per UTF-16 unit, so five units give five bytes even when some become '?'.
    out.push_back(c < 0 ? '?' : char(c));
  }
  return out;
}

std::string XmlToMacText(const XMLCh* text) {
  return text ? XmlToMacText(text, xercesc::XMLString::stringLen(text)) : std::string();
}
