// The serial-port records live as long as the program: an open makes the
// key's record, a close only clears its descriptor. Handles: kClosed for a
// port never opened or closed, kInvalid after a failed open, otherwise an
// open descriptor of ours (never 0: descriptor 0 is the server's input).
#include "commands/channels/serial_port.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/resources/program_identity.h"
#include "platform/config/profiles.h"
#include "platform/time/clock.h"

namespace {

constexpr int32_t kClosed = -1;
constexpr int32_t kInvalid = -2;
constexpr int32_t kCloseSelector = 11;
constexpr int32_t kCommFailed = -21;
constexpr int32_t kNoRecord = -28;
constexpr int32_t kWriteMessage = 42;
constexpr int32_t kReadMessage = 52;
// Integer division makes a tick 16 ms here, so the default of 600 ticks becomes a wait of 9600 ms.
constexpr int32_t kMillisecondsPerTick = 1000 / 60;

struct SerialPortRecord {
  int16_t key;
  int32_t handle;
  int32_t selector;
  uint32_t configuration;
  serial_icounter_struct counts;  // the device's error counts at the last look
};

struct SerialErrorRecord {
  int32_t message;
  int32_t code;
  // Points at a string literal, so it stays valid for the whole run and is not to be freed or
  // written to.
  const char* step;
};

// Built on first use, so it is ready even for a call made during static initialization. The
// records are held by pointer, which keeps a SerialPortRecord* valid when a later open inserts
// another record in front.
std::vector<std::unique_ptr<SerialPortRecord>>& Records() {
  static std::vector<std::unique_ptr<SerialPortRecord>> records;
  return records;
}

SerialErrorRecord gSerialError = {0, 0, nullptr};
int32_t gWriteTimeoutTicks = 0;

void Outcome(int32_t message, int32_t code, const char* step) { gSerialError = {message, code, step}; }
void Cleared() { Outcome(0, 0, nullptr); }

// Null for a key that was never opened. The exported calls that work on a port then return at once
// and leave the error record as it was, except SerOpenN, which makes the record.
SerialPortRecord* FindRecord(int16_t key) {
  for (auto& r : Records())
    if (r->key == key) return r.get();
  return nullptr;
}

// One test covers a missing record, kClosed and kInvalid, since both marks are negative.
bool IsOpen(const SerialPortRecord* r) { return r && r->handle >= 0; }

struct BaudRow {
  int32_t code;
  int32_t rate;
};
// Codes are compared with the low 10 bits of the configuration word, so each must lie in 0 to 1023
// and be different from the others.
const BaudRow kBaudRows[] = {{380, 300},  {189, 600},   {94, 1200},  {62, 1800},  {46, 2400},
                             {30, 3600},  {22, 4800},   {14, 7200},  {10, 9600},  {4, 19200},
                             {2, 28800},  {1, 38400},   {0, 57600},  {1022, 115200}, {1021, 230400}};

speed_t StandardSpeed(int32_t rate) {
  switch (rate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return BOTHER;
  }
}

// The classic driver's configuration made termios settings; false when the
// system would refuse them (rate or byte size 0, one and a half stop bits).
bool Configure(int32_t fd, const SerialSettings& s) {
  // The current settings are read first, so that flags not named below keep the device's values.
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) {
    Outcome(0, kCommFailed, " ResetPort");
    return false;
  }
  if (s.rate == 0 || s.byteSize == 0 || s.stopBits == 1) {
    Outcome(0, kCommFailed, "Config port E/S");
    return false;
  }
  // Input must arrive byte for byte: ICRNL, for one, would turn a 13 into a 10, and ISTRIP would
  // cut the eighth bit. INPCK and the XON/XOFF flags are put back further down when the settings
  // ask for them.
  t.c_iflag &= ~tcflag_t(IXON | IXOFF | INPCK | ICRNL | INLCR | IGNCR | ISTRIP);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHOE | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD);
  // CREAD turns the receiver on; CLOCAL ignores the modem lines, so a cable without carrier detect
  // still works.
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cflag |= s.byteSize == 6 ? CS6 : s.byteSize == 7 ? CS7 : CS8;
  if (s.parity != 0) {
    t.c_cflag |= PARENB;
    t.c_iflag |= INPCK;
    if (s.parity == 1) t.c_cflag |= PARODD;
  }
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  if (s.handshake == 1) t.c_iflag |= IXON | IXOFF;
  if (s.handshake == 2) t.c_cflag |= CRTSCTS;
  // 17 and 19 are the XON and XOFF characters; they take effect when IXON or IXOFF is set.
  t.c_cc[VSTART] = 17;
  t.c_cc[VSTOP] = 19;
  // With both at 0 a read returns at once with what is there, possibly nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // For 9600 the flag B9600 selects the speed; for 28800 the flag is BOTHER and the number in
  // c_ispeed and c_ospeed selects it.
  const speed_t speed = StandardSpeed(s.rate);
  t.c_cflag |= speed;
  // With the input speed bits at zero the input rate follows the output rate.
  t.c_cflag &= ~tcflag_t(CIBAUD);
  t.c_ispeed = speed_t(s.rate);
  t.c_ospeed = speed_t(s.rate);
  if (ioctl(fd, TCSETS2, &t) != 0) {
    Outcome(0, kCommFailed, "Config port E/S");
    return false;
  }
  Cleared();
  return true;
}

void OpenSerialPort(SerialPortRecord* r) {
  const SerialSettings s = DecodeSerialSettings(r->selector, int32_t(r->configuration));
  char path[256];
  SerialDevicePath(s.port, path, sizeof path);
  // A selector without a port skips open(), so errno stays 0 and the failure is reported as
  // ENOENT.
  errno = 0;
  const int32_t fd = s.port > 0 ? open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) {
    r->handle = kInvalid;
    Outcome(0, errno != 0 ? errno : ENOENT, "Ouverture du port");
    return;
  }
  r->handle = fd;
  // Zeroed first, so a device that refuses the count request starts from zeros and not from an
  // earlier opening's counts.
  std::memset(&r->counts, 0, sizeof r->counts);
  ioctl(fd, TIOCGICOUNT, &r->counts);  // a device without counts (a pseudo-terminal) has none
  // When the settings are refused the descriptor stays open and the key counts as open; the caller
  // learns of it from the code in the error record.
  if (!Configure(fd, s)) gSerialError.message = 0;
}

void CloseSerialPort(SerialPortRecord* r) {
  // After a failed open there is nothing to close, and the error record keeps what that open left.
  if (!r || r->handle == kInvalid) return;
  if (r->handle == kClosed) {
    // The port is already closed: the close is refused as a close of no
    // handle, without a system call (descriptor 0 is the server's input).
    Outcome(0, kCommFailed, " FermePortSerie");
    return;
  }
  const int32_t fd = r->handle;
  // Marked closed before the system call, so the descriptor is not used or closed again even when
  // close() reports an error.
  r->handle = kClosed;
  if (close(fd) != 0) Outcome(0, kCommFailed, " FermePortSerie");
  else Cleared();
}

int32_t WriteTimeoutMilliseconds() {
  const int32_t ticks = gWriteTimeoutTicks > 0 ? gWriteTimeoutTicks : kSerialDefaultWriteTimeoutTicks;
  return ticks * kMillisecondsPerTick;
}

}  // namespace

// Below 100 the last digit picks the port (1 is port 1, 0 is port 2) and the tens digit the
// handshake: 21 is port 1 with XON/XOFF, 30 is port 2 with hardware handshake. From 100 on the
// last two digits are the port: 203 is port 3 with XON/XOFF. In the word, 3082 = 3072 + 10 gives 8
// data bits, 9600 baud, no parity and one stop bit.
SerialSettings DecodeSerialSettings(int32_t selector, int32_t configuration) {
  SerialSettings s = {0, 0, 0, 0, 0, 0};
  int32_t mode = 0;
  if (selector >= 0 && selector < 100) {
    if (selector % 10 == 0) s.port = 2;
    if (selector % 10 == 1) s.port = 1;
    mode = selector / 10 % 10;
    s.handshake = mode == 2 ? 1 : mode == 3 ? 2 : 0;
  } else if (selector >= 100) {
    s.port = int16_t(selector % 100);
    mode = selector / 100;
    s.handshake = mode == 2 ? 1 : mode == 3 ? 2 : 0;
  }
  const int32_t word = configuration & 0xFFFF;
  for (const BaudRow& row : kBaudRows)
    if ((word & 0x3FF) == row.code) s.rate = row.rate;
  switch (word & 0xC00) {
    case 2048: s.byteSize = 6; break;
    case 1024: s.byteSize = 7; break;
    case 3072: s.byteSize = 8; break;
    // A field of 0 has no row; the byte size 0 then makes Configure refuse the settings.
    default: s.byteSize = 0;
  }
  switch (word & 0x3000) {
    case 4096: s.parity = 1; break;
    case 12288: s.parity = 2; break;
    default: s.parity = 0;
  }
  switch (word & 0xC000) {
    case 32768: s.stopBits = 1; break;
    case 49152: s.stopBits = 2; break;
    default: s.stopBits = 0;
  }
  return s;
}

void SerialDevicePath(int16_t port, char* path, int32_t size) {
  char key[16];
  std::snprintf(key, sizeof key, "COM%d", port);
  char fallback[32];
  // Device numbers start at 0: port 1 falls back to /dev/ttyS0 when the INI file has no COM1
  // entry.
  std::snprintf(fallback, sizeof fallback, "/dev/ttyS%d", port - 1);
  win::GetPrivateProfileStringA("Serial ports", key, fallback, path, uint32_t(size), kAppIniFile);
}

bool SerialPortOpen(int16_t key) { return IsOpen(FindRecord(key)); }

void SetSerialWriteTimeout(int32_t ticks) { gWriteTimeoutTicks = ticks; }

extern "C" {

void AfficheConfigN(int16_t) {}

// Any of the three pointers may be null. Reading does not clear the record, and step can come back
// null after a success.
int32_t GetErreurPortSerieN(int32_t* message, int32_t* code, char** step) {
  if (message) *message = gSerialError.message;
  if (code) *code = gSerialError.code;
  if (step) *step = const_cast<char*>(gSerialError.step);
  return gSerialError.message != 0 || gSerialError.code != 0;
}

void SerCloseN(int16_t key) { CloseSerialPort(FindRecord(key)); }

void SerOpenN(int16_t key, int32_t selector, int32_t configuration) {
  SerCloseN(key);
  // With the close selector the outcome left in the record is that of the close just made.
  if (selector == kCloseSelector) return;
  SerialPortRecord* r = FindRecord(key);
  if (!r) {
    auto made = std::make_unique<SerialPortRecord>();
    made->key = key;
    made->handle = kClosed;
    r = made.get();
    // Newest first, as the list has always been searched.
    Records().insert(Records().begin(), std::move(made));
  }
  r->selector = selector;
  r->configuration = uint32_t(configuration);
  OpenSerialPort(r);
}

// count carries the buffer's size in and the bytes read out. No data waiting is a success with a
// count of 0.
void SerReadN(int16_t key, uint32_t* count, char* buffer) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return;
  if (!IsOpen(r)) {
    *count = 0;
    return Outcome(kReadMessage, EBADF, "SerRead");
  }
  const ssize_t got = read(r->handle, buffer, *count);
  if (got < 0 && errno != EAGAIN) {
    *count = 0;
    return Outcome(kReadMessage, errno, "SerRead");
  }
  *count = got < 0 ? 0 : uint32_t(got);
  Cleared();
}

// Returns -1 for an unknown key, 0 on failure, otherwise the bytes written. A write of 0 bytes on
// an open port also returns 0, so the error record tells the two apart. On failure count is 0 even
// when part of the data has gone out.
int32_t SerWriteN(int16_t key, uint32_t* count, char* buffer) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return -1;
  uint32_t written = 0;
  int32_t error = IsOpen(r) ? 0 : EBADF;
  const uint32_t start = CurrentMilliseconds();
  while (error == 0 && written < *count) {
    const ssize_t n = write(r->handle, buffer + written, *count - written);
    if (n > 0) {
      written += uint32_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN) {
      error = errno;
      break;
    }
    // The time-out covers the whole write and not each piece. The unsigned subtraction stays right
    // when the millisecond clock wraps.
    const int32_t left = WriteTimeoutMilliseconds() - int32_t(CurrentMilliseconds() - start);
    struct pollfd p = {r->handle, POLLOUT, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) error = ETIMEDOUT;
  }
  if (error != 0) {
    *count = 0;
    Outcome(kWriteMessage, error, "SerWrite");
    return 0;
  }
  Cleared();
  return int32_t(*count);
}

// Counts the bytes waiting without taking them.
void SerGetBufN(int16_t key, uint32_t* count) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return;
  int32_t waiting = 0;
  if (!IsOpen(r) || ioctl(r->handle, TIOCINQ, &waiting) != 0) {
    *count = 0;
    return Outcome(0, kCommFailed, "SerGetBuf");
  }
  *count = uint32_t(waiting);
  Cleared();
}

uint32_t SerErrorN(int16_t key, uint32_t mask) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return 0;
  if (!IsOpen(r)) {
    Outcome(0, kCommFailed, "SerError");
    return 0;
  }
  // The default 1046 is 1024 + 16 + 4 + 2, so a framing error (8) or a buffer overrun (1) shows
  // when the caller's mask names it.
  if (mask == 0) mask = kSerialErrorMaskDefault;
  uint32_t bits = 0;
  serial_icounter_struct now;
  if (ioctl(r->handle, TIOCGICOUNT, &now) == 0) {
    // The counts that grew since the last look, as the classic error bits;
    // looking clears them.
    if (now.overrun != r->counts.overrun) bits |= 0x2;
    if (now.buf_overrun != r->counts.buf_overrun) bits |= 0x1;
    if (now.parity != r->counts.parity) bits |= 0x4;
    if (now.frame != r->counts.frame) bits |= 0x8;
    if (now.brk != r->counts.brk) bits |= 0x10;
    // The new counts are kept whatever the mask, so an error masked out now is not reported by the
    // next call either.
    r->counts = now;
  }
  Outcome(0, 0, "");
  return bits & mask;
}

// The break lasts until SerClrBrkN ends it.
void SerSetBrkN(int16_t key) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return;
  if (!IsOpen(r) || ioctl(r->handle, TIOCSBRK) != 0) return Outcome(0, kCommFailed, "SerSetBrk");
  Cleared();
}

void SerClrBrkN(int16_t key) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return;
  if (!IsOpen(r) || ioctl(r->handle, TIOCCBRK) != 0) return Outcome(0, kCommFailed, "SerClrBrk");
  Cleared();
}

void SerResetN(int16_t key) {
  SerialPortRecord* r = FindRecord(key);
  if (!r) return;
  // What waits to be read or written is dropped (the cancel of pending I/O).
  if (!IsOpen(r) || ioctl(r->handle, TCFLSH, TCIOFLUSH) != 0) return Outcome(kWriteMessage, errno ? errno : EBADF, "SerReset");
  Cleared();
}

// Looks at no port: the answer is 1 for an unknown or closed key too, and an earlier failure is
// wiped from the error record.
int32_t SerEstEnvoiN(int16_t) {
  Outcome(0, 0, "");
  return 1;
}

}  // extern "C"
