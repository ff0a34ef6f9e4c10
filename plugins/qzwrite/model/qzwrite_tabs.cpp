/*
 * Keeps a paragraph's tab stops in a fixed array ordered by position, finds the stop that follows
 * a point in the text, and stores the list as a record. SetTab does the ordering and relies on the
 * list being sorted already. Positions are pixels in memory but twips in the record, so WriteChunk
 * and ReadChunk convert through the resolution, and ReadChunk also converts the older units.
 */
#include "plugins/qzwrite/model/qzwrite_tabs.h"

#include <cmath>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

namespace {
constexpr uint32_t kTabTag = QZWriteTag("wTAB");
constexpr uint32_t kVersionPixels = QZWriteTag("0100");
constexpr uint32_t kVersionPoints = QZWriteTag("0101");
constexpr uint32_t kVersionTwips = QZWriteTag("0102");
}  // namespace

// Entries from count_ on are stale and are neither copied here nor compared in Differs.
void QZWriteTabs::CopyFrom(const QZWriteTabs& other) {
  count_ = other.count_;
  std::memcpy(stops_, other.stops_, sizeof(uint32_t) * size_t(count_));
}

bool QZWriteTabs::Differs(const QZWriteTabs& other) const {
  if (count_ != other.count_) return true;
  for (int32_t i = 0; i < count_; ++i)
    if (stops_[i] != other.stops_[i]) return true;
  return false;
}

bool QZWriteTabs::FindTab(int16_t position, uint32_t* stop) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (TabPosition(stops_[i]) == position) {
      if (stop != nullptr) *stop = stops_[i];
      return true;
    }
  }
  return false;
}

bool QZWriteTabs::ContainsValue(uint32_t stop) const {
  for (int32_t i = 0; i < count_; ++i)
    if (stops_[i] == stop) return true;
  return false;
}

void QZWriteTabs::SetTab(uint32_t stop) {
  const int16_t position = TabPosition(stop);
  int32_t i = 0;
  for (; i < count_; ++i) {
    const int16_t at = TabPosition(stops_[i]);
    if (at == position) {
      // Below 0x1000000 the top byte, the kind, is 0, which asks for removal whatever the leader
      // is.
      if (stop < 0x1000000u)
        RemoveAt(i);
      else
        stops_[i] = stop;
      return;
    }
    // The list is sorted, so the first stop beyond the new position marks where to insert. With
    // stops at 100 and 200, a stop at 150 stops the loop at index 1.
    if (at > position) break;
  }
  // Tested after the search, so a full list still allows a stop to be replaced or removed. It also
  // keeps the move below inside the array.
  if (count_ >= kQZWriteMaxTabs) return;
  std::memmove(&stops_[i + 1], &stops_[i], sizeof(uint32_t) * size_t(count_ - i));
  stops_[i] = stop;
  ++count_;
}

void QZWriteTabs::RemoveAt(int32_t index) {
  if (index < 0 || index >= count_) return;
  std::memmove(&stops_[index], &stops_[index + 1], sizeof(uint32_t) * size_t(count_ - index - 1));
  --count_;
}

void QZWriteTabs::RemoveTabAt(int16_t position) {
  for (int32_t i = 0; i < count_; ++i) {
    if (TabPosition(stops_[i]) == position) {
      RemoveAt(i);
      return;
    }
  }
}

bool QZWriteTabs::FindNextStop(int32_t x, uint32_t* stop, const QZWriteTabContext& document, int32_t text,
                               int32_t implicitStop) const {
  // Serves as the upper limit of the search, so an explicit stop has to lie below 32000 to be
  // chosen.
  int32_t position = 32000;
  uint32_t found = MakeTab(0, 1);
  bool isDefault = true;
  bool explicitFound = false;
  const int32_t width = document.TextWidth(text);
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t at = TabPosition(stops_[i]);
    // A stop exactly at x does not count, since a tab has to move forward; one exactly at the text
    // width does.
    if (x < at && at < position && at <= width) {
      position = at;
      found = stops_[i];
      isDefault = false;
      explicitFound = true;
    }
  }
  // The implicit stop must be strictly nearer; at the same position the explicit stop and its kind
  // win.
  if (x < implicitStop && implicitStop < position) {
    position = implicitStop;
    found = MakeTab(int16_t(implicitStop), 1);
    isDefault = true;
  } else if (!explicitFound) {
    // Default stops come into play only when no explicit stop lies ahead. With an interval of 36
    // and one explicit stop at 300, x = 10 leads to 300 and not to 36.
    const double e = document.PixelsToUnits(document.DefaultTabInterval());
    const double f = document.PixelsToUnits(x);
    if (e > 0) {
      // Gives the number of the first multiple of the interval beyond x: with e = 36 and f = 50,
      // 86 / 36 is 2.39, so n is 2 and the stop is at 72. The small addition covers rounding: an f
      // a hair below 36 counts as 36 and goes on to 72 instead of finding the same stop again.
      const double n = std::trunc((e + f) / e + 0.00001);
      position = document.UnitsToPixels(e * n);
    }
    found = MakeTab(int16_t(position), 1);
    isDefault = true;
  }
  if (stop != nullptr) *stop = found;
  return isDefault;
}

int16_t QZWriteTabs::WriteChunk(VStream* stream) const {
  stream->PutLong(int32_t(kTabTag));
  stream->PutLong(int32_t(kVersionTwips));
  stream->PutLong(count_);
  for (int32_t i = 0; i < count_; ++i) {
    stream->PutLong(QZWritePixelsToTwips(TabPosition(stops_[i])));
    stream->PutByte(TabLeader(stops_[i]));
    stream->PutByte(TabKind(stops_[i]));
  }
  return stream->GetError();
}

bool QZWriteTabs::ReadChunk(VStream* stream) {
  if (!ReadQZWriteTag(stream, kTabTag)) return false;
  const uint32_t version = uint32_t(stream->ReadLong());
  if (stream->GetError() != 0) return false;
  if (version != kVersionPixels && version != kVersionPoints && version != kVersionTwips) return false;
  const int32_t count = stream->ReadLong();
  if (stream->GetError() != 0) return false;
  if (count < 0 || count > kQZWriteMaxTabs) return true;
  // Filled first and copied only once the stream has proved long enough; the count check above
  // keeps the loop within its 256 entries.
  uint32_t read[kQZWriteMaxTabs];
  const int32_t resolution = QZWriteResolution();
  for (int32_t i = 0; i < count; ++i) {
    int32_t pixels = 0;
    if (version == kVersionTwips) {
      // 1440 twips make an inch: at 96 pixels per inch 720 twips become 48 pixels. The product is
      // taken in 64 bits because a large 32-bit position times the resolution could overflow.
      pixels = int32_t(int64_t(stream->ReadLong()) * resolution / 1440);
    } else {
      const int16_t value = stream->ReadShortValue();
      // 72 points make an inch, so 36 points at 96 pixels per inch also give 48 pixels.
      pixels = version == kVersionPoints ? int32_t(int32_t(value) * resolution / 72) : value;
    }
    const uint8_t leader = stream->ReadByte();
    const uint8_t kind = stream->ReadByte();
    read[i] = MakeTab(int16_t(pixels), kind, leader);
  }
  // A short stream keeps its error and the list as it was.
  if (stream->GetError() != 0) return false;
  std::memcpy(stops_, read, sizeof(uint32_t) * size_t(count));
  count_ = count;
  return true;
}
