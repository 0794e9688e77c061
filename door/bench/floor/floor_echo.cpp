// The floor the door is measured against: the fewest steps a program needs
// to pass the load benchmark's and the pair benchmark's checks, written as
// plainly as a door can be (one poll, one read, one write per key). It reads
// the node's configuration and DOOR.SYS, asks the ANSI question, shows a
// title prompt, the menu prompt, the About page (reva1.ans in one read and
// one write), echoes the caller's keys, answers each line with a fixed reply
// and the prompt, and on QUIT writes DOOR.SYS back with line 20 upper-cased.
// A node whose DOOR.SYS is missing appends one error line to LINTEL.ERR and
// ends with status 1. Nothing here is part of reva.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
int in = 0, out = 1;

void Send(const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = write(out, s.data() + off, s.size() - off);
    if (n <= 0) _exit(0);
    off += static_cast<size_t>(n);
  }
}

// The caller's next data byte (telnet commands skipped); the program ends at end of file.
std::string pending;
size_t at = 0;
int NextByte() {
  for (;;) {
    while (at < pending.size()) {
      unsigned char b = static_cast<unsigned char>(pending[at++]);
      if (b != 255) return b;
      if (at >= pending.size()) break;
      unsigned char cmd = static_cast<unsigned char>(pending[at++]);
      if (cmd >= 251 && cmd <= 254) {
        ++at;
      } else if (cmd == 250) {
        while (at + 1 < pending.size() && !(static_cast<unsigned char>(pending[at]) == 255 &&
                                            static_cast<unsigned char>(pending[at + 1]) == 240))
          ++at;
        at += 2;
      }
    }
    pollfd p{in, POLLIN, 0};
    poll(&p, 1, -1);
    char buf[4096];
    ssize_t n = read(in, buf, sizeof buf);
    if (n <= 0) _exit(0);
    pending.assign(buf, static_cast<size_t>(n));
    at = 0;
  }
}

std::string ReadFile(const std::string& path, bool& ok) {
  ok = false;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "";
  struct stat st{};
  fstat(fd, &st);
  std::string data(static_cast<size_t>(st.st_size), '\0');
  ssize_t n = read(fd, data.data(), data.size());
  close(fd);
  ok = n == st.st_size;
  return data;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  bool ok = false;
  const std::vector<std::string> cfg = Lines(ReadFile(argv[1], ok));
  if (!ok || cfg.empty()) return 2;
  const std::string dropPath = cfg[0];
  std::vector<std::string> drop = Lines(ReadFile(dropPath, ok));
  if (!ok || drop.size() < 20) {
    char line[96];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::snprintf(line, sizeof line, "Lintel: ERROR #  53  in Line 30  ON %02d-%02d-%04d AT %02d:%02d:%02d\r\n",
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    int log = open("LINTEL.ERR", O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (log >= 0) {
      [[maybe_unused]] ssize_t n = write(log, line, std::strlen(line));
      close(log);
    }
    return 1;
  }
  int one = 1;
  setsockopt(out, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const std::string prompt = drop[9] + " > ";

  Send("\x1b[6n");
  while (NextByte() != 'R') {
  }
  Send("\x1b[2J THE SEMI-INTELLIGENT BBS DOOR\r\n Press (ENTER) to Continue ");
  while (NextByte() != '\r') {
  }
  for (;;) {
    Send("\x1b[2J Your Choice? ");
    int k = NextByte();
    if (k == 'r' || k == 'R') break;
    if (k == '\r') {  // the About page, then its pause prompt
      std::string page = ReadFile("reva1.ans", ok);
      page += " Press (ENTER) to Continue ";
      Send(page);
      while (NextByte() != '\r') {
      }
    }
  }
  Send("\x1b[2J WOULD YOU LIKE TO CHAT?\r\n" + prompt);
  std::string line;
  for (;;) {
    int k = NextByte();
    if (k == '\r') {
      if (line == "QUIT" || line == "quit") break;
      Send("\r\n >  I SEE.\r\n" + prompt);
      line.clear();
    } else if (k >= 32 && k < 127) {
      line += static_cast<char>(k);
      Send(std::string(1, static_cast<char>(k)));
    }
  }
  Send("\x1b[2J THANK YOU FOR USING REVA\r\n");
  for (char& c : drop[19]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string back;
  for (const std::string& l : drop) back += l + "\r\n";
  int fd = open(dropPath.c_str(), O_WRONLY | O_TRUNC);
  if (fd >= 0) {
    [[maybe_unused]] ssize_t n = write(fd, back.data(), back.size());
    close(fd);
  }
  return 0;
}
