#include "web/soap/xml_library.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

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
  if (xmlStarts == 0) return;
  --xmlStarts;
  xercesc::XMLPlatformUtils::Terminate();
}

bool XmlLibraryLoaded() { return xmlStarts > 0 && !xmlMarkedNotLoaded; }

void MarkXmlLibraryNotLoaded(bool notLoaded) { xmlMarkedNotLoaded = notLoaded; }
