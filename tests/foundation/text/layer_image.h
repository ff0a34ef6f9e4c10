// Resource images in memory opened on top of the layer's chain for a test,
// closed again when the image goes away.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_format.h"

struct ImageResource {
  const char* type;
  int16_t id;
  std::string data;
  std::string name = "";
};

// A 'STR#' list as stored: a big-endian count, then the texts.
inline std::string StringList(const std::vector<std::string>& texts) {
  std::string data(2, '\0');
  StoreBE16(data.data(), uint16_t(texts.size()));
  for (const std::string& t : texts) {
    data += char(t.size());
    data += t;
  }
  return data;
}

class LayerImage {
 public:
  explicit LayerImage(const std::vector<ImageResource>& resources) {
    std::vector<ResourceMapEntry> entries;
    std::vector<std::vector<uint8_t>> data;
    for (const ImageResource& r : resources) {
      ResourceMapEntry e;
      e.type = LoadBE32(r.type);
      e.id = r.id;
      e.name = r.name;
      entries.push_back(e);
      data.emplace_back(r.data.begin(), r.data.end());
    }
    bytes_ = EncodeResourceImage(0, &entries, data);
    refNum_ = OpenResourceImage(bytes_.data(), uint32_t(bytes_.size()), "test image");
  }
  ~LayerImage() { Close(); }
  LayerImage(const LayerImage&) = delete;
  LayerImage& operator=(const LayerImage&) = delete;

  int16_t refNum() const { return refNum_; }
  void Close() {
    if (refNum_ != -1) CloseResourceFile(refNum_);
    refNum_ = -1;
  }

 private:
  std::vector<uint8_t> bytes_;
  int16_t refNum_ = -1;
};

inline std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A length-prefixed copy of a text (at most 255 bytes).
struct PStr {
  explicit PStr(const std::string& s) {
    bytes[0] = uint8_t(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  operator const unsigned char*() const { return bytes; }
  unsigned char bytes[256];
};
