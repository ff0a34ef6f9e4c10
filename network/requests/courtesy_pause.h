// The courtesy pause of long requests (91, 92 and the scan of the field
// statistics): before each record, a request that has run 61 ticks or more
// since its last pause steps aside for its delay when a client connection
// was accepted under 5 ticks ago, so that the new client is served; any
// other time it yields when its time slice is spent.
//
// Contract: used inside a connection process, made at the request's start.
#pragma once

#include <cstdint>

class CourtesyPause {
 public:
  explicit CourtesyPause(int32_t delayTicks);
  void BeforeRecord();

 private:
  int32_t delay_;
  uint32_t pauseTick_;
};
