// The pause prompts and ShowFile: paging, positioned ANSI files in one piece,
// the bytes each side gets, and the names found without regard to case.
#include "core/file_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "base/session_output.h"
#include "tests/display/display_fixture.h"

namespace {

const std::string R = "\x1b[0m";
const std::string kPrompt = "\x1b[23;26f\x1b[1;31;40m Press (" + R + "\x1b[1;37;40m\x1b[5;37;40mENTER" + R +
                            "\x1b[1;31;40m) to Continue " + R;
const std::string kPaging = "\x1b[23;19f\x1b[1;31;40m Press (" + R + "\x1b[1;37;40m\x1b[5;37;40mENTER" + R +
                            "\x1b[1;31;40m) to Continue or (" + R + "\x1b[1;37;40m\x1b[5;37;40mE" + R +
                            "\x1b[1;31;40m) to Exit " + R;

class FileDisplay : public DisplayTestInFolder {
 protected:
  static void WriteFile(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }
  // A text file of n lines "line 1" .. "line n", CR LF ended.
  static std::string Lines(int n, int from = 1) {
    std::string s;
    for (int i = from; i < from + n; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
  }
};

TEST_F(FileDisplay, PressEnterCentresThePromptOnRow23AndPutsTheCursorBack) {
  Caller.CurRow = 10;
  Caller.CurCol = 7;
  fake->CallerSends("hello\r", 1);
  PressEnter();
  std::string sent = TakeSent();
  const std::string clear23 = "\x1b[23;1f\x1b[0;30;40m" + R + "\x1b[1;37;40m\x1b[0K" + "\x1b[23;1f\x1b[0;30;40m" + R;
  const std::string emptyPrompt = "\x1b[23;53f\x1b[1;36;40m" + R;  // the input call's own empty prompt
  EXPECT_EQ(sent, clear23 + kPrompt + emptyPrompt + clear23);  // nothing echoed, no line end
  EXPECT_EQ(Caller.CurRow, 10);
  EXPECT_EQ(Caller.CurCol, 7);
  EXPECT_EQ(Caller.SuppressInputNewLine, 0);
  EXPECT_EQ(Row(23), std::string(80, ' '));
}

TEST_F(FileDisplay, PressEnterOnTheLastRowEndsALineFirstAndPlainCallersKeepThePrompt) {
  Caller.AnsiOn = 0;
  Caller.CurRow = 23;
  fake->CallerSends("\r");
  PressEnter();
  EXPECT_EQ(TakeSent(), "\r\n\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
  EXPECT_EQ(Caller.CurCol, 55);  // the prompt stays and the cursor after it
}

TEST_F(FileDisplay, ContinueOrExitLeavesTheKeyInInputResult) {
  Caller.CurRow = 5;
  fake->CallerSends("e");
  ContinueOrExit();
  EXPECT_EQ(Caller.InputResult, "e");
  EXPECT_NE(TakeSent().find(kPaging), std::string::npos);
  // The position comes back as it was once the prompt row was cleared: row 23.
  EXPECT_EQ(Caller.CurRow, 23);
  EXPECT_EQ(Caller.CurCol, 1);

  Caller.AnsiOn = 0;
  fake->CallerSends("x");
  ContinueOrExit();
  EXPECT_EQ(Caller.InputResult, "x");
  EXPECT_NE(TakeSent().find(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit\r\n"), std::string::npos);
}

TEST_F(FileDisplay, AMissingFileSaysSoAndWaitsTwoSeconds) {
  std::string name = "  nothere.ans ";
  int64_t before = fake->nowMs;
  ShowFile(name, 1, 1);
  EXPECT_EQ(name, "nothere.ans");
  EXPECT_EQ(TakeSent(), "\r\n\x1b[2;32f\x1b[1;31;40mFile not found!" + R + "\a\r\n");
  EXPECT_EQ(fake->nowMs - before, 2000);
}

TEST_F(FileDisplay, TextFilesGoLineByLineWithANulAndPauseAfterEvery21Lines) {
  struct Case {
    int lines;
    std::string answers;  // one answer per paging prompt
    int shown;            // lines the caller gets
    int prompts;
  } cases[] = {
      {20, "", 20, 0}, {21, "x", 21, 1}, {22, "x", 22, 1}, {45, "xe", 42, 2}, {45, "E", 21, 1}, {0, "", 0, 0},
  };
  for (const Case& c : cases) {
    WriteFile("list.txt", Lines(c.lines));
    for (char a : c.answers) fake->CallerSends(std::string(1, a));
    ShowFile("list.txt", 0, 1);
    std::string sent = TakeSent();
    EXPECT_EQ(Count(sent, kPaging), c.prompts) << c.lines;
    EXPECT_EQ(Count(sent, std::string(1, '\0') + "\r\n"), c.shown) << c.lines;
    if (c.shown > 0) {
      EXPECT_NE(sent.find("line " + std::to_string(c.shown) + std::string(1, '\0') + "\r\n"), std::string::npos);
    }
    EXPECT_EQ(sent.find("line " + std::to_string(c.shown + 1) + std::string(1, '\0')), std::string::npos) << c.lines;
    EXPECT_TRUE(fake->callerQueue.empty()) << c.lines;
    fake->callerQueue.clear();
  }
}

TEST_F(FileDisplay, AnEmptyFileShowsOnlyThePausePrompt) {
  WriteFile("empty.txt", "");
  fake->CallerSends("\r");
  ShowFile("empty.txt", 1, 0);
  std::string sent = TakeSent();
  EXPECT_EQ(sent.substr(0, 20), "\x1b[1;1f\x1b[1;37;40m" + R);  // Mode 0: row 1, column 1, no clear
  EXPECT_EQ(Count(sent, kPrompt), 1);
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
}

TEST_F(FileDisplay, FilesThatMoveTheCursorGoInOnePiece) {
  std::string art;
  for (int i = 1; i <= 20; ++i) art += "\x1b[" + std::to_string(i) + ";1Hrow " + std::to_string(i) + "\r\n";
  for (int i = 21; i <= 30; ++i) art += "\x1b[0m\r\n";  // more than a page: still no paging
  art.insert(0, "\x1b[s");
  WriteFile("REVA1.ANS", art);
  std::string name = "reva1.ans";
  ShowFile(name, 0, 1);
  std::string sent = TakeSent();
  std::string joined = art;
  for (size_t p; (p = joined.find("\r\n")) != std::string::npos;) joined.erase(p, 2);
  EXPECT_EQ(sent.substr(sent.find("\x1b[2J\x1b[H") + 7), joined + std::string(1, '\0'));
  EXPECT_EQ(Caller.CurRow, 30);
  EXPECT_EQ(Row(5).substr(0, 5), "row 5");  // the local console placed it too
}

TEST_F(FileDisplay, WhatMakesAFilePositioned) {
  struct Case {
    const char* line;
    bool positioned;
  } cases[] = {
      {"\x1b[A", true},  {"ab\x1b[Bcd", true}, {"\x1b[C", true}, {"\x1b[d", true}, {"\x1b[s", true},
      {"\x1b[S", true},  {"\x1b[2A", false},   {"\x1b[1;1H", false}, {"[A", false}, {"\x1b[0m\x1b", false},
      {"\x1b[u", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPositionedAnsiLine(c.line), c.positioned) << c.line + 1;
}

TEST_F(FileDisplay, LinesEndAtCrLfCrOrLfAndTheFileAtItsEndOfFileByte) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ScreenFileLines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(ScreenFileLines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(ScreenFileLines("a\r\r\nb\n\n"), (V{"a", "", "b", ""}));
  EXPECT_EQ(ScreenFileLines("pic\r\n\x1aSAUCE00 title"), (V{"pic"}));
  EXPECT_EQ(ScreenFileLines(""), (V{}));
}

// The one-pass reading of a file to be sent whole: the same lines, joined,
// and the same verdict as reading it line by line.
TEST_F(FileDisplay, OnePassScanAndJoinAgreeWithTheLines) {
  const char* const cases[] = {
      "a\r\nb\r\n", "a\nb", "a\r\r\nb\n\n", "pic\r\n\x1aSAUCE00 \x1b[s", "", "\r\n", "\r", "x\x1b[",
      "\x1b[A", "ab\r\n\x1b\r\n[s", "\x1b[2A\r\n\x1b[u", "one\x1b[s\ntwo\rthree", "\x1b\x1b[d",
      "\r\r\r", "\n\r\n\r", "x\ny\rz\r\n\n\rw",
  };
  for (const char* c : cases) {
    const std::string contents(c);
    std::string joined;
    bool positioned = false;
    const std::vector<std::string> lines = ScreenFileLines(contents);
    for (const std::string& line : lines) {
      joined += line;
      positioned = positioned || IsPositionedAnsiLine(line);
    }
    const ScreenFileScan scan = ScanScreenFile(contents);
    EXPECT_EQ(scan.Positioned, positioned) << contents;
    std::string whole = contents.substr(0, scan.End);
    EXPECT_EQ(JoinScreenFileLines(whole), lines.size()) << contents;
    EXPECT_EQ(whole, joined) << contents;
    // In pieces cut anywhere (a CR LF too): the same text and count.
    const std::string text = contents.substr(0, scan.End);
    for (size_t cut = 0; cut <= text.size(); ++cut)
      for (size_t cut2 = cut; cut2 <= text.size(); ++cut2) {
        ScreenFileJoiner joiner;
        std::string got;
        for (std::string piece : {text.substr(0, cut), text.substr(cut, cut2 - cut), text.substr(cut2)}) {
          joiner.Join(piece);
          got += piece;
        }
        EXPECT_EQ(got, joined) << contents << " cut at " << cut << "," << cut2;
        EXPECT_EQ(joiner.Lines(), lines.size()) << contents << " cut at " << cut << "," << cut2;
      }
  }
}

// A big file is read a piece at a time; what each side gets is what it would
// get from the file read whole, wherever the pieces are cut.
class BigScreenFile : public FileDisplay {
 protected:
  static constexpr size_t kPiece = 256 * 1024;  // how much the door reads at a time
  // About `size` bytes of coloured rows without any positioning, lines ended
  // as `end` says; `mark` goes in at byte `at`.
  static std::string Art(size_t size, const std::string& end) {
    std::string art;
    for (int n = 0; art.size() < size; ++n)
      art += "\x1b[0;1;3" + std::to_string(n % 8) + "m" + std::string(30 + n % 50, static_cast<char>('A' + n % 26)) +
             "\x1b[0m" + (n % 7 == 0 ? "" : end);
    return art;
  }
  // What the caller gets for the positioned text `text`, after the clearing.
  static std::string Joined(std::string text) {
    std::string out;
    for (char c : text)
      if (c != '\r' && c != '\n') out += c;
    return out + std::string(1, '\0');
  }
  // Rows 1-23 with their colours, and the cursor.
  static std::string Picture(const platform::LocalScreen& s) {
    std::string p = s.Text(1, 23);
    for (int r = 1; r <= 23; ++r)
      for (int c = 1; c <= 80; ++c) p += static_cast<char>(s.GetCell(r, c).attr);
    return p + std::to_string(s.CursorRow()) + "," + std::to_string(s.CursorCol());
  }
  // The mirror as it is after the clearing and then `bytes` in one write.
  static std::string MirrorOf(const std::string& clearing, const std::string& bytes) {
    platform::LocalScreen ref;
    ref.Reset();
    ref.SetWindow(1, 23);
    ref.Write(clearing + bytes + "\r\n");
    return Picture(ref);
  }
};

TEST_F(BigScreenFile, GoesOutAsTheWholeFileWouldWhereverThePiecesAreCut) {
  struct Case {
    const char* what;
    size_t size;
    std::string mark;  // the positioning sequence
    size_t at;         // where it goes in
    size_t cutEnd;     // a CR LF put across this offset (0: none)
    size_t eofAt;      // an end-of-file byte here (0: none)
  } cases[] = {
      {"marked at the top", 3 * kPiece + 5000, "\x1b[s", 0, 0, 0},
      {"a CR LF cut between pieces", 2 * kPiece + 10, "\x1b[s", 0, kPiece, 0},
      {"the mark cut between pieces", 2 * kPiece + 10, "\x1b[A", kPiece - 2, 0, 0},
      {"the mark in the third piece", 3 * kPiece, "\x1b[u\x1b[s", 2 * kPiece + 17, 0, 0},
      {"an end-of-file byte two pieces on", 4 * kPiece, "\x1b[s", 10, 0, 2 * kPiece + 99},
      {"the mark after the end-of-file byte", 2 * kPiece, "\x1b[s", kPiece + 50, 0, kPiece + 40},
  };
  for (const Case& c : cases) {
    std::string file = Art(c.size, "\r\n");
    if (c.cutEnd) file.replace(c.cutEnd - 1, 2, "\r\n");
    file.insert(c.at, c.mark);
    if (c.eofAt) file[c.eofAt] = 26;
    WriteFile("BIG.ANS", file);
    screen().Reset();
    screen().SetWindow(1, 23);
    TakeSent();
    fake->CallerSends("E");  // a paged file stops at its first prompt
    ShowFile("big.ans", 0, 1);
    fake->callerQueue.clear();
    const std::string sent = TakeSent();
    const size_t clearing = sent.find("\x1b[2J\x1b[H") + 7;
    const std::string text = file.substr(0, c.eofAt ? c.eofAt : file.size());
    const bool positioned = text.find(c.mark) != std::string::npos;
    if (positioned) {
      EXPECT_TRUE(sent.substr(clearing) == Joined(text)) << c.what;
      EXPECT_TRUE(Picture(screen()) == MirrorOf(sent.substr(0, clearing), Joined(text).substr(0, Joined(text).size() - 1)))
          << c.what << "\n" << screen().Dump();
      EXPECT_EQ(Caller.CurRow, static_cast<int16_t>(std::min<size_t>(32767, ScreenFileLines(text).size()))) << c.what;
    } else {
      // Paged: the first page's 21 lines, each with its NUL, then the prompt.
      EXPECT_EQ(sent.substr(clearing, 40), ScreenFileLines(text)[0].substr(0, 40)) << c.what;
      EXPECT_NE(sent.find(kPaging), std::string::npos) << c.what;
    }
  }
}

TEST_F(BigScreenFile, ACarrierLossStopsTheSendingButTheMirrorGetsTheWholeFile) {
  // The sysop's display is off, so that what the lost carrier shows the sysop
  // does not cover the mirror kept behind it.
  Caller.LocalScreenOn = 0;
  std::string file = "\x1b[s" + Art(3 * kPiece, "\r\n") + "\x1b[2;1HTHE END";
  WriteFile("BIG.ANS", file);
  ShowFile("big.ans", 0, 1);  // once whole, for what the mirror shows then
  const std::string all = TakeSent();
  const std::string picture = MirrorCells().Text(1, 23);
  ASSERT_NE(picture.find("THE END"), std::string::npos);

  fake->sendBudget = static_cast<int64_t>(kPiece + 1000);
  ArmCarrierEvent();
  EXPECT_EQ(ExitStatusOf([] { ShowFile("big.ans", 0, 1); }), 0);
  EXPECT_EQ(fake->sent, all.substr(0, kPiece + 1000));  // nothing after the first lost byte
  EXPECT_TRUE(MirrorCells().Text(1, 23) == picture) << MirrorCells().Dump();
}

TEST_F(FileDisplay, EachSideGetsTheFileOnlyWhenItShould) {
  WriteFile("a.txt", Lines(3));
  Caller.LocalOnly = 1;
  ShowFile("A.TXT", 0, 1);
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(Row(3).substr(0, 6), "line 3");

  Caller.LocalOnly = 0;
  Caller.LocalScreenOn = 0;
  screen().Reset();
  screen().SetWindow(1, 23);
  ShowFile("a.txt", 0, 1);
  const std::string nul(1, '\0');
  EXPECT_EQ(TakeSent(), "\x1b[1;37;40m\x1b[2J\x1b[Hline 1" + nul + "\r\nline 2" + nul + "\r\nline 3" + nul + "\r\n");
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(FileDisplay, ModeTwoShowsEveryLineThroughDisplay) {
  WriteFile("m.txt", Lines(2));
  Caller.LocalScreenOn = 0;  // the caller still gets the file
  Caller.CurRow = 4;
  ShowFile("m.txt", 0, 2);
  EXPECT_EQ(TakeSent(), "\x1b[1;1f\x1b[1;37;40m" + R + "\x1b[1;1f\x1b[1;37;40mline 1" + R + "\r\n" +
                            "\x1b[2;1f\x1b[1;37;40mline 2" + R + "\r\n");
  EXPECT_EQ(Caller.CurRow, 3);
}

}  // namespace
