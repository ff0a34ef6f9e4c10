#include "framework/core/views/vhost_frame.h"

VHostFrame::~VHostFrame() = default;
