// The request protocol's fixed records: RequestHeader, ReplyHeader and
// ClientNotification, with their little-endian codecs.
//
// Contract: decoding never fails on a full buffer; the caller checks a
// request's body length with RequestBodyLengthValid before allocating.
#pragma once

#include <cstdint>

constexpr int32_t kRequestHeaderSize = 6;
constexpr int32_t kReplyHeaderSize = 6;
constexpr int32_t kClientNotificationSize = 10;
constexpr int32_t kBroadcastItemSize = 50;

// Largest body the server accepts; a larger or negative announced length
// closes the connection before anything is allocated.
constexpr int32_t kMaxRequestBody = 64 * 1024 * 1024;

// Acceptance answers (2 bytes, little-endian).
constexpr int16_t kConnectionAccepted = -1;
constexpr int16_t kConnectionRefused = -12;

// Statuses of pushed messages.
constexpr int16_t kPushNotifications = 3;
constexpr int16_t kPushShutdownNotice = 4;
constexpr int16_t kPushBroadcastItems = 5;
constexpr int32_t kReplyNotServed = -1;

struct RequestHeader {
  int16_t requestCode;
  int32_t bodyLength;
};

struct ReplyHeader {
  int16_t status;
  int32_t length;
};

enum NotificationKind : uint8_t {
  kNotifyPoll = 0,
  kNotifyResourceChanged = 1,
  kNotifyResourceAdded = 2,
  kNotifyResourceRemoved = 3,
  kNotifyTrailer = 4,
  kNotifyMethodEnded = 5,
};

struct ClientNotification {
  uint32_t value;
  int16_t firstKey;
  int16_t secondKey;
  uint8_t kind;
  uint8_t reserved;
};

void EncodeRequestHeader(const RequestHeader& header, uint8_t out[kRequestHeaderSize]);
RequestHeader DecodeRequestHeader(const uint8_t in[kRequestHeaderSize]);
void EncodeReplyHeader(const ReplyHeader& header, uint8_t out[kReplyHeaderSize]);
ReplyHeader DecodeReplyHeader(const uint8_t in[kReplyHeaderSize]);
void EncodeClientNotification(const ClientNotification& record, uint8_t out[kClientNotificationSize]);
ClientNotification DecodeClientNotification(const uint8_t in[kClientNotificationSize]);
void EncodeAcceptance(int16_t answer, uint8_t out[2]);

bool RequestBodyLengthValid(int32_t length);
