// Fuzz target: a screen file shown by ShowFile (the About page, or any text or
// ANSI file a sysop puts beside the door), the whole way: file, paging, pause
// prompts, the caller's line. (The console and the line splitting alone have
// their own target, display_screen_file.) The bytes are written to a file and
// shown in the mode and with the pause the input's first byte chooses, to a
// caller who presses ENTER (or E) at every prompt; the local screen model
// interprets every byte as the sysop's console would. Checked besides "no
// crash": the local cursor stays on the screen, and every byte of the file up
// to its end mark reaches the caller in a run that sends the file as it is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file_display.h"
#include "display/error_report.h"
#include "fake_door.h"

namespace {

// The folder of the file the target shows, made once per process and removed at its end.
char scratchDir[] = "/tmp/reva-fuzz-screen-XXXXXX";

void RemoveScratch() {
  std::remove((std::string(scratchDir) + "/SCREEN.ANS").c_str());
  rmdir(scratchDir);
}

// The file the target shows.
const std::string& ScreenFilePath() {
  static const std::string path = [] {
    if (!mkdtemp(scratchDir)) std::abort();
    std::atexit(RemoveScratch);
    return std::string(scratchDir) + "/SCREEN.ANS";
  }();
  return path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const std::string& path = ScreenFilePath();
  if (!WriteFile(path, data + 1, size - 1)) std::abort();

  platform::FakePlatform& fake = fuzz_door::FreshDoor();
  Caller.AnsiOn = (flags & 8) ? 0 : -1;
  Caller.LocalScreenOn = (flags & 16) ? 0 : -1;
  fuzz_door::OpenLine();
  // The caller's answers: ENTER at every prompt, or E at the first paging prompt.
  const std::string answer = (flags & 32) ? "E" : "\r";
  for (size_t i = 0; i < size / 21 + 4; ++i) fake.CallerSends(answer + "\r");

  const int mode = flags % 3;
  const int pauseAtEnd = (flags >> 2) & 1;
  try {
    ShowFile(path, pauseAtEnd, mode);
  } catch (const ProgramEnd&) {
    // A session end (the keyboard time-out when the answers ran out) is a normal way out.
  }
  fuzz_door::CheckScreenCursor();

  // Sent whole (a file that moves the cursor) or page by page, the file's bytes before
  // its end mark reach the caller in order, only line ends added or taken out.
  if (mode != 2 && answer == "\r") {
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    file = file.substr(0, file.find('\x1a'));
    size_t at = 0;
    for (char c : file) {
      if (c == '\r' || c == '\n') continue;
      at = fake.sent.find(c, at);
      if (at == std::string::npos) __builtin_trap();
      ++at;
    }
  }
  return 0;
}
