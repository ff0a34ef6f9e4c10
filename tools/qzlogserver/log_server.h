// qzlogserver's server side: a log server that a backup sends the database
// log to over TCP/IP, driven by its own loop outside the shell.
//
// Conversation (one connection at a time; one that comes meanwhile waits
// for its turn):
// on a new connection the server writes its 212-byte information record
// (foundation/resources/mirror_record.h, version 18). Then it reads 8-byte
// control messages (big-endian: 16-bit kind, 16-bit argument, 32-bit value):
// k_setInfos (4) notes the log length and the sets to keep; k_sendfiles (2)
// announces a log of `value` bytes and is answered with a 2-byte
// confirmation (non-zero: send it), after which the log arrives in pieces of
// min(10240, bytes left) bytes each followed by a check byte (their XOR,
// XORed with 1); k_PetitBout (3) is taken and ignored; the closing message
// (kind 1 low byte first) ends the conversation. Once the whole log is in,
// a log with a bad check byte is dropped and the mirror is left untouched;
// a whole one is integrated (the `integrate` routine: a replay of its
// records), and either way a confirmation follows (non-zero: integrated).
// An integrated log moves the record on: identity and integrated position
// become the log header's identity and end position.
//
// A log longer than the room, or than 512 MB (the server holds a log whole
// before replaying it), is answered 0 and not taken. Bad input (an unknown
// message, a connection that fails) ends that conversation only; nothing is
// integrated from it.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/mirror_record.h"
#include "network/component/net_component_block.h"

namespace logserver {

constexpr int32_t kPieceSize = 10240;
constexpr int16_t kSetInfos = 4;
constexpr int16_t kSendFiles = 2;
constexpr int16_t kPiece = 3;

struct Conversation;

class LogServer {
 public:
  // Replays a whole log (its header and records, as the file holds them)
  // into the mirror; 0 when done.
  using Integrate = std::function<int16_t(const std::vector<uint8_t>& log)>;

  explicit LogServer(Integrate integrate);
  ~LogServer();
  LogServer(const LogServer&) = delete;
  LogServer& operator=(const LogServer&) = delete;

  // Starts the component and listens on `port` (0: any free one); the
  // component's error, else 0.
  int16_t Start(uint16_t port);
  // The port listened on (host order), 0 before Start.
  uint16_t Port() const;
  // One pass: takes a new connection, moves the conversation on.
  void Pump();
  // Ends the conversation and the component.
  void Stop();

  // What the record tells the next backup. Free space and the volume's size
  // are measured in `folder` before each record unless it is empty.
  MirrorInfo info;
  std::string folder;

  // What the conversations did, for the program's report and the tests.
  int32_t logsIntegrated = 0;
  int32_t logsDropped = 0;
  int16_t lastSets = 0;        // argument of the last k_setInfos
  int32_t lastAnnounced = 0;   // log length of the last k_setInfos or k_sendfiles
  std::vector<uint8_t> lastLog;  // the last log received whole, as sent

 private:
  friend struct Conversation;
  void MeasureSpace();
  void Begin(int32_t connection);
  void Finished(const std::vector<uint8_t>& log, bool intact, uint8_t confirmation[2]);

  Integrate integrate_;
  int32_t context_ = 0;
  std::unique_ptr<Conversation> conversation_;
  std::deque<int32_t> waiting_;  // connections whose turn has not come
};

// Replays a log's records in file order through the engine's log replay
// (shell/maintenance/log_replay.h): the first error, or 0. A table list
// (kind 7), whose length its head does not give, is passed over to the
// next record's marker. A log whose head or data runs past its end is
// refused (-39) before any of its records is replayed.
int16_t ReplayLog(const std::vector<uint8_t>& log);

}  // namespace logserver
