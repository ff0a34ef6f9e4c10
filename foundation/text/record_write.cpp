#include "foundation/text/record_write.h"

int16_t RecordWriteDepth = 0;

void BeforeRecordWrite() {}

void EnterRecordWrite() { ++RecordWriteDepth; }

void LeaveRecordWrite() { --RecordWriteDepth; }
