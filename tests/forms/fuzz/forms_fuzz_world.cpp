/*
 * Brackets each fuzz input between two measurements of handle use and aborts when they differ.
 * FormsFuzzBegin builds the world once, keeps a copy of the input and takes the baseline;
 * FormsFuzzEnd measures again and compares through FormsFuzzMust, which saves that copy before
 * aborting. The remaining functions cut an input into length-prefixed parts, join parts back and
 * write seeds.
 */
#include "forms_fuzz_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/engine.h"
#include "foundation/resources/res_files.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"

namespace {

std::string& FormsFuzzInput() {
  static std::string input;
  return input;
}

// Set up once and kept for the whole process.
class FormsFuzzWorld {
 public:
  FormsFuzzWorld() {
    RFInit();
    FileSpec spec;
    (void)SpecFromNativePath("C:\\Base.4DB", &spec);  // -43: not made yet, but the FileSpec names it
    StructureFileRefNum = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
    FormsFuzzMust(StructureFileRefNum > 0, "the structure file could not be made");
  }

 private:
  // As a member it is constructed before the constructor's body runs, so the sandbox stands before
  // RFInit and the file creation.
  Sandbox sandbox_;
};

FormsFuzzWorld& World() {
  static FormsFuzzWorld* world = new FormsFuzzWorld();  // kept to the process's end
  return *world;
}

struct InUse {
  int64_t handleMemory = 0;
  int32_t handles = 0;
};
InUse gBefore;

InUse Measure() { return {HandleMemoryInUse(), LiveHandleCount()}; }

}  // namespace

void FormsFuzzMust(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "forms fuzz: %s\n", what);
  if (const char* out = std::getenv("QZ_FORMS_FUZZ_FAILED_OUT"))
    std::ofstream(out, std::ios::binary) << FormsFuzzInput();
  std::abort();
}

void FormsFuzzNoteInput(const uint8_t* bytes, size_t size) {
  FormsFuzzInput().assign(reinterpret_cast<const char*>(bytes), size);
  if (const char* out = std::getenv("QZ_FORMS_FUZZ_FAILED_OUT"))
    std::ofstream(std::string(out) + ".current", std::ios::binary) << FormsFuzzInput();
}

void FormsFuzzBegin(const uint8_t* bytes, size_t size) {
  World();
  FormsFuzzNoteInput(bytes, size);
  // Taken after World(), so handles the first call's setup keeps open belong to the baseline and
  // are not reported as leaks.
  gBefore = Measure();
}

void FormsFuzzEnd() {
  const InUse after = Measure();
  FormsFuzzMust(after.handleMemory == gBefore.handleMemory, "handle memory left in use");
  FormsFuzzMust(after.handles == gBefore.handles, "handles left behind");
}

std::vector<std::string> FormsFuzzParts(const uint8_t* bytes, size_t size, size_t most) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < size && parts.size() < most) {
    size_t length = bytes[at++];
    // A lone last byte serves as the low half of a length and yields an empty part.
    if (at < size) length |= size_t(bytes[at++]) << 8;
    // Bytes 05 00 41 42 give the part "AB": the length 5 is cut to the 2 bytes left.
    parts.emplace_back(reinterpret_cast<const char*>(bytes + at), std::min(length, size - at));
    at += parts.back().size();
  }
  return parts;
}

std::string FormsFuzzJoin(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    // Low byte first: 300 bytes are written as 2C 01. Two bytes hold sizes up to 65535.
    joined.push_back(char(part.size() & 0xFF));
    joined.push_back(char(part.size() >> 8));
    joined += part;
  }
  return joined;
}

void FormsFuzzWriteSeed(const char* target, const char* name, const std::string& bytes) {
  const char* out = std::getenv("QZ_FORMS_FUZZ_SEEDS_OUT");
  if (out == nullptr) return;
  // The stream creates no folders, so the target's folder must exist already; otherwise nothing is
  // written and no error is raised.
  std::ofstream(std::string(out) + "/" + target + "/" + name, std::ios::binary) << bytes;
}
