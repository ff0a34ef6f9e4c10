#include "network/requests/request_headers.h"

#include "platform/base/endian.h"


namespace {

void Put16(uint8_t* p, uint16_t v) { StoreLE16(p, v); }
void Put32(uint8_t* p, uint32_t v) { StoreLE32(p, v); }
uint16_t Get16(const uint8_t* p) { return LoadLE16(p); }
uint32_t Get32(const uint8_t* p) { return LoadLE32(p); }

}  // namespace

void EncodeRequestHeader(const RequestHeader& header, uint8_t out[kRequestHeaderSize]) {
  Put16(out, uint16_t(header.requestCode));
  Put32(out + 2, uint32_t(header.bodyLength));
}

RequestHeader DecodeRequestHeader(const uint8_t in[kRequestHeaderSize]) {
  return {int16_t(Get16(in)), int32_t(Get32(in + 2))};
}

void EncodeReplyHeader(const ReplyHeader& header, uint8_t out[kReplyHeaderSize]) {
  Put16(out, uint16_t(header.status));
  Put32(out + 2, uint32_t(header.length));
}

ReplyHeader DecodeReplyHeader(const uint8_t in[kReplyHeaderSize]) {
  return {int16_t(Get16(in)), int32_t(Get32(in + 2))};
}

void EncodeClientNotification(const ClientNotification& record, uint8_t out[kClientNotificationSize]) {
  Put32(out, record.value);
  Put16(out + 4, uint16_t(record.firstKey));
  Put16(out + 6, uint16_t(record.secondKey));
  out[8] = record.kind;
  out[9] = record.reserved;
}

ClientNotification DecodeClientNotification(const uint8_t in[kClientNotificationSize]) {
  return {Get32(in), int16_t(Get16(in + 4)), int16_t(Get16(in + 6)), in[8], in[9]};
}

void EncodeAcceptance(int16_t answer, uint8_t out[2]) { Put16(out, uint16_t(answer)); }

bool RequestBodyLengthValid(int32_t length) { return length >= 0 && length <= kMaxRequestBody; }
