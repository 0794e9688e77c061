// What the monitor tests share: a private temporary folder per test, a viewer
// on a real socket, and a pump that services the door side until something
// is seen (bounded by a number of rounds, never by a timed assertion).
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/local_screen.h"
#include "platform/monitor.h"

namespace monitor_test {

// A fresh folder under the system's temporary folder; the monitor folder inside is created by the monitor.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "reva-monitor-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    base_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  std::string Path() const { return base_; }
  std::string MonitorDir() const { return base_ + "/mon"; }

 private:
  std::string base_;
};

// The viewer's side of one connection.
struct Viewer {
  int fd = -1;
  platform::MonitorDecoder decoder;
  std::vector<platform::MonitorMessage> messages;
  bool closed = false;

  Viewer() = default;
  Viewer(const Viewer&) = delete;
  ~Viewer() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  // Takes whatever arrived, without waiting.
  void Read() {
    if (fd < 0) return;
    char buf[8192];
    for (;;) {
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        decoder.Feed(buf, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) closed = true;
      break;
    }
    platform::MonitorMessage m;
    while (decoder.Next(m)) messages.push_back(m);
  }
  // The newest frame received, if any.
  bool LastFrame(platform::MonitorFrame& frame) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->type == 'F') return platform::MonitorParseFrame(it->payload, frame);
    return false;
  }
  int Count(char type) const {
    int n = 0;
    for (const auto& m : messages) n += m.type == type;
    return n;
  }
  void SendKey(const std::string& key) {
    std::string msg = platform::MonitorEncode('K', key);
    ASSERT_EQ(send(fd, msg.data(), msg.size(), MSG_NOSIGNAL), static_cast<ssize_t>(msg.size()));
  }
};

// Runs the door's side (service + publish of `screen`) and reads `viewers`
// until `done` holds; false when it never did within many rounds.
inline bool Pump(const platform::LocalScreen& screen, std::vector<Viewer*> viewers, const std::function<bool()>& done,
                 int rounds = 2000) {
  for (int i = 0; i < rounds; ++i) {
    platform::MonitorPublish(screen);
    platform::MonitorService();
    for (Viewer* v : viewers) v->Read();
    if (done()) return true;
    std::vector<pollfd> fds;
    platform::MonitorPollFds(fds);
    for (Viewer* v : viewers)
      if (v->fd >= 0) fds.push_back({v->fd, POLLIN, 0});
    poll(fds.data(), fds.size(), static_cast<int>(platform::MonitorWaitLimitMs(5)));
  }
  return false;
}

}  // namespace monitor_test
