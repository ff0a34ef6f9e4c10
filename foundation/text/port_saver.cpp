/*
 * Skips the switch when the port is already current, yet restores unconditionally.
 */
#include "foundation/text/port_saver.h"

PortSaver::PortSaver(GrafPtr port) : saved_(nullptr) {
  GetCurrentPort(&saved_);
  if (port != saved_) SetCurrentPort(port);
}

PortSaver::~PortSaver() { SetCurrentPort(saved_); }
