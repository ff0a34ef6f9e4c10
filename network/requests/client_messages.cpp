/*
 * Passes messages between clients through two linked lists, one of receivers and one of messages,
 * tied together by client keys and not by pointers. Posting writes the key of each receiver that
 * has room into the message and raises that receiver's pending count. MarkTaken undoes both for
 * one key and deletes the message with its last receiver. The destructors unlink their object and
 * lower the shared totals, so a plain delete is enough to end a receiver or a message.
 */
#include "network/requests/client_messages.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/text/text_compare.h"
#include "network/requests/request_body.h"
#include "network/requests/request_log.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kNameSlot = 32;
constexpr int16_t kMessageParamError = -50;
constexpr int16_t kMessageMemoryError = -108;

// Both lists run from the newest (head) to the oldest (tail).
struct MessageReceiver;
struct ClientMessage;
MessageReceiver* receiverHead = nullptr;
int32_t receiverCount = 0;
ClientMessage* messageHead = nullptr;
ClientMessage* messageTail = nullptr;
int32_t messageCount = 0;
int32_t messageBytes = 0;    // data of the waiting messages
uint32_t messageNumber = 0;  // the last number given

void MarkTaken(ClientMessage* message, int32_t clientKey);

struct MessageReceiver {
  MessageReceiver* next = nullptr;
  MessageReceiver* previous = nullptr;
  uint8_t registration[kRegistrationSize] = {};
  int32_t clientKey = 0;
  int32_t pending = 0;

  // Forgetting comes first, while this receiver is still linked, so that MarkTaken can find it by
  // its key. It can delete messages that waited for this receiver alone.
  virtual ~MessageReceiver() {
    // The messages that waited for it lose it as a receiver.
    ForgetMessageReceiver(clientKey);
    if (previous) previous->next = next;
    if (next) next->previous = previous;
    if (receiverHead == this) receiverHead = next;
    --receiverCount;
  }
  // The name as a PString of at most 31 characters.
  void Name(Str31 out) const {
    // The length byte comes from the client: 200 is read as 31, which keeps the copy inside the
    // 32-byte slot.
    const uint8_t n = registration[kMessageNameOffset] > kNameSlot - 1 ? uint8_t(kNameSlot - 1)
                                                                       : registration[kMessageNameOffset];
    out[0] = n;
    std::memcpy(out + 1, registration + kMessageNameOffset + 1, n);
  }
};

struct ClientMessage {
  ClientMessage* next = nullptr;  // towards the tail (older)
  ClientMessage* previous = nullptr;
  // The receivers at posting; it does not fall as they take the message.
  int32_t receiverCount = 0;
  // The entries of receivers that are not yet 0; when it reaches 0 the message is deleted.
  int32_t remaining = 0;
  std::vector<int32_t> receivers;  // client keys; 0 once taken or gone
  Handle data = nullptr;

  virtual ~ClientMessage() {
    if (data) {
      // The size must be read before the handle is freed, and it takes back what PostMessageCopy
      // added.
      messageBytes -= HandleByteSize(data);
      FreeHandle(data);
    }
    if (previous) previous->next = next;
    if (next) next->previous = previous;
    if (messageHead == this) messageHead = next;
    if (messageTail == this) messageTail = previous;
    --messageCount;
  }
};

MessageReceiver* FindMessageReceiver(int32_t clientKey) {
  for (MessageReceiver* r = receiverHead; r; r = r->next)
    if (r->clientKey == clientKey) return r;
  return nullptr;
}

int32_t MessageClientKey() { return CurrentProcessContext ? CurrentProcessContext->clientKey : 0; }

int16_t MessageRequestCode() { return CurrentProcessContext ? CurrentProcessContext->request.requestCode : 0; }

// Clears the first entry with the key, which is enough because a key has one receiver at most.
// With receivers {7, 9}, taking for 7 leaves {0, 9} and remaining 1; taking for 9 then deletes the
// message. A caller must not touch the message afterwards.
void MarkTaken(ClientMessage* message, int32_t clientKey) {
  for (int32_t& key : message->receivers) {
    if (key != clientKey) continue;
    if (MessageReceiver* r = FindMessageReceiver(clientKey)) --r->pending;
    key = 0;
    // The delete also destroys the vector this loop walks, so the function has to return right
    // after it.
    if (--message->remaining <= 0) delete message;
    return;
  }
}

void NoteMissedMessage(const char* why, int32_t clientKey) {
  const std::string note = std::string("message dropped for client ") + std::to_string(clientKey) + ": " + why;
  RequestLogNote(MessageRequestCode(), note.c_str());
}

// A message that memory could not hold is lost for every receiver.
void NoteLostMessage() { RequestLogNote(MessageRequestCode(), "message dropped: no memory for it"); }

// Puts a message on the head of the list for every receiver of its name
// that has room; drops it when none takes it.
void PostMessageCopy(Handle copy) {
  // The handle belongs to this function from here on: it ends up in the message, or is freed when
  // no message object can be made.
  auto* bytes = reinterpret_cast<uint8_t*>(*copy);
  // The number is raised even when the message is dropped further down, so the numbers that
  // receivers see can have gaps.
  StoreLE32(bytes + kMessageNumberOffset, ++messageNumber);
  Str31 addressed;
  const uint8_t n = bytes[kMessageNameOffset] > kNameSlot - 1 ? uint8_t(kNameSlot - 1) : bytes[kMessageNameOffset];
  addressed[0] = n;
  std::memcpy(addressed + 1, bytes + kMessageNameOffset + 1, n);

  auto* message = new (std::nothrow) ClientMessage;
  if (!message) {
    FreeHandle(copy);
    NoteLostMessage();
    return;
  }
  const int32_t size = HandleByteSize(copy);
  // Written as a subtraction so that no sum can overflow. With 100 bytes left, a message of 132
  // bytes is missed by every receiver of the name.
  const bool overServer = size > kMessagesMaxBytes - messageBytes;
  for (MessageReceiver* r = receiverHead; r; r = r->next) {
    Str31 name;
    r->Name(name);
    if (ComparePStrTextMode1(name, addressed) != kTextsEqual) continue;
    if (overServer) {
      NoteMissedMessage("the server's waiting messages are full", r->clientKey);
      continue;
    }
    if (r->pending >= kMessagesPerReceiver) {
      NoteMissedMessage("too many messages wait for it", r->clientKey);
      continue;
    }
    message->receivers.push_back(r->clientKey);
    ++r->pending;
  }
  message->receiverCount = message->remaining = int32_t(message->receivers.size());
  message->data = copy;
  // The size, the links and the count are entered even for a message without receivers, because
  // the destructor called at the end takes all of them back.
  messageBytes += size;
  message->next = messageHead;
  if (messageHead) messageHead->previous = message;
  messageHead = message;
  if (!messageTail) messageTail = message;
  ++messageCount;
  if (message->remaining == 0) delete message;
}

}  // namespace

// Copies the full 64 bytes, so the caller has to check the length first. A second registration
// under the same key leaves the first name in place.
bool AddMessageReceiver(const uint8_t* registration, int32_t clientKey) {
  if (FindMessageReceiver(clientKey)) return false;
  auto* r = new (std::nothrow) MessageReceiver;
  if (!r) return false;
  std::memcpy(r->registration, registration, kRegistrationSize);
  r->clientKey = clientKey;
  r->next = receiverHead;
  if (receiverHead) receiverHead->previous = r;
  receiverHead = r;
  ++receiverCount;
  return true;
}

void RegisterMessageReceiver(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kRegistrationSize) return ReplyToClient(nullptr, 0, kMessageParamError);
  if (!AddMessageReceiver(body, MessageClientKey())) {
    // A refusal has two causes; if the key has a receiver now, it had one before, and only the
    // other cause is logged.
    if (!FindMessageReceiver(MessageClientKey()))
      RequestLogNote(MessageRequestCode(), "message receiver not made: no memory for it");
    return ReplyToClient(nullptr, 0, 0);
  }
  const uint8_t made = 1;
  ReplyToClient(&made, 1, 0);
}

void UnregisterMessageReceiver(int32_t flag) {
  delete FindMessageReceiver(MessageClientKey());
  if (flag == 0) ReplyToClient(nullptr, 0, 0);
}

Handle ListMessageReceivers(int32_t flag) {
  // The count sizes the block and the walk fills it, so it must match the list. Three receivers
  // take 2 + 3 * 36 = 110 bytes.
  Handle list = AllocHandle(2 + receiverCount * kReceiverEntrySize);
  if (list) {
    auto* at = reinterpret_cast<uint8_t*>(*list);
    StoreLE16(at, uint16_t(receiverCount));
    at += 2;
    for (MessageReceiver* r = receiverHead; r; r = r->next, at += kReceiverEntrySize) {
      std::memcpy(at, r->registration + kMessageNameOffset, kNameSlot);
      StoreLE32(at + kNameSlot, uint32_t(r->pending));
    }
  }
  if (flag == 1) return list;
  if (list) {
    LockHandle(list);
    ReplyToClient(*list, HandleByteSize(list), 0);
    FreeHandle(list);
  } else {
    ReplyToClient(nullptr, 0, 0);
  }
  return nullptr;
}

OSErr PostClientMessage(Handle body) {
  const bool fromRequest = body == nullptr;
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  if (fromRequest) {
    bytes = CurrentRequestBody(&length);
  } else if (*body) {
    bytes = reinterpret_cast<const uint8_t*>(*body);
    length = HandleByteSize(body);
  }
  OSErr result = 0;
  if (!bytes || length < kMessageMinSize) {
    // The message number would land past the body's end.
    result = kMessageParamError;
  } else if (Handle copy = AllocHandle(length)) {
    std::memcpy(*copy, bytes, size_t(length));
    PostMessageCopy(copy);
  } else {
    result = kMessageMemoryError;
    NoteLostMessage();
  }
  // A lost copy is no error to the client; a short body is.
  if (fromRequest) ReplyToClient(nullptr, 0, result == kMessageParamError ? result : OSErr(0));
  return result;
}

Handle TakeClientMessage(int32_t clientKey) {
  ClientMessage* found = nullptr;
  // New messages go in at the head, so the walk from the tail meets the oldest first. Key 0 is
  // kept from matching, as it marks a spent entry.
  for (ClientMessage* m = messageTail; m && !found; m = m->previous)
    for (int32_t k : m->receivers)
      if (k == clientKey && k != 0) {
        found = m;
        break;
      }
  if (!found) return nullptr;
  Handle copy = nullptr;
  if (found->data) {
    // The copy is made before MarkTaken, which may delete the message together with its data.
    copy = found->data;
    if (CloneHandle(&copy) != 0) {
      // Taken all the same: kept, it would come first again and again.
      copy = nullptr;
      NoteMissedMessage("no memory for its copy", clientKey);
    }
  }
  MarkTaken(found, clientKey);
  return copy;
}

void ReceiveClientMessage(int32_t) {
  Handle copy = TakeClientMessage(MessageClientKey());
  if (!copy) return ReplyToClient(nullptr, 0, 0);
  LockHandle(copy);
  ReplyToClient(*copy, HandleByteSize(copy), 0);
  FreeHandle(copy);
}

void ForgetMessageReceiver(int32_t clientKey) {
  // A search for 0 would match entries already spent and lower the remaining count a second time.
  if (clientKey == 0) return;
  for (ClientMessage* m = messageHead; m;) {
    ClientMessage* next = m->next;
    MarkTaken(m, clientKey);  // may delete m
    m = next;
  }
}

// Deleting the receivers marks their messages as taken, which deletes those too; the second loop
// ends whatever is left. The message numbering is not reset.
void DeleteAllClientMessages() {
  while (receiverHead) delete receiverHead;
  while (messageHead) delete messageHead;
  messageBytes = 0;
}

int32_t MessageReceiverCount() { return receiverCount; }
int32_t ClientMessageCount() { return messageCount; }
int32_t ClientMessageBytes() { return messageBytes; }
int32_t ReceiverPendingCount(int32_t clientKey) {
  const MessageReceiver* r = FindMessageReceiver(clientKey);
  return r ? r->pending : -1;
}
