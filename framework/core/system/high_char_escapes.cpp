/*
 * Rewrites bytes of 128 and above as an escape byte followed by two or three 7-bit characters, and
 * turns such text back into single bytes. Both directions read one table, built on first use, so a
 * changed entry alters what is written and what is recognised alike. The encoder makes a handle
 * only when it meets a high byte; the decoder fills a buffer of the caller.
 */
#include "framework/core/system/high_char_escapes.h"

#include <cstring>

#include "platform/mem/handles.h"

namespace {

constexpr uint8_t kEscape = 27;

struct Named {
  uint8_t character;
  const char* sequence;
};

// A accent letters: A grave, B acute, C circumflex, D tilde, H diaeresis,
// J ring, K cedilla; then the base letter.
constexpr Named kNamed[] = {
    {128, "NHA"}, {129, "NJA"}, {130, "NKC"}, {131, "NBE"}, {132, "NDN"}, {133, "NHO"},
    {134, "NHU"}, {135, "NBa"}, {136, "NAa"}, {137, "NCa"}, {138, "NHa"}, {139, "NDa"},
    {140, "NJa"}, {141, "NKc"}, {142, "NBe"}, {143, "NAe"}, {144, "NCe"}, {145, "NHe"},
    {146, "NBi"}, {147, "NAi"}, {148, "NCi"}, {149, "NHi"}, {150, "NDn"}, {151, "NBo"},
    {152, "NAo"}, {153, "NCo"}, {154, "NHo"}, {155, "NDo"}, {156, "NBu"}, {157, "NAu"},
    {158, "NCu"}, {159, "NHu"}, {160, "Nx"},  {161, "NJ "}, {167, "N{"},  {171, "NB "},
    {172, "NH "}, {174, "Na"},  {175, "Ni"},  {187, "Nc"},  {188, "Nk"},  {189, "N`"},
    {190, "Nq"},  {191, "Ny"},  {203, "NAA"}, {204, "NDA"}, {205, "NDO"}, {206, "Nj"},
    {207, "Nz"},  {216, "NHy"},
};

// 128 entries of 5 bytes, each sequence ended by the escape byte.
struct SequenceTable {
  // Five bytes suffice: the longest sequence has three characters, plus the ending escape.
  uint8_t entries[128][5];
  SequenceTable() {
    for (int32_t c = 128; c < 256; ++c) {
      uint8_t* e = entries[c - 128];
      // Default sequence from the two halves of the byte: 200 is 0xC8, giving 0x2C and 0x38, the
      // text ",8". The first character lies between 0x28 and 0x2F, so it never equals the "N" that
      // starts the named sequences.
      e[0] = uint8_t(0x20 + (c >> 4));
      e[1] = uint8_t(0x30 + (c & 15));
      e[2] = kEscape;
    }
    for (const Named& n : kNamed) {
      uint8_t* e = entries[n.character - 128];
      size_t length = std::strlen(n.sequence);
      std::memcpy(e, n.sequence, length);
      // For a three-character name this moves the end mark from index 2, which the copy has just
      // overwritten, to index 3.
      e[length] = kEscape;
    }
  }
};

const SequenceTable& Sequences() {
  static const SequenceTable table;
  return table;
}

int32_t SequenceLength(const uint8_t* entry) {
  int32_t n = 0;
  while (entry[n] != kEscape) ++n;
  return n;
}

}  // namespace

// With no high byte the result is 0, a null output and a count equal to length, so the caller goes
// on using its own data. Running out of memory gives -108, a null output and a zero count.
OSErr EscapeHighChars(const uint8_t* data, int32_t length, Handle* output, int32_t* count) {
  *output = nullptr;
  *count = length;
  Handle out = nullptr;
  // The first size, length + 128, already holds one byte for each input byte, and the escape takes
  // the place of the high byte. Only the characters after it draw on room: 64 two-character
  // sequences use up 128, and the next one makes the handle grow.
  int32_t room = 0;  // bytes still free for sequences before the next growth
  int32_t written = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (data[i] < 128) {
      if (out) (*out)[written] = char(data[i]);
      ++written;
      continue;
    }
    const uint8_t* entry = Sequences().entries[data[i] - 128];
    const int32_t extra = SequenceLength(entry);  // the sequence replaces 1 byte with 1 + extra
    if (!out) {
      out = AllocHandle(length + 128);
      if (!out) {
        *count = 0;
        return -108;
      }
      // All bytes before the first high one are plain, so they are copied unchanged and written
      // already equals i.
      std::memcpy(*out, data, size_t(i));
      room = 128;
    }
    if (extra > room) {
      ResizeHandle(out, HandleByteSize(out) + 128);
      if (LastMemoryError() != 0) {
        FreeHandle(out);
        *count = 0;
        return -108;
      }
      room += 128;
    }
    (*out)[written++] = char(kEscape);
    // The handle is dereferenced anew at each write because growing it may move the block.
    std::memcpy(*out + written, entry, size_t(extra));
    written += extra;
    room -= extra;
  }
  if (out) {
    *output = out;
    *count = written;
  }
  return 0;
}

// Output needs at most length bytes, as a sequence only ever shrinks: 27 "NHA" becomes the single
// byte 128. Returns the number of bytes written.
int32_t UnescapeHighChars(const uint8_t* data, uint8_t* output, int32_t length) {
  int32_t written = 0;
  int32_t i = 0;
  while (i < length) {
    const uint8_t byte = data[i++];
    if (byte == kEscape) {
      int32_t found = -1;
      int32_t used = 0;
      for (int32_t c = 0; c < 128 && found < 0; ++c) {
        const uint8_t* entry = Sequences().entries[c];
        const int32_t n = SequenceLength(entry);
        // The length test keeps the comparison inside the input. No sequence begins another, so
        // the first match is the only one.
        if (n <= length - i && std::memcmp(data + i, entry, size_t(n)) == 0) {
          found = c + 128;
          used = n;
        }
      }
      if (found >= 0) {
        output[written++] = uint8_t(found);
        i += used;
        continue;
      }
    }
    // An escape that starts no known or complete sequence is kept as it is, and the bytes after it
    // are read as ordinary text.
    output[written++] = byte;
  }
  return written;
}
