// The sysop's console for a door that runs without a terminal. A BBS that runs
// as a service starts the door with no terminal, so its local screen, status
// rows and sysop keys would be out of reach. While such a door runs, this
// module offers the local screen and keyboard on a Unix-domain stream socket
// per node, and `reva-attach` shows them in any terminal.
//
// This file owns the socket folder and file, the one attached viewer, the wire
// protocol (both sides: the door's server and the helpers a viewer uses) and
// nothing else: it never decides whether the door is headless (the Linux
// backend does) and never interprets a key (the door's console does).
//
// Where the socket lives: the folder REVA_MONITOR_DIR names, else
// $XDG_RUNTIME_DIR/reva, else /tmp/reva-<uid>. The last component is created
// 0700; the folder must be a real directory owned by the door's user with no
// group or world access, or the monitor does not start. The socket is
// node<N>-<tag>.sock (0600), where the tag (8 hex digits, MonitorTag) tells
// doors of different door folders or drop-file folders apart, so that two
// BBSes of one user that both have a node 1 never share a socket;
// node<N>-<tag>.lock, held with flock() while the door runs, tells a live door
// (left alone) from a stale socket (replaced); node<N>-<tag>.info (0600) says
// which door it is (node, caller, door folder, drop-file folder) for the
// viewer's list. A door started without those facts uses node<N>.sock.
//
// Security: besides the folder and file permissions, every connection's peer
// credentials (SO_PEERCRED) are checked; a peer whose uid is not the door's
// gets a refusal message and is closed. Only one viewer is attached at a time;
// a second one is told "node N already has a sysop attached" and closed.
//
// The door never waits for a viewer: every socket is non-blocking, at most one
// frame is in flight to the viewer at a time (newer screens replace a frame
// that has not started to go out), frames are sent at most every
// kMonitorFrameIntervalMs, and the key queue and input buffer are bounded.
//
// Wire protocol (the same framing in both directions): each message is
//   type (1 byte) | payload length (2 bytes, little-endian) | payload.
// Door to viewer:
//   'H' hello    version (1 byte, kMonitorProtocolVersion), node (2 bytes LE),
//                rows (1 byte, 25), columns (1 byte, 80). Always the first
//                message to an accepted viewer, followed at once by a frame.
//   'F' frame    cursor row (1 byte, 1-25), cursor column (1 byte, 1-80),
//                cursor shown (1 byte, 0/1), then 25 x 80 cells row by row,
//                each cell two bytes: CP437 character, PC attribute (bits 0-3
//                foreground, 4-6 background, 7 blink). 4003 bytes.
//   'R' refused  a message for the person (ASCII); the door closes afterwards.
//   'B' bye      a message for the person: the door has ended; closes afterwards.
// Viewer to door:
//   'K' key      one key as the door's local keyboard gives it: one byte, or
//                NUL + PC scan code for an extended key. F5 (NUL 0x3F, the
//                shell) is dropped by the door: a shell would run on the
//                BBS's side, where nobody can see it.
// Anything else from a viewer (an unknown type, a bad length) ends its connection.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_screen.h"

namespace platform {

inline constexpr int kMonitorProtocolVersion = 1;
inline constexpr int64_t kMonitorFrameIntervalMs = 20;  // at most 50 frames a second
inline constexpr size_t kMonitorFramePayload = 3 + 2 * LocalScreen::kRows * LocalScreen::kCols;
inline constexpr size_t kMonitorKeyQueueLimit = 64;

// ---------------------------------------------------------------- door side

// Starts offering node `node`'s local screen and keyboard in `dir` (empty: the
// default folder, see MonitorDir). False, with MonitorError() saying why, when
// the folder is unsafe, another live door holds the node, or a call failed.
// Calling it again while running restarts it (for a new node or folder).
struct MonitorDoorInfo;
bool MonitorStart(int node, const std::string& dir = "", const MonitorDoorInfo* info = nullptr);
// Detaches the viewer (telling it the door has ended), closes the socket and
// removes its file. Harmless when not running.
void MonitorStop();
// True between a successful MonitorStart and MonitorStop.
bool MonitorRunning();
// Why the last MonitorStart failed ("" when it did not).
std::string MonitorError();
// The socket file in use ("" when not running).
std::string MonitorSocketPath();

// Appends the descriptors to wait on: the listening socket and, when one is
// attached, the viewer's. Each wants POLLIN; MonitorPollFds also asks for
// POLLOUT while output to a slow viewer waits, so it drains as soon as it can.
void MonitorFds(std::vector<int>& fds);
void MonitorPollFds(std::vector<pollfd>& fds);
// `timeoutMs` shortened to when a frame held back by the rate limit is due
// (negative in and no frame due: stays negative, i.e. no limit).
int64_t MonitorWaitLimitMs(int64_t timeoutMs);
// After poll() (or at any time): accepts or refuses new connections, reads the
// viewer's keys, sends what waits. Never blocks.
void MonitorService();
// The next sysop key from the viewer: one byte, or NUL + scan code; "" when none.
std::string MonitorReadKey();
// Offers the screen to the viewer: the whole frame on attach, afterwards a new
// frame when its Generation() or its cursor changed, rate-limited. Never blocks.
// The screen must outlive the monitor (it is the run's one local screen).
void MonitorPublish(const LocalScreen& screen);
// True while a viewer is attached.
bool MonitorAttached();
// Bytes waiting to go to the viewer (bounded by one frame plus a hello).
size_t MonitorPendingBytes();

// -------------------------------------------------------- both sides

// The default folder: REVA_MONITOR_DIR, else $XDG_RUNTIME_DIR/reva, else /tmp/reva-<uid>.
std::string MonitorDir();
// Where a viewer looks when no folder is given: MonitorDir() first, then
// $XDG_RUNTIME_DIR/reva, /run/user/<uid>/reva, /tmp/reva-<uid> (a door started
// by a service often lacks XDG_RUNTIME_DIR while the sysop's login has it).
std::vector<std::string> MonitorDirCandidates();
// What the viewer's list shows of a running door.
struct MonitorDoorInfo {
  int node = 0;
  std::string caller;      // the caller's name
  std::string doorFolder;  // where the door runs (its data files)
  std::string dropFolder;  // the folder of the drop file the BBS wrote ("" in a local run)
};
// 8 hex digits from the two folders: the part of the socket's name that
// keeps doors of different BBSes apart.
std::string MonitorTag(const std::string& doorFolder, const std::string& dropFolder);
// dir + "/node<N>-<tag>.sock" (without a tag: "/node<N>.sock").
std::string MonitorSocketPath(const std::string& dir, int node, const std::string& tag = "");

// A running door as the viewer finds it.
struct MonitorListing {
  std::string dir, tag;
  MonitorDoorInfo info;  // caller and folders empty for a door that wrote no info
};
// The live doors whose sockets lie in `dirs` (private folders of this user
// only; a socket whose lock nobody holds is stale and left out), in folder
// order, then by node.
std::vector<MonitorListing> MonitorListDoors(const std::vector<std::string>& dirs);

struct MonitorMessage {
  char type = 0;
  std::string payload;
};

// One message in the wire format (payload at most 65535 bytes).
std::string MonitorEncode(char type, std::string_view payload);

// Splits a byte stream into messages. Bounded: a declared length beyond
// `maxPayload` marks the stream broken.
class MonitorDecoder {
 public:
  explicit MonitorDecoder(size_t maxPayload = kMonitorFramePayload) : maxPayload_(maxPayload) {}
  void Feed(const char* bytes, size_t n);
  // The next whole message; false when none is complete (or the stream is broken).
  bool Next(MonitorMessage& message);
  bool Broken() const { return broken_; }
  size_t Buffered() const { return buffer_.size() - start_; }

 private:
  size_t maxPayload_;
  std::string buffer_;
  size_t start_ = 0;
  bool broken_ = false;
};

// A decoded 'F' message.
struct MonitorFrame {
  int cursorRow = 1, cursorCol = 1;
  bool cursorShown = true;
  Cell cells[LocalScreen::kRows][LocalScreen::kCols];
};
// The 'F' payload for a screen.
std::string MonitorFramePayload(const LocalScreen& screen);
// Decodes an 'F' payload; false when it is malformed.
bool MonitorParseFrame(std::string_view payload, MonitorFrame& frame);

// A decoded 'H' message.
struct MonitorHello {
  int version = 0, node = 0, rows = 0, cols = 0;
};
bool MonitorParseHello(std::string_view payload, MonitorHello& hello);

// Connects to node `node`'s socket in `dir` (blocking, close-on-exec). -1 with
// a message for the person in `error` when there is no door, the socket is
// stale or access is denied, and without connecting at all unless `dir` is a
// private folder of this user (a real folder, owned by the user, mode 0700)
// and the socket file is the user's; once connected, the peer must run as
// this user (SO_PEERCRED), or the connection is closed before a byte is read.
int MonitorConnect(const std::string& dir, int node, std::string& error, const std::string& tag = "");

}  // namespace platform
