/*
 * Receives database logs from backups through a TCP component and hands each undamaged one to an
 * integrate routine. Everything is driven from Pump: it queues new connections, opens a
 * conversation for the front one when none is live, and calls Next whenever the call in flight has
 * ended. Until the conversation closes, each step starts one further call and returns, so nothing
 * here waits on the network. The outcome of a log updates the server's info, which is the first
 * thing the next connection is sent. ReplayLog keeps no server state and has the signature of the
 * integrate routine.
 */
#include "tools/qzlogserver/log_server.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "network/network.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace logserver {

namespace {

constexpr int32_t kMessageSize = 8;
constexpr int32_t kMaxLogBytes = 512 * 1024 * 1024;
constexpr uint32_t kHostVersionOfTool = 0xF0010706u;

// What the call in flight is for; Next reads it to choose what follows. kRecord, kConfirm and
// kResult are writes, kMessage and kPiece are reads, and kDone is set as soon as the close is
// issued, not when it ends.
enum class Step { kRecord, kMessage, kConfirm, kPiece, kResult, kDone };

// The bytes 0x12 and 0x34 XOR to 0x26, so their check byte is 0x27. The final 1 makes a piece of
// zeros carry 1, so a run of zeros with a zero check byte does not pass.
uint8_t CheckByte(const uint8_t* bytes, int32_t count) {
  uint8_t x = 0;
  for (int32_t i = 0; i < count; ++i) x = uint8_t(x ^ bytes[i]);
  return uint8_t(x ^ 1);
}

}  // namespace

// One backup's connection: one component call in flight at a time, in a
// block whose address stays put while the component keeps it.
struct Conversation {
  LogServer* server = nullptr;
  int32_t connection = 0;
  NetComponentBlock op{};
  Step step = Step::kRecord;
  // The buffers are members, not locals of the step functions, because a call may still be using
  // them after Call has returned.
  uint8_t record[kMirrorInfoSize] = {};
  uint8_t message[kMessageSize] = {};
  uint8_t confirmation[2] = {};
  std::vector<uint8_t> piece;
  std::vector<uint8_t> log;
  // Log bytes still to come, check bytes not counted; it stays 0 for a refused log.
  int64_t left = 0;
  bool intact = true;

  void Call(int32_t selector, void* buffer, int32_t length, bool write) {
    // A fresh block drops the last call's fields. Starting a call before the last one has ended
    // would overwrite the block while the component still uses it.
    op = NetComponentBlock{};
    op.selector = selector;
    op.context = server->context_;
    op.connection = connection;
    op.buffer = buffer;
    op.length = length;
    op.activity = write ? 1 : 0;
    TcpComponentEntry(&op);
  }
  void ReadMessage() {
    step = Step::kMessage;
    Call(c_Read, message, kMessageSize, false);
  }
  void ReadPiece() {
    // The extra byte is the check byte: with 25000 bytes left, the reads are of 10241, 10241 and
    // 4521 bytes.
    const int32_t n = int32_t(std::min<int64_t>(left, kPieceSize));
    piece.assign(size_t(n) + 1, 0);
    step = Step::kPiece;
    Call(c_Read, piece.data(), n + 1, false);
  }
  void Close() {
    step = Step::kDone;
    Call(c_Close, nullptr, 0, false);
  }
  // The call in flight has ended with `result`: the next one.
  void Next() {
    if (op.result < 0) {
      std::fprintf(stderr, "qzlogserver: the connection failed (%d)\n", int(op.result));
      if (step == Step::kDone) return;
      Close();  // frees the server's side of it
      return;
    }
    switch (step) {
      case Step::kConfirm:
        // The pieces of an accepted log follow its confirmation.
        if (left > 0) {
          ReadPiece();
          return;
        }
        // After a refused log the conversation goes back to reading messages, so the sender may
        // still announce another or close.
        ReadMessage();
        return;
      case Step::kRecord:
      case Step::kResult:
        ReadMessage();
        return;
      case Step::kMessage:
        TakeMessage();
        return;
      case Step::kPiece:
        TakePiece();
        return;
      case Step::kDone:
        step = Step::kDone;
        return;
    }
  }
  void TakeMessage() {
    // The closing message carries its kind low byte first.
    if (message[0] == 1 && message[1] == 0) {
      Close();
      return;
    }
    // The fields are big-endian: 00 02 00 00 00 00 61 A8 announces a log of 25000 bytes. The
    // closing bytes 01 00 would read as kind 256 here, which is why they are tested first.
    const int16_t kind = int16_t(LoadBE16(message));
    const int16_t argument = int16_t(LoadBE16(message + 2));
    const int32_t value = int32_t(LoadBE32(message + 4));
    switch (kind) {
      case kSetInfos:
        server->lastSets = argument;
        server->lastAnnounced = value;
        ReadMessage();
        return;
      case kPiece:
        ReadMessage();
        return;
      case kSendFiles: {
        server->lastAnnounced = value;
        // The space may have changed since the record was sent, so it is measured again. With no
        // folder set, the figure already in info decides; a log exactly as long as the free space
        // is refused.
        server->MeasureSpace();
        // The log is held whole before it is replayed: a bound on memory too.
        const bool room = value > 0 && value <= kMaxLogBytes && uint32_t(value) < server->info.freeBytes;
        confirmation[0] = 0;
        confirmation[1] = room ? 1 : 0;
        if (!room) {
          std::fprintf(stderr, "qzlogserver: a log of %d bytes is refused (room %u)\n", int(value),
                       unsigned(server->info.freeBytes));
          ++server->logsDropped;
        }
        left = room ? value : 0;
        // Reset at each announcement, since one conversation may carry several logs.
        log.clear();
        intact = true;
        step = Step::kConfirm;
        Call(c_Write, confirmation, 2, true);
        return;
      }
      default:
        std::fprintf(stderr, "qzlogserver: message of kind %d ends the conversation\n", int(kind));
        Close();
        return;
    }
  }
  void TakePiece() {
    const int32_t n = int32_t(piece.size()) - 1;
    // A bad check byte only marks the log. The remaining pieces are still read, or their bytes
    // would be taken for control messages; Finished then drops the log.
    if (piece[size_t(n)] != CheckByte(piece.data(), n)) intact = false;
    log.insert(log.end(), piece.begin(), piece.end() - 1);
    left -= n;
    if (left > 0) {
      ReadPiece();
      return;
    }
    server->Finished(log, intact, confirmation);
    step = Step::kResult;
    Call(c_Write, confirmation, 2, true);
  }
};

LogServer::LogServer(Integrate integrate) : integrate_(std::move(integrate)) {}

LogServer::~LogServer() { Stop(); }

// Init yields the context that the later calls carry, and the port is set before Publish. A failed
// Init leaves context_ at 0, so Port gives 0 and Stop does nothing.
int16_t LogServer::Start(uint16_t port) {
  NetComponentBlock b{};
  b.selector = c_Init;
  b.magic = kHostMagic;
  b.optionValue = intptr_t(kHostVersionOfTool);
  TcpComponentEntry(&b);
  if (b.result != 0) return int16_t(b.result);
  context_ = b.context;
  b = NetComponentBlock{};
  b.selector = c_SetOption;
  b.context = context_;
  b.optionCode = kOptionPort;
  b.optionValue = port;
  TcpComponentEntry(&b);
  static uint8_t name[] = "\x0AQZ Backup";
  b = NetComponentBlock{};
  b.selector = c_Publish;
  b.context = context_;
  b.name = name;
  TcpComponentEntry(&b);
  if (b.result != 0) {
    // Stop works on a block of its own, so the error in b is still there to return.
    Stop();
    return int16_t(b.result);
  }
  return 0;
}

uint16_t LogServer::Port() const { return context_ ? TcpListenerPort(context_) : 0; }

// context_ goes to 0 at the end, so a second Stop, such as the destructor's after an explicit one,
// returns at once.
void LogServer::Stop() {
  if (!context_) return;
  if (conversation_ && conversation_->step != Step::kDone) {
    NetComponentBlock b{};
    b.selector = c_Close;
    b.context = context_;
    b.connection = conversation_->connection;
    TcpComponentEntry(&b);
  }
  conversation_.reset();
  waiting_.clear();
  NetComponentBlock b{};
  b.selector = c_DeInit;
  b.context = context_;
  TcpComponentEntry(&b);
  context_ = 0;
}

// An empty folder or a failed statvfs keeps the old figures. Both are capped at 32 bits: 10 GiB
// free is reported as 4294967295 bytes, while the volume's size is counted in KB.
void LogServer::MeasureSpace() {
  if (folder.empty()) return;
  struct statvfs v {};
  if (statvfs(folder.c_str(), &v) != 0) return;
  const uint64_t free = uint64_t(v.f_bavail) * v.f_frsize;
  const uint64_t size = uint64_t(v.f_blocks) * v.f_frsize / 1024;
  info.freeBytes = uint32_t(std::min<uint64_t>(free, 0xFFFFFFFFu));
  info.volumeKB = uint32_t(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

void LogServer::Finished(const std::vector<uint8_t>& log, bool intact, uint8_t confirmation[2]) {
  // Kept before the checks, so a damaged log can be looked at too; the confirmation stays 0 on
  // every early return.
  lastLog = log;
  confirmation[0] = 0;
  confirmation[1] = 0;
  // The length test also guards DecodeLogHeader below, which needs a whole header.
  if (!intact || log.size() < size_t(kLogHeaderSize)) {
    std::fprintf(stderr, "qzlogserver: a log of %zu bytes came damaged and is dropped\n", log.size());
    ++logsDropped;
    return;
  }
  // Without an integrate routine a log counts as integrated.
  const int16_t err = integrate_ ? integrate_(log) : int16_t(0);
  if (err) {
    std::fprintf(stderr, "qzlogserver: the log could not be integrated (%d)\n", int(err));
    ++logsDropped;
    return;
  }
  // info moves on only after the routine has succeeded; after an error the next backup is told the
  // old position.
  LogFileHeader h{};
  DecodeLogHeader(log.data(), &h);
  info.identity = h.identity;
  info.integratedHigh = h.lastCounterHigh;
  info.integratedLow = h.lastCounterLow;
  info.heldLogBytes = 0;
  ++info.logsIntegrated;
  ++logsIntegrated;
  confirmation[1] = 1;
}

void LogServer::Begin(int32_t connection) {
  conversation_ = std::make_unique<Conversation>();
  conversation_->server = this;
  conversation_->connection = connection;
  MeasureSpace();
  EncodeMirrorInfo(info, conversation_->record);
  conversation_->Call(c_Write, conversation_->record, kMirrorInfoSize, true);
}

void LogServer::Pump() {
  if (!context_) return;
  NetComponentBlock poll{};
  poll.selector = c_Listen;
  poll.context = context_;
  TcpComponentEntry(&poll);
  // A pass takes at most one new connection, and it queues even when no conversation is live, so
  // turns go in order of arrival.
  if (poll.connection) waiting_.push_back(poll.connection);
  if ((!conversation_ || conversation_->step == Step::kDone) && !waiting_.empty()) {
    const int32_t next = waiting_.front();
    waiting_.pop_front();
    Begin(next);
  }
  NetComponentBlock idle{};
  idle.selector = c_Idle;
  idle.context = context_;
  idle.activity = kIdleUnknown;
  TcpComponentEntry(&idle);
  // Calls that end at once lead to the next without waiting for a pass.
  for (int32_t moves = 0; conversation_ && conversation_->step != Step::kDone && conversation_->op.result <= 0 &&
                          moves < 64;
       ++moves) {
    // A result above 0 is taken as a call still under way and ends the loop. The limit of 64 moves
    // brings Pump back to its caller even while a fast sender keeps every call ending at once.
    conversation_->Next();
  }
}

namespace {

// Walks the records of a log, calling `each` with the offset of every head
// but a table list's; false at the first one `each` refuses, or when a head
// or its data runs past the end.
template <typename Each>
int16_t WalkLog(const std::vector<uint8_t>& log, Each each) {
  // The walk gives 0 when it arrives at the log's end, as a log of a header alone does at once;
  // otherwise it gives -39 or the first non-zero value from `each`.
  if (log.size() < size_t(kLogHeaderSize)) return -39;
  const size_t end = log.size();
  size_t at = size_t(kLogHeaderSize);
  while (at < end) {
    if (at + size_t(kLogRecordHeadSize) > end) return -39;
    LogRecordHead head;
    DecodeLogRecordHead(log.data() + at, &head);
    if (head.marker != kLogRecordMarker || head.length < 0) return -39;
    const size_t data = at + size_t(kLogRecordHeadSize);
    if (head.kind == kLogKindTableList) {
      // Its length is not in its head: the next record's marker ends it.
      size_t next = data;
      while (next + 4 <= end && LoadBE32(log.data() + next) != kLogRecordMarker) ++next;
      // With no further marker, the table list takes the rest of the log and the walk ends.
      at = next + 4 <= end ? next : end;
      continue;
    }
    // Compared with what remains, not as a sum, so a huge length cannot wrap. The subtraction
    // cannot go below 0, as the head was found to fit.
    if (size_t(head.length) > end - data) return -39;
    if (const int16_t err = each(at, head)) return err;
    at = data + size_t(head.length);
  }
  return 0;
}

}  // namespace

int16_t ReplayLog(const std::vector<uint8_t>& log) {
  // A damaged log changes nothing: it is walked whole before any record is
  // replayed.
  if (const int16_t err = WalkLog(log, [](size_t, const LogRecordHead&) { return int16_t(0); })) return err;
  return WalkLog(log, [&log](size_t at, const LogRecordHead& head) -> int16_t {
    // A record without data passes a null handle. Otherwise the handle is freed here whatever the
    // result, so ReplayLogChange must not keep it.
    Handle bytes = nullptr;
    if (head.length > 0) {
      bytes = AllocHandle(head.length);
      if (!bytes) return -108;
      std::memcpy(*bytes, log.data() + at + size_t(kLogRecordHeadSize), size_t(head.length));
    }
    const OSErr err = ReplayLogChange(log.data() + at, bytes);
    if (bytes) FreeHandle(bytes);
    return err;
  });
}

}  // namespace logserver
