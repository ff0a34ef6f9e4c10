// Resource images in memory opened on top of the layer's chain for a test,
// closed again when the image goes away.
#pragma once

#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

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
  explicit LayerImage(const std::vector<Res>& resources) : bytes_(ImageOf(resources)) {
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

inline std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
