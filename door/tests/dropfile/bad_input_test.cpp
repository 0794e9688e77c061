// Bad input never crashes a reader or a writer: binary bytes, a line of
// megabytes, an empty file, and lines made only of line ends, in every text
// family. GTUSER.BBS alone turns such input into its run-time error.
#include "test_support.h"

namespace dropfile_test {
namespace {

class BadInput : public DropFileTest {};

std::vector<std::string> BadFiles() {
  std::string binary;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) binary += static_cast<char>((b * 37 + round) & 0xFF);
  std::string numbers;
  for (int i = 0; i < 60; ++i) numbers += "99999999999999999999.5 -99999999999 COM99999: 99:99 pm\r\n";
  return {binary, std::string(4 << 20, 'x'), "", "\r\n\r\n\n\r\r\n", numbers, std::string("\x1a", 1)};
}

TEST_F(BadInput, EveryTextFamilyReadsAndWritesBackWithoutHarm) {
  const char* names[] = {"DOOR.SYS",    "DORINFO1.DEF", "CALLINFO.BBS", "CHAIN.TXT", "SFDOORS.DAT",
                         "USERINFO.DAT", "GTUSER.BBS",  "TRIBBS.SYS",   "DOOR32.SYS"};
  for (const char* name : names) {
    int index = 0;
    for (const std::string& bytes : BadFiles()) {
      Fresh();
      Write(name, bytes);
      if (std::string(name) == "USERINFO.DAT") Write("DOOR.SYS", bytes);
      Configure(name);
      bool raised = false;
      try {
        ReadDropFile();
      } catch (const RuntimeFault& fault) {
        raised = true;
        EXPECT_EQ(std::string(name), "GTUSER.BBS") << "input " << index;
        EXPECT_EQ(fault.ErrorNumber, 5);
      }
      if (!raised) {
        StartSessionAfterRead();
        DrawStatusLine();
        WriteBackDropFile();
        EXPECT_TRUE(Exists(name)) << name << " input " << index;
      }
      ++index;
    }
  }
}

}  // namespace
}  // namespace dropfile_test
