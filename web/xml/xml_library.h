// The XML library (Xerces-C) is started once for the program and stopped at
// its end. While it is not started (or a test marks it as not loaded), every
// call that needs it answers its failure instead of touching the library.
#pragma once

#include <string>

#include <xercesc/util/XercesDefs.hpp>

// Starts the library; false when it cannot be started. Calls nest: each
// successful start needs one stop.
bool StartXmlLibrary();
void StopXmlLibrary();
// True between a successful start and its stop, unless marked not loaded.
bool XmlLibraryLoaded();
// Makes XmlLibraryLoaded answer false (the library stays as it is), so the
// "not loaded" answers can be reached.
void MarkXmlLibraryNotLoaded(bool notLoaded);

// UTF-16 from the library to the Mac character set ('?' for what it cannot
// hold); a null text gives "".
std::string XmlToMacText(const XMLCh* text, XMLSize_t length);
std::string XmlToMacText(const XMLCh* text);
