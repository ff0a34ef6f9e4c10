// For the life of the object: the graphics started and a system object of
// its own as the framework's, then what was there put back.
#pragma once

#include "framework/core/io/vsystem.h"
#include "framework/views/looks/vlooks.h"

class QZWriteGraphicsScope {
 public:
  QZWriteGraphicsScope() : saved_(gSystem) {
    StartGraphics();
    gSystem = new VSystem();
  }
  ~QZWriteGraphicsScope() {
    delete gSystem;
    gSystem = saved_;
    EndGraphics();
  }
  QZWriteGraphicsScope(const QZWriteGraphicsScope&) = delete;
  QZWriteGraphicsScope& operator=(const QZWriteGraphicsScope&) = delete;

 private:
  VSystem* saved_;
};
