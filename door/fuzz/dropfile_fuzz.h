// What the drop-file fuzz targets share: a scratch folder of their own (in
// memory where the machine has one), one door session on the fuzzed bytes
// (read, status line, write-back), and the checks a session must pass: the
// door's own ways of ending are the only ways out, what the door wrote it can
// read again and writes back unchanged, and no byte outside a record changes.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "base/run_state.h"
#include "core/exit.h"
#include "display/error_report.h"
#include "display/status_line.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "tests/support/fake_platform.h"

namespace dropfile_fuzz {

// The scratch folder, which is also the current folder (LINTEL.ERR lands there).
inline const std::string& Folder() {
  static const std::string dir = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("reva-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    static const std::string remove = d.string();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(remove, ec);
    });
    return d.string();
  }();
  return dir;
}

inline std::string PathOf(const std::string& Name) { return Folder() + "/" + Name; }

inline void WriteFile(const std::string& Name, const std::string& Bytes) {
  std::ofstream(PathOf(Name), std::ios::binary | std::ios::trunc) << Bytes;
}

inline std::string ReadFile(const std::string& Name) {
  std::ifstream in(PathOf(Name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh run: an empty caller record, a fake platform at a fixed moment.
inline void Fresh() {
  platform::FakePlatform& fake = platform::InstallFake();
  ResetRunState();
  fake.SetTime(10, 11, 12);
}

// Reads the configured drop file, runs the status line once, writes back.
// False when the door ended or raised a run-time error on the way, which is
// a normal outcome for bad input.
inline bool Session(const std::string& Name) {
  Caller.DropFilePath = PathOf(Name);
  try {
    ReadDropFile();
    Caller.LocalOnly = Caller.BaudText == "LOCAL" ? 1 : 0;
    Caller.DoorStartMinute = 611;
    DrawStatusLine();
    WriteBackDropFile();
  } catch (const ProgramEnd&) {
    return false;
  } catch (const RuntimeFault&) {
    return false;
  }
  return true;
}

// One text family on the fuzzed bytes. What the writer gave back must read
// again, and after a few rounds the file must stay as it is (the first
// write-backs may still reshape what the BBS wrote: a last-call date of
// "12/05/1992" becomes "12-05-92"; an empty one "--", then "------", then
// "--------", where it stays).
inline int RunTextFamily(const std::string& Name, const uint8_t* Data, size_t Size) {
  Fresh();
  WriteFile(Name, std::string(reinterpret_cast<const char*>(Data), Size));
  if (!Session(Name)) return 0;
  std::string previous;
  for (int round = 2; round <= 4; ++round) {
    previous = ReadFile(Name);
    Fresh();
    if (!Session(Name)) __builtin_trap();  // the door cannot read what it wrote
  }
  if (ReadFile(Name) != previous) __builtin_trap();
  return 0;
}

// Offsets [From, To) as a set, for the writers' lists of the bytes they own.
inline void Own(std::set<size_t>& Owned, size_t From, size_t To) {
  for (size_t i = From; i < To; ++i) Owned.insert(i);
}

// Traps unless After differs from Before only at the owned offsets of the
// record that starts at Start, and has the same length.
inline void ExpectOnlyOwnedBytesChanged(const std::string& Before, const std::string& After, size_t Start,
                                        const std::set<size_t>& Owned) {
  if (Before.size() != After.size()) __builtin_trap();
  for (size_t i = 0; i < Before.size(); ++i) {
    if (Before[i] == After[i]) continue;
    if (i < Start || Owned.count(i - Start) == 0) __builtin_trap();
  }
}

}  // namespace dropfile_fuzz
