// Resource sources: the text form of resources that the resource compiler
// turns into resource files (the language is described in README.md).
//
// Parsing never throws and never stops at the first problem silently: the
// first error is reported as "file:line: message" and nothing is produced.
#pragma once

#include <string>
#include <vector>

#include "platform/rsrc/resource_format.h"

// Another resource's data to be placed into this one's (a "copy" item),
// filled in once every source is read.
struct ResourceCopy {
  size_t at;           // offset in the data
  uint32_t type;
  int16_t id;
  int64_t from = 0;    // the first byte copied
  int64_t count = -1;  // bytes copied; -1 to the end
  std::string origin;  // "file:line" of the item
};

struct CompiledResource {
  ResourceMapEntry entry;     // type, id, attributes and name
  std::vector<uint8_t> data;  // bytes as stored in the file
  std::string origin;         // "file:line" of its "resource" line
  std::vector<ResourceCopy> copies;
};

// Reads one source text. `fileName` names it in errors and is the base of
// relative "file" paths. Binary files it includes are added to `included`.
// Answers false with `error` set on the first error.
bool CompileResourceSource(const std::string& fileName, const std::string& text,
                           std::vector<CompiledResource>* out, std::vector<std::string>* included,
                           std::string* error);

// Checks that no (type, id) appears twice across everything compiled.
bool CheckResourceIdsUnique(const std::vector<CompiledResource>& all, std::string* error);

// Fills in every "copy" item from the resources compiled. The copied one
// must be given in one of the sources, hold no copy itself and hold the
// bytes asked for.
bool ResolveResourceCopies(std::vector<CompiledResource>* all, std::string* error);
