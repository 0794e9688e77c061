// Whole-session scenarios in a small text format, one file each under
// tests/scenarios/, run by one parameterised test. A scenario schedules what
// the caller sends and the sysop presses (at the scenario's current moment,
// which "time passes N s" moves on), runs door operations that take that
// input as the fake clock reaches it, and checks the local screen, the
// caller's bytes and the picture by effect. The steps:
//
//   session [plain] [nocolour]        a fresh door with a caller on the line (ANSI, colour)
//   file NAME "content"               a file in the scenario's scratch folder
//   caller sends "bytes"              \r \n \e \b \xHH \\ \" as in C
//   sysop presses KEY                 F1-F12, ESC, ENTER, UP, DOWN, LEFT, RIGHT, HOME, or "x"
//   time passes N s
//   door reads a line [max N]         CallerInput with echo, as the chat reads a line
//   door says "text" at ROW COL       DISPLAY in bright white, colour codes on
//   door shows file NAME [mode M] [pause P]
//   door pauses                       PressEnter
//   door asks continue or exit        ContinueOrExit
//   expect row N "text"               the local row, trailing blanks dropped
//   expect row N contains "text"
//   expect input "text"               Caller.InputResult
//   expect cursor ROW COL             the tracked cursor
//   expect caller bytes "bytes"       exactly what the caller got since the last such check
//   expect caller bytes contain "bytes"   somewhere in what the caller got since then
//   expect same picture               the caller's bytes replayed into a VT-style
//                                     terminal show rows 1-23 as the local screen does
//   expect the door ends              the last door operation ended the program
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "base/faults.h"
#include "core/caller_input.h"
#include "core/file_display.h"
#include "display/display.h"
#include "platform/local_screen.h"
#include "tests/support/caller_terminal.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

namespace fs = std::filesystem;

namespace {

const fs::path kScenarioDir = fs::path(REVA_SOURCE_DIR) / "tests" / "scenarios";

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kScenarioDir))
    if (entry.path().extension() == ".scenario") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One line of a scenario split into words; a quoted word keeps its blanks and escapes.
struct Words {
  std::vector<std::string> w;
  std::vector<bool> quoted;
  size_t size() const { return w.size(); }
  const std::string& operator[](size_t i) const { return w[i]; }
  bool Is(size_t i, const char* word) const { return i < w.size() && !quoted[i] && w[i] == word; }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Split(const std::string& line, Words& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
      out.w.push_back(word);
      out.quoted.push_back(false);
      continue;
    }
    for (++i;; ++i) {
      if (i >= line.size()) {
        error = "a quoted text without its closing quote";
        return false;
      }
      char c = line[i];
      if (c == '"') break;
      if (c != '\\') {
        word += c;
        continue;
      }
      if (++i >= line.size()) break;
      switch (line[i]) {
        case 'r': word += '\r'; break;
        case 'n': word += '\n'; break;
        case 'e': word += '\x1b'; break;
        case 'b': word += '\b'; break;
        case '0': word += '\0'; break;
        case 'x': {
          int hi = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
          int lo = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
          if (hi < 0 || lo < 0) {
            error = "\\x needs two hex digits";
            return false;
          }
          word += static_cast<char>(hi * 16 + lo);
          i += 2;
          break;
        }
        default: word += line[i]; break;
      }
    }
    ++i;
    out.w.push_back(word);
    out.quoted.push_back(true);
  }
  return true;
}

// What a sysop's key name stands for as a PC key.
std::string SysopKey(const Words& w, size_t i) {
  if (w.quoted[i]) return w[i];
  struct Named { const char* name; int scan; };
  static constexpr Named kKeys[] = {
      {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},   {"F6", 0x40},   {"F7", 0x41},
      {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"F11", 0x85}, {"F12", 0x86}, {"UP", 0x48},  {"DOWN", 0x50},
      {"LEFT", 0x4B}, {"RIGHT", 0x4D}, {"HOME", 0x47},
  };
  if (w[i] == "ESC") return "\x1b";
  if (w[i] == "ENTER") return "\r";
  for (const Named& k : kKeys)
    if (w[i] == k.name) return platform::FakePlatform::Extended(static_cast<uint8_t>(k.scan));
  return "";
}

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 27) out += "\\e";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\b') out += "\\b";
    else if (c >= 32 && c < 127) out += static_cast<char>(c);
    else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// Two cells look the same: the same character in the same colours, where the
// foreground of a blank (which shows no ink) does not count.
bool SameLook(const platform::Cell& a, const platform::Cell& b) {
  if (a.ch != b.ch) return false;
  if (a.ch == ' ') return (a.attr & 0x70) == (b.attr & 0x70);
  return a.attr == b.attr;
}

class Scenario : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("reva-scenario-" + std::to_string(getpid()) + "-" + GetParam());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    oldCwd_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    fs::remove_all(folder_);
  }

  // Runs one step; false (with a failure recorded) when the scenario cannot go on.
  bool Step(const Words& w, const std::string& where) {
    if (w.Is(0, "session")) {
      fake_ = &FreshDoorSession({.minutes = 999, .startUp = true});
      Caller.BbsName = "Scenario BBS";
      Caller.UserName = "Joe Caller";
      for (size_t i = 1; i < w.size(); ++i) {
        if (w.Is(i, "plain")) Caller.AnsiOn = 0;
        if (w.Is(i, "nocolour")) Caller.ColourOn = 0;
      }
      OpenLineAsStartUpDoes();
      start_ = fake_->nowMs;
      at_ = 0;
      marked_ = 0;
      return true;
    }
    if (!fake_) return Fail(where, "the scenario must start with a session");
    if (w.Is(0, "file") && w.size() == 3) {
      std::ofstream(folder_ / w[1], std::ios::binary) << w[2];
      return true;
    }
    if (w.Is(0, "caller") && w.Is(1, "sends") && w.size() == 3) {
      fake_->callerQueue.push_back({start_ + at_, w[2]});
      return true;
    }
    if (w.Is(0, "sysop") && w.Is(1, "presses") && w.size() == 3) {
      std::string key = SysopKey(w, 2);
      if (key.empty()) return Fail(where, "no such key: " + w[2]);
      fake_->keyQueue.push_back({start_ + at_, key});
      return true;
    }
    if (w.Is(0, "time") && w.Is(1, "passes") && w.size() == 4 && w.Is(3, "s")) {
      at_ += static_cast<int64_t>(std::stod(w[2]) * 1000);
      return true;
    }
    if (w.Is(0, "door")) return Door(w, where);
    if (w.Is(0, "expect")) return Expect(w, where);
    return Fail(where, "a step this format does not have");
  }

  bool Door(const Words& w, const std::string& where) {
    ended_ = false;
    try {
      if (w.Is(1, "reads") && w.Is(2, "a") && w.Is(3, "line")) {
        int max = w.Is(4, "max") && w.size() > 5 ? std::stoi(w[5]) : 0;
        CallerInput(max, 0, 14, 0, 1, "", 11, 0, 0, 0, 1);
      } else if (w.Is(1, "says") && w.size() == 6 && w.Is(3, "at")) {
        DISPLAY(w[2], 15, 0, 0, 0, std::stoi(w[4]), std::stoi(w[5]), 0, 0, 0, 1);
      } else if (w.Is(1, "shows") && w.Is(2, "file") && w.size() >= 4) {
        int mode = 1, pause = 0;
        for (size_t i = 4; i + 1 < w.size(); i += 2) {
          if (w.Is(i, "mode")) mode = std::stoi(w[i + 1]);
          else if (w.Is(i, "pause")) pause = std::stoi(w[i + 1]);
        }
        ShowFile(w[3], pause, mode);
      } else if (w.Is(1, "pauses")) {
        PressEnter();
      } else if (w.Is(1, "asks") && w.Is(2, "continue")) {
        ContinueOrExit();
      } else {
        return Fail(where, "a door operation this format does not have");
      }
    } catch (const ProgramEnd&) {
      ended_ = true;
    }
    at_ = std::max(at_, fake_->nowMs - start_);
    return true;
  }

  bool Expect(const Words& w, const std::string& where) {
    platform::LocalScreen& screen = platform::Screen();
    if (w.Is(1, "row") && w.size() >= 4) {
      int row = std::stoi(w[2]);
      std::string text = screen.Text(row, row).substr(0, 80);
      text.erase(text.find_last_not_of(' ') + 1);
      if (w.Is(3, "contains") && w.size() == 5)
        EXPECT_NE(text.find(w[4]), std::string::npos) << where << "\nrow " << row << ": " << text;
      else
        EXPECT_EQ(text, w[3]) << where << "\n" << screen.Dump();
      return true;
    }
    if (w.Is(1, "input") && w.size() == 3) {
      EXPECT_EQ(Caller.InputResult, w[2]) << where;
      return true;
    }
    if (w.Is(1, "cursor") && w.size() == 4) {
      EXPECT_EQ(Caller.CurRow, std::stoi(w[2])) << where;
      EXPECT_EQ(Caller.CurCol, std::stoi(w[3])) << where;
      return true;
    }
    if (w.Is(1, "caller") && w.Is(2, "bytes")) {
      const std::string got = fake_->sent.substr(marked_);
      if (w.Is(3, "contain") && w.size() == 5) {
        EXPECT_NE(got.find(w[4]), std::string::npos) << where << "\ngot: " << Printable(got);
      } else if (w.size() == 4) {
        EXPECT_EQ(Printable(got), Printable(w[3])) << where;
        marked_ = fake_->sent.size();
      } else
        return Fail(where, "expect caller bytes \"...\" or expect caller bytes contain \"...\"");
      return true;
    }
    if (w.Is(1, "same") && w.Is(2, "picture")) {
      CallerTerminal terminal(fake_->sent);
      for (int r = 1; r <= 23; ++r)
        for (int c = 1; c <= 80; ++c)
          if (!SameLook(terminal.screen.GetCell(r, c), screen.GetCell(r, c))) {
            ADD_FAILURE() << where << ": row " << r << ", column " << c << " differs\ncaller's screen:\n"
                          << terminal.screen.Dump() << "local screen:\n"
                          << screen.Dump();
            return true;
          }
      return true;
    }
    if (w.Is(1, "the") && w.Is(2, "door") && w.Is(3, "ends")) {
      EXPECT_TRUE(ended_) << where;
      return true;
    }
    return Fail(where, "an expectation this format does not have");
  }

  bool Fail(const std::string& where, const std::string& what) {
    ADD_FAILURE() << where << ": " << what;
    return false;
  }

  fs::path folder_, oldCwd_;
  platform::FakePlatform* fake_ = nullptr;
  int64_t start_ = 0, at_ = 0;
  size_t marked_ = 0;
  bool ended_ = false;
};

TEST_P(Scenario, RunsAsWritten) {
  const fs::path path = kScenarioDir / (GetParam() + ".scenario");
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Words w;
    std::string error;
    const std::string where = GetParam() + ".scenario:" + std::to_string(number) + ": " + line;
    if (!Split(line, w, error)) FAIL() << where << ": " << error;
    if (w.size() == 0) continue;
    if (!Step(w, where)) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Scenario, testing::ValuesIn(ScenarioNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
