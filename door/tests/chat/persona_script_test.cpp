// The persona table and the script loader: what a script becomes in memory,
// the loader's failures, and the file found without regard to case in the
// current folder.
#include "chat/persona_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "display/error_report.h"

namespace fs = std::filesystem;

namespace {

// The run-time error the loader raises for these bytes (0 when it loads).
int LoadError(const std::string& bytes, PersonaScript& s) {
  try {
    LoadPersonaScriptText(bytes, s);
    return 0;
  } catch (const RuntimeFault& f) {
    return f.ErrorNumber;
  }
}

// A fresh folder for files, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the unique name over the six X characters, so it needs a writable string of
    // its own.
    std::string templ = (fs::temp_directory_path() / "reva-chat-XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  fs::path Write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps the CR LF bytes as given, and the stream is closed before the path is
    // returned.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(PersonaTable, GreetingsAndFarewellsOfTheSixPersonas) {
  struct Case {
    char key;
    const char* file;
    const char* greeting;
    const char* farewell;
  } cases[] = {
      {'B', "reva02.dat", "I'M BUSY, WHADA YA WANT NOW?", "HEY, NEXT TIME BOTHER SOME ONE ELSE!"},
      {'C', "reva03.dat", "LET'S PARTY", "I CAN'T WAIT TO SEE YOU AGAIN."},
      {'R', "reva01.dat", "HELLO Joe Caller WOULD YOU LIKE TO CHAT?",
       "THANKS FOR STOPPING BY.  PLEASE VISIT AGAIN SOON!"},
      {'I', "reva04.dat", "HAVE YOU SEEN MY MOMMY?", "GEE YOU'VE BEEN REAL NICE, I LIKE MAKING NEW FRIENDS."},
      {'O', "reva06.dat", "HEY Joe Caller HOW'S TRICKS?", "STOP BACK ANY TIME"},
      {'S', "reva05.dat", "HELLO ", "THANK GOODNESS, ALONE AT LAST"},
  };
  for (const Case& c : cases) {
    // Adding 32 turns the capital key into its small letter, 'B' (66) into 'b' (98), so the lookup
    // is tested without regard to case.
    const PersonaEntry* p = FindPersona(std::string(1, static_cast<char>(c.key + 32)));
    // Stops the test here, because the lines below dereference p.
    ASSERT_NE(p, nullptr) << c.key;
    EXPECT_STREQ(p->ScriptFile, c.file);
    Persona who = MakePersona(*p, "Joe Caller");
    EXPECT_EQ(who.Greeting, c.greeting);
    EXPECT_EQ(who.Farewell, c.farewell);
    // The folder part is ignored, and the result is the very same table entry, not an equal copy.
    EXPECT_EQ(PersonaForScriptFile(std::string("some/dir/") + c.file), p);
  }
  EXPECT_EQ(FindPersona("otto")->MenuKey, 'O');
  EXPECT_EQ(FindPersona("X"), nullptr);
}

TEST(LoadPersonaScript, WhatAScriptBecomesInMemory) {
  auto s = std::make_unique<PersonaScript>();
  // Lines are taken literally; "." among keywords is a keyword, "!" among replies a reply;
  // a group without keyword lines adds replies that nothing reaches.
  ASSERT_EQ(LoadError("I AM\r\nIM\r\n!\r\nHOW LONG*\r\n\"So\", he said \r\n.\r\n"
                      "!\r\nunreached\r\n.\r\n"
                      "I AM \r\n.\r\n!\r\n .\r\n!\r\n.\r\n"
                      "ANYTHING\r\n!\r\nTELL ME MORE.\r\n.\r\n",
                      *s),
            0);
  // The four groups bring 2, 0, 2 and 1 keywords and 2, 1, 2 and 1 replies. The group without
  // keywords still uses up reply 3, which is why the next group's range starts at 4. These counts
  // must hold before the loops below index the tables.
  ASSERT_EQ(s->KeywordCount, 5);
  ASSERT_EQ(s->ReplyCount, 6);
  struct Entry {
    const char* text;
    int first, last;
  } want[] = {{" I AM ", 1, 2}, {" IM ", 1, 2}, {" I AM  ", 4, 5}, {" . ", 4, 5}, {" ANYTHING ", 6, 6}};
  // The script's tables are filled from slot 1 and the expected arrays from 0, hence k - 1. A
  // keyword is stored with a space added on each side, so "I AM " with its own trailing space ends
  // in two.
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(s->KeywordTable[k].Text, want[k - 1].text) << k;
    EXPECT_EQ(s->KeywordTable[k].FirstReply, want[k - 1].first) << k;
    EXPECT_EQ(s->KeywordTable[k].LastReply, want[k - 1].last) << k;
    EXPECT_EQ(s->KeywordTable[k].Rotation, 0) << k;
  }
  const char* replies[] = {"HOW LONG*", "\"So\", he said ", "unreached", " .", "!", "TELL ME MORE."};
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(s->ReplyTable[r], replies[r - 1]) << r;
}

TEST(LoadPersonaScript, EndsOfFilesAndLineEnds) {
  // Error 62 means the text ended inside a group. A "." followed by a space does not close a group
  // but counts as a reply, so that script runs out of lines too. A blank line directly before "!"
  // is stored as a keyword, giving 2. An empty file loads with no keywords, yet a file of blank
  // lines only is refused.
  struct Case {
    const char* name;
    std::string bytes;
    int error;
    int keywords;
  } cases[] = {
      {"empty file", "", 0, 0},
      {"one group, one keyword", "HI\r\n!\r\nr\r\n.\r\n", 0, 1},
      {"no final line end", "HI\r\n!\r\nr\r\n.", 0, 1},
      {"DOS end-of-file mark", "HI\r\n!\r\nr\r\n.\r\n\x1a", 0, 1},
      {"LF line ends", "HI\n!\nr\n.\n", 0, 1},
      {"no \"!\" line", "HI\r\nTHERE\r\n", 62, 0},
      {"no \".\" line", "HI\r\n!\r\nr\r\n", 62, 0},
      // Editors leave blank lines at the end; after a complete group they are no group.
      {"blank line after the last group", "HI\r\n!\r\nr\r\n.\r\n\r\n", 0, 1},
      {"blank lines with spaces and a tab after it", "HI\r\n!\r\nr\r\n.\r\n  \r\n\t\r\n\r\n", 0, 1},
      {"blank line then a cut-short group", "HI\r\n!\r\nr\r\n.\r\n\r\nHO\r\n", 62, 0},
      {"blank lines only", "\r\n\r\n", 62, 0},
      {"blank line before a group's \"!\" stays a keyword", "HI\r\n!\r\nr\r\n.\r\n\r\n!\r\ns\r\n.\r\n", 0, 2},
      {"\".\" with a trailing space", "HI\r\n!\r\nr\r\n. \r\n", 62, 0},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<PersonaScript>();
    EXPECT_EQ(LoadError(c.bytes, *s), c.error) << c.name;
    // The keyword count is compared only after a successful load; a refused script makes no
    // promise about it here.
    if (c.error == 0) {
      EXPECT_EQ(s->KeywordCount, c.keywords) << c.name;
    }
  }
}

TEST(LoadPersonaScript, RefusesScriptsBeyondTheTablesBeforeStoringPastThem) {
  // Builds one group of the given size: script(2, 1) gives the lines K0, K1, "!", R0 and ".".
  auto script = [](int keywords, int replies) {
    std::string b;
    for (int i = 0; i < keywords; ++i) b += "K" + std::to_string(i) + "\r\n";
    b += "!\r\n";
    for (int i = 0; i < replies; ++i) b += "R" + std::to_string(i) + "\r\n";
    return b + ".\r\n";
  };
  auto s = std::make_unique<PersonaScript>();
  // Exactly 200 keywords and 300 replies still fit. One more of either raises error 9, and the
  // count stays at its limit.
  EXPECT_EQ(LoadError(script(200, 300), *s), 0);
  EXPECT_EQ(s->KeywordCount, 200);
  EXPECT_EQ(s->ReplyCount, 300);
  EXPECT_EQ(LoadError(script(201, 1), *s), 9);
  EXPECT_EQ(s->KeywordCount, 200);
  EXPECT_EQ(LoadError(script(1, 301), *s), 9);
  EXPECT_EQ(s->ReplyCount, 300);
}

TEST(LoadPersonaScript, FindsTheFileInTheCurrentFolderWithoutRegardToCase) {
  TempFolder dir;
  dir.Write("REVA02.DAT", "HI\r\n!\r\nhello\r\n.\r\n");
  // The loader is given a bare name and looks in the current folder, so the whole process moves
  // there for a while.
  fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  auto s = std::make_unique<PersonaScript>();
  // Zero stands for no fault, so a second load that wrongly succeeds fails the checks below.
  int missing = 0, location = 0;
  std::string what;
  try {
    // Must succeed although the file is named in capitals; the next load is the one meant to
    // throw.
    LoadPersonaScript("reva02.dat", *s);
    LoadPersonaScript("reva03.dat", *s);
  } catch (const RuntimeFault& f) {
    missing = f.ErrorNumber;
    location = f.Line;
    what = f.What;
  }
  // Done before dir is destroyed, so the process is not left in a deleted folder that later tests
  // would inherit.
  fs::current_path(before);
  // Also shows that the failed second load left the first script's reply in place.
  EXPECT_EQ(s->ReplyTable[1], "hello");
  EXPECT_EQ(missing, 53);
  EXPECT_EQ(location, kLocScriptOpen);
  EXPECT_EQ(what, "the persona script " + (dir.Path() / "reva03.dat").string());  // for the report: the full path
}

}  // namespace
