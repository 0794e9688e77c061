// The conversation engine: normalisation, keyword order, the pronoun swap,
// group rotation, "*" replies, the remainder a fallback turn keeps, and the
// turn loop over the fake caller's line.
#include "chat/conversation.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "chat/persona_script.h"
#include "core/exit.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

namespace {

// A script from its lines (joined with CR LF).
std::unique_ptr<PersonaScript> Script(std::initializer_list<const char*> lines) {
  std::string bytes;
  for (const char* l : lines) bytes += std::string(l) + "\r\n";
  auto s = std::make_unique<PersonaScript>();
  LoadPersonaScriptText(bytes, *s);
  return s;
}

// The replies a script gives to a run of caller lines, as one chat.
std::vector<std::string> Answers(PersonaScript& s, std::initializer_list<const char*> lines) {
  std::vector<std::string> out;
  std::string remainder;
  for (const char* l : lines) {
    int16_t entry = 0;
    out.push_back(AnswerLine(s, NormaliseLine(l), remainder, entry));
  }
  return out;
}

TEST(NormaliseLine, KeepsUpperCaseLettersDigitsAndSpacesOnly) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"I think you are nice", " I THINK YOU ARE NICE "},
      {"quit", " QUIT "},
      {"QUIT", " QUIT "},
      {"Quit.", " QUIT "},
      {"Quit!", " QUIT "},
      {"q-u-i-t", " QUIT "},
      {"quit now", " QUIT NOW "},
      {"???", "  "},
      {"", "  "},
      {"I'm happy", " IM HAPPY "},
      {"Im happy", " IM HAPPY "},
      {"  two  spaces ", "   TWO  SPACES  "},
      {"caf\xe9 4 u", " CAF 4 U "},
      {"tab\there\x7f\x01", " TABHERE "},
      {"*@colour^ codes}", " COLOUR CODES "},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseLine(c.in), c.out) << "line \"" << c.in << "\"";
}

TEST(SwapPronouns, SwapsFirstOccurrencesInTableOrder) {
  struct Case { const char* in; const char* out; } cases[] = {
      {" YOU ARE MY FRIEND ", " I AM YOUR FRIEND "},
      {" I LOVE YOU ", " YOU LOVE ME "},
      {" YOU AND YOU ", " I AND YOU "},
      {" YOU AND I AND I ", " I AND YOU AND ME "},
      {" ME AND MY DOG ", " YOU AND YOUR DOG "},
      {" IVE SEEN WHAT YOUVE DONE ", " YOUVE SEEN WHAT IVE DONE "},
      {" IM TIRED ", " YOURE TIRED "},
      {" YOURE NICE ", " YOURE NICE "},
      {" WE WERE THERE ", " YOU WAS THERE "},
      {" I WAS ", " YOU WERE "},
      {" US ", " YOU "},
      {" I ", " YOU "},
      {" ", " "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SwapPronouns(c.in), c.out) << "remainder \"" << c.in << "\"";
}

TEST(FindKeyword, FileOrderDecidesAndTheLastEntryIsNeverSearched) {
  auto s = Script({"YOU", "!", "r1", ".", "I AM", "IM", "!", "r2", ".", "I", "!", "r3", ".", "HELLO THERE", "!",
                   "r4", ".", "hello", "!", "r5", ".", "ANYTHING", "!", "r6", "."});
  struct Case { const char* line; int entry; int position; } cases[] = {
      {"I am sure you know", 1, 11},  // YOU stands after I AM in the line but first in the script
      {"I am sure", 2, 1},
      {"I'm happy", 3, 1},           // IM, never I
      {"so I feel", 4, 4},
      {"Hello there", 5, 1},
      {"hello  there", 7, 0},        // two spaces typed: no match; lower-case "hello" never matches
      {"anything", 7, 0},            // the fallback's own keyword is not searched
      {"youth", 7, 0},               // whole words only
      {"you", 1, 1},                 // first and last word of the line
  };
  for (const Case& c : cases) {
    KeywordMatch m = FindKeyword(*s, NormaliseLine(c.line));
    EXPECT_EQ(m.Entry, c.entry) << c.line;
    if (c.entry != 7) {
      EXPECT_EQ(m.Position, c.position) << c.line;
    }
  }
}

TEST(PickReply, AGroupRotatesAsOneAcrossItsKeywords) {
  auto s = Script({"CAT", "DOG", "!", "one", "two", "three", ".", "ELSE", "!", "e1", "e2", "."});
  std::vector<std::string> got = Answers(*s, {"cat", "dog", "dog", "cat", "hi", "dog", "cat", "hi", "hi"});
  std::vector<std::string> want = {"one", "two", "three", "one", "e1", "two", "three", "e2", "e1"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(s->KeywordTable[1].Rotation, s->KeywordTable[2].Rotation);
}

TEST(ComposeReply, OnlyAFinalStarTakesTheRemainder) {
  EXPECT_EQ(ComposeReply("WHY DO YOU SAY*", " I AM YOUR FRIEND "), "WHY DO YOU SAY I AM YOUR FRIEND ");
  EXPECT_EQ(ComposeReply("*WOW* REALLY", " X "), "*WOW* REALLY");
  EXPECT_EQ(ComposeReply("*", " X "), " X ");
  EXPECT_EQ(ComposeReply("", " X "), "");
}

TEST(AnswerLine, TheTwoGroupExampleScript) {
  auto s = Script({"I AM", "IM", "!", "HOW LONG HAVE YOU BEEN*", "DO YOU ENJOY BEING*", ".", "ANYTHING", "!",
                   "TELL ME MORE.", "GO ON.", "."});
  std::vector<std::string> got = Answers(*s, {"I'm tired", "I am tired of you", "hello", "what?", "?", "Im here"});
  std::vector<std::string> want = {"HOW LONG HAVE YOU BEEN TIRED ", "DO YOU ENJOY BEING TIRED OF ME ",
                                   "TELL ME MORE.", "GO ON.", "TELL ME MORE.", "HOW LONG HAVE YOU BEEN HERE "};
  EXPECT_EQ(got, want);
}

TEST(AnswerLine, RemainderStartsAtTheKeywordsClosingSpaceAndAFallbackKeepsThePreviousOne) {
  auto s = Script({"THINK", "!", "WHY DO YOU THINK*", ".", "X", "!", "AND*", "."});
  std::vector<std::string> got =
      Answers(*s, {"zzz", "I think you are my friend.", "blah", "blah", "I think"});
  std::vector<std::string> want = {
      "AND",                                 // first turn: the remainder is still empty
      "WHY DO YOU THINK I AM YOUR FRIEND ",
      "AND YOU ARE MY FRIEND ",              // the kept remainder goes through the swap once more
      "AND I AM YOUR FRIEND ",
      "WHY DO YOU THINK ",                   // keyword was the last word: the remainder is one space
  };
  EXPECT_EQ(got, want);
}

TEST(AnswerLine, GroupsWithoutRepliesOrKeywordsStayInsideTheTables) {
  // An empty group answers from the next group's replies and shares its rotation.
  auto s = Script({"HI", "!", ".", "YO", "!", "r1", "r2", ".", "Z", "!", "z", "."});
  EXPECT_EQ(Answers(*s, {"yo", "hi", "yo", "yo"}), (std::vector<std::string>{"r1", "r2", "r1", "r2"}));
  // An empty last group gives an empty reply, never a slot past the table.
  auto last = Script({"A", "!", "a", ".", "B", "!", "."});
  EXPECT_EQ(Answers(*last, {"x", "a"}), (std::vector<std::string>{"", "a"}));
  // No keyword lines at all: nothing to answer with, and nothing read out of bounds.
  auto none = Script({"!", "lonely", "."});
  EXPECT_EQ(none->KeywordCount, 0);
  EXPECT_EQ(Answers(*none, {"hello"}), (std::vector<std::string>{""}));
}

// The turn loop over the fake caller's line.
class RunConversationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_ = &FreshDoorSession({.windowBottom = 0, .fossilLine = true});
    Caller.UserName = "Joe Caller";
    Caller.FirstName = "Joe";
    Caller.BaudText = "2400";
    Caller.KeyboardTimeout = 300;
    Caller.FossilMode = 1;
    script_ = Script({"THINK", "!", "WHY DO YOU THINK*", ".", "QUIT", "!", "LEAVING ALREADY?", ".", "X", "!",
                      "I SEE.", "GO ON.", "."});
  }
  // Runs the chat with BETTY until the door ends; returns its exit status.
  int Run() {
    try {
      RunConversation(MakePersona(PersonaTable[0], Caller.UserName), *script_);
    } catch (const ProgramEnd& end) {
      return end.ExitCode;
    }
    ADD_FAILURE() << "RunConversation returned";
    return -1;
  }
  // True when the caller received the texts in this order.
  bool SentInOrder(std::initializer_list<std::string> texts) {
    size_t at = 0;
    for (const std::string& t : texts) {
      size_t found = fake_->sent.find(t, at);
      if (found == std::string::npos) {
        ADD_FAILURE() << "not sent (in order): \"" << t << "\"";
        return false;
      }
      at = found + t.size();
    }
    return true;
  }
  platform::FakePlatform* fake_ = nullptr;
  std::unique_ptr<PersonaScript> script_;
};

TEST_F(RunConversationTest, GreetsAnswersEachLineAndSaysFarewellOnQuit) {
  fake_->CallerSends("\r");  // an empty line is read again without comment
  fake_->CallerSends("I think you are my friend.\r");
  fake_->CallerSends("???\r");
  fake_->CallerSends("Quit.\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(SentInOrder({" > I'M BUSY, WHADA YA WANT NOW?", "Joe Caller > ", " >  WHY DO YOU THINK I AM YOUR FRIEND ",
                           " >  I SEE.", " HEY, NEXT TIME BOTHER SOME ONE ELSE!", "THANK YOU FOR USING "}));
  EXPECT_EQ(fake_->sent.find(" >  GO ON."), std::string::npos);
}

TEST_F(RunConversationTest, EveryFormOfQuitEndsTheChatButQuitNowIsAnswered) {
  for (const char* quit : {"quit", "QUIT", "Quit.", "q-u-i-t"}) {
    SetUp();
    fake_->CallerSends(std::string(quit) + "\r");
    EXPECT_EQ(Run(), 0) << quit;
    EXPECT_EQ(fake_->sent.find(" >  "), std::string::npos) << quit << " was answered";
    EXPECT_TRUE(SentInOrder({" HEY, NEXT TIME BOTHER SOME ONE ELSE!"})) << quit;
  }
  SetUp();
  fake_->CallerSends("quit now\rquit\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(SentInOrder({" >  LEAVING ALREADY?", " HEY, NEXT TIME BOTHER SOME ONE ELSE!"}));
}

}  // namespace
