// The language's XML DOM commands: a DOM parsed from a BLOB, a text or a
// file (719, 720), walked and read (721, 723 to 732) and closed (722).
//
// Contract:
// - An element reference is a text of 16 upper-case hexadecimal digits: a
//   document token (8) and an element token (8). Document tokens are handed
//   out once and never reused, so a reference of a closed document reads as
//   "not registered" (9926); an element token is a position in the
//   document's list of handed-out elements, so a forged one is refused
//   (9925), never followed as a pointer.
// - Each parse starts the XML library once more and each close stops it once;
//   a parse that keeps no document stops it again at once.
// - External entities and DTDs come only from local files: the library never
//   fetches a URL. A file name holding "/" is a URL and is fetched through
//   the program's own HTTP client (http and https only).
#pragma once

#include <cstdint>
#include <string>

// The commands' implementations, entered in the command table.
void RegisterXmlCommands();

// The reference text of a document token and an element token.
std::string ElementReferenceText(uint32_t entry, uint32_t element);
// Decodes the first 16 characters; false (both 0) when they are not hexadecimal.
bool DecodeElementReference(const char* text, int32_t length, uint32_t* entry, uint32_t* element);

// Open documents (tests check that closing forgets them).
int32_t OpenXmlDocumentCount();
