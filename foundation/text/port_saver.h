// Holds the current drawing port for a block: construction makes the given
// port current (remembering the one before), destruction puts that one back.
#pragma once

#include "platform/qd/port.h"

class PortSaver {
 public:
  explicit PortSaver(GrafPtr port);
  ~PortSaver();
  PortSaver(const PortSaver&) = delete;
  PortSaver& operator=(const PortSaver&) = delete;

 private:
  GrafPtr saved_;
};
