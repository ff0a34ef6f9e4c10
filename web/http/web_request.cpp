/*
 * Collects a request from a connection into the record's byte stream, either line by line until a
 * marker has arrived or up to a given number of bytes, and can then let a filter replace those
 * bytes. Each pass of the read loop asks the source for a piece, checks it against the maximum
 * size and only then appends it. The record is cleared once before use; each read opens a new
 * stream in it.
 */
#include "web/http/web_request.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"

// The first byte is the PString length, 4; no zero follows the text.
const unsigned char kBlankLineMarker[5] = {4, '\r', '\n', '\r', '\n'};

namespace {

// Header reads ask the source for one line at a time into a 32 KiB buffer;
// body reads (and header reads when that buffer cannot be had) use a small
// one on the stack.
constexpr int32_t kLineBufferSize = 32768;
constexpr int32_t kBodyBufferSize = 4096;

// Whether the marker occurs in the stream at or after `from`.
bool StreamHoldsMarker(const MemStream* stream, ConstStringPtr marker, int32_t from) {
  const int32_t length = stream->length;
  const int32_t markerLength = marker[0];
  if (from < 0) from = 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*stream->handle);
  for (int32_t i = from; i + markerLength <= length; ++i) {
    if (std::memcmp(bytes + i, marker + 1, size_t(markerLength)) == 0) return true;
  }
  return false;
}

}  // namespace

void WebRequestInit(WebRequest* request) {
  std::memset(&request->Received, 0, sizeof request->Received);
  request->ReadStatus = 0;
  request->Method = kMethodOther;
  request->RawUrl = nullptr;
  request->Url = nullptr;
  request->Protocol = nullptr;
  request->Query = nullptr;
  request->Boundary = nullptr;
  request->HeaderText = nullptr;
  request->SoapAction = nullptr;
  request->SessionIndex = 0;
  request->SessionNumber = 0;
  request->PageNumber = 0;
  request->ClickPoint = Point{-1, -1};
  request->Sessionless = 0;
}

int16_t ReadWebRequest(WebRequest* request, const WebRequestSource* source,
                       ConstStringPtr marker, int32_t limit) {
  const int32_t maxSize =
      source->maxRequestSize > 0 ? source->maxRequestSize : kDefaultMaxRequestSize;
  const bool markerMode = limit == kReadUntilMarker;
  if (!markerMode && limit > maxSize) limit = maxSize;

  MemStream* received = &request->Received;
  MemStreamOpen(received, 0, 1);
  if (received->handle) std::memset(*received->handle, 0, size_t(received->capacity));

  Handle lineBuffer = markerMode ? MemNewHandleQuiet(kLineBufferSize) : nullptr;
  uint8_t localBuffer[kBodyBufferSize];
  uint8_t* buffer = localBuffer;
  int32_t capacity = kBodyBufferSize - 1;
  if (lineBuffer) {
    // Locked so that the raw buffer pointer stays valid while the source yields inside a read.
    MemLockHandle(lineBuffer);
    buffer = reinterpret_cast<uint8_t*>(*lineBuffer);
    capacity = kLineBufferSize - 1;
  }

  int32_t status = received->handle ? OSErr(0) : received->firstError;
  int32_t total = 0;
  while (status == 0) {
    // 0 asks the source for one line, which is why a byte-count read must stop before its own
    // count reaches 0.
    int32_t count = 0;
    if (!markerMode) {
      count = limit - total;
      if (count <= 0) break;  // a length of 0 reads nothing, not a line
      if (count > capacity) count = capacity;
    }
    int16_t readStatus = source->read(source->connection, buffer, capacity, &count);
    // Pending is no error, but if it comes with no bytes the loop ends as done.
    if (readStatus == kReadStatusPending) readStatus = 0;
    if (readStatus != 0) {
      status = readStatus;
      break;
    }
    if (count <= 0) break;
    if (count > capacity) count = capacity;
    // Written as a subtraction because total + count could overflow near the default maximum. With
    // a maximum of 1000 and 900 bytes held, a piece of 200 is refused whole.
    if (count > maxSize - total) {
      status = kReadStatusTooLarge;
      break;
    }
    OSErr error = MemStreamWrite(received, buffer, count);
    if (error != 0) {
      status = error;
      break;
    }
    total += count;
    // A marker can straddle two reads. With total 120, a new piece of 2 and a marker of 4, the
    // search starts at 115, so a CR LF at 116 joins the one at 118.
    if (markerMode) {
      // Only the new bytes and the marker's length before them can complete it.
      if (StreamHoldsMarker(received, marker, total - count - marker[0] + 1)) break;
    } else if (total >= limit) {
      break;
    }
  }

  // After an error too, the bytes appended before it stay in Received.
  if (received->handle) MemStreamTrim(received);
  if (lineBuffer) MemDisposeHandle(lineBuffer);
  request->ReadStatus = status;
  return int16_t(status);
}

int16_t ApplyRequestFilter(WebRequest* request, RequestFilterProc filter,
                           FilterReleaseProc release) {
  if (!filter || request->SessionIndex < 1) return 0;
  MemStream* received = &request->Received;
  uint8_t* newBytes = nullptr;
  int32_t newLength = 0;
  // The lock keeps the bytes in place while the filter holds a pointer to them.
  uint8_t* bytes = received->handle ? MemStreamLock(received) : nullptr;
  static const uint8_t kNothing = 0;
  filter(bytes ? bytes : &kNothing, received->length, &newBytes, &newLength);
  if (received->handle) MemUnlockHandle(received->handle);
  // No new bytes means Received stays as it is, and release is not called.
  if (!newBytes) return 0;
  if (newLength < 0) newLength = 0;
  // The old bytes go before the new ones are copied, so the filter's answer must not point into
  // Received, and a failed write cannot bring the old request back.
  MemStreamDispose(received);
  MemStreamOpen(received, 0, 1);
  OSErr error = MemStreamWrite(received, newBytes, newLength);
  // Release runs even when the write failed, so the filter's buffer is handed back either way.
  if (release) release(newBytes, newLength);
  return error;
}
