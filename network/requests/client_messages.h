// Messages between clients: a client registers as a message receiver under
// a name (requests 173 and 174), anyone posts a message addressed to a
// receiver name (176, or the language's message commands), and every
// receiver of that name takes it once, oldest first (177). A message is kept
// until each of its receivers has taken it or has gone.
//
// Receivers are keyed by the client key of their connection, so all
// connections of one client share one receiver; the request loop removes it
// when the client's last connection ends. Names compare as the language
// compares texts.
//
// Wire (little-endian): registration data is 64 bytes with the name, a
// PString, at 32..63; a message body is at least kMessageMinSize bytes with
// the addressed name at 32..63, and the server writes the message number
// (raised by one for every message posted since the start) at 128..131.
//
// Bounds: at most kMessagesMaxBytes of waiting message data in the server
// and kMessagesPerReceiver waiting for one receiver; past them a receiver
// misses the message (a line in the request log says so) and a message that
// is left without receivers is dropped, as when no receiver bears the name.
// A message or a receiver that memory cannot hold is lost, the request still
// answers 0, and the request log says so too.
//
// Ownership: the lists own the receivers, the messages and the messages'
// copies of the bodies. Everything here runs on the main thread without
// yielding.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kRegistrationSize = 64;
constexpr int32_t kMessageNameOffset = 32;
constexpr int32_t kMessageNumberOffset = 128;
constexpr int32_t kMessageMinSize = 132;
constexpr int32_t kReceiverEntrySize = 36;  // 32-byte name slot, 32-bit pending count
constexpr int32_t kMessagesMaxBytes = 64 << 20;
constexpr int32_t kMessagesPerReceiver = 10000;

// Request 173: 1 byte 1 when a receiver was made, no data when the client
// has one already or none could be made; a body shorter than 64 bytes
// answers -50 and makes none.
void RegisterMessageReceiver(int32_t);
// Removes the current client's receiver; flag 0 answers request 174, flag 1
// (the client's last connection ended) answers nothing.
void UnregisterMessageReceiver(int32_t flag);
// The list of request 175: a 16-bit count, then per receiver (newest first)
// its 32-byte name slot and its 32-bit pending count. Flag 0 replies with it
// (no data when it cannot be made); flag 1 answers it to the caller, who
// frees it (null when it cannot be made).
Handle ListMessageReceivers(int32_t flag);
// Posts a copy of `body` (which stays the caller's), or of the request's
// body when `body` is null, and then answers the request. 0, -50 for a body
// shorter than kMessageMinSize (nothing posted), -108 when the copy cannot
// be made (nothing posted; the request still answers 0).
OSErr PostClientMessage(Handle body);
// Request 177: the oldest message for the current client, as its body; no
// data when there is none.
void ReceiveClientMessage(int32_t);
// The two steps of 173 and 177 for a client key: makes a receiver with the
// registration data (false when the key has one or memory is short), and
// hands over a copy of the oldest message for the key, marking it taken
// (null when none waits; the caller frees the copy).
bool AddMessageReceiver(const uint8_t* registration, int32_t clientKey);
Handle TakeClientMessage(int32_t clientKey);
// Marks every message as taken by the key.
void ForgetMessageReceiver(int32_t clientKey);
// Ends every receiver and every message (the server's quit).
void DeleteAllClientMessages();

// The request handlers' shapes for the dispatcher.
inline void ServeMessageUnregister(int32_t) { UnregisterMessageReceiver(0); }
inline void ServeMessageReceivers(int32_t) { ListMessageReceivers(0); }
inline void ServeMessagePost(int32_t) { (void)PostClientMessage(nullptr); }  // it answers the client itself

// What tests and the administration read: the counts of the lists, the
// bytes of waiting message data, and the pending count of a client's
// receiver (-1 when it has none).
int32_t MessageReceiverCount();
int32_t ClientMessageCount();
int32_t ClientMessageBytes();
int32_t ReceiverPendingCount(int32_t clientKey);
