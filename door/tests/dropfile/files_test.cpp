// DOS paths on Linux: letter case, backslashes and drive letters; the
// whole-file replacement keeps the BBS's name, permissions and links.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "test_support.h"

namespace dropfile_test {
namespace {

class Files : public DropFileTest {
 protected:
  void SetUp() override {
    DropFileTest::SetUp();
    std::filesystem::create_directories(Path("Node1/Sub"));
    Write("Node1/door.sys", "x");
    Write("Node1/Sub/Users", "u");
  }
};

TEST_F(Files, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    std::string dos, real;
  } cases[] = {
      {UpperCase(Path("node1/door.sys")), Path("Node1/door.sys")},
      {"NODE1\\DOOR.SYS", "Node1/door.sys"},                          // relative, backslashes
      {"C:" + UpperCase(Path("Node1\\Sub\\USERS")), Path("Node1/Sub/Users")},  // a drive letter means nothing
      {"node1//SUB/users", "Node1/Sub/Users"},
      {"NODE1/NEW.TXT", "Node1/NEW.TXT"},          // a new file keeps the name it is given
      {"NOPE/DOOR.SYS", "NOPE/DOOR.SYS"},          // nothing below a missing folder
      {"./NODE1/../NODE1/DOOR.SYS", "./Node1/../Node1/door.sys"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ResolvePath(c.dos), c.real) << c.dos;
  EXPECT_TRUE(platform::FileExists("NODE1\\DOOR.SYS"));
  EXPECT_FALSE(platform::FileExists("NODE1"));  // a folder is no file
  EXPECT_FALSE(platform::FileExists("NODE1/CHAIN.TXT"));
}

TEST_F(Files, AnExactMatchWinsAndAFolderIsPreferredInsideAPath) {
  Write("Node1/DOOR.SYS", "y");
  EXPECT_EQ(platform::ResolvePath("NODE1/door.sys"), "Node1/door.sys");
  EXPECT_EQ(platform::ResolvePath("NODE1/DOOR.SYS"), "Node1/DOOR.SYS");
  EXPECT_EQ(platform::ResolvePath("NODE1/Door.Sys"), "Node1/DOOR.SYS");  // the smallest name, always the same
  Write("node1", "a file beside the folder");
  EXPECT_EQ(platform::ResolvePath("NODE1/SUB"), "Node1/Sub");
}

TEST_F(Files, ReplaceKeepsNamePermissionsAndLinksAndLeavesNoTemporaryFile) {
  ASSERT_EQ(::chmod(Path("Node1/door.sys").c_str(), 0640), 0);
  std::filesystem::create_symlink("Node1/door.sys", Path("link.sys"));
  ASSERT_EQ(platform::ReplaceFile("LINK.SYS", "new bytes"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.sys")));
  EXPECT_EQ(Read("Node1/door.sys"), "new bytes");
  struct stat st;
  ASSERT_EQ(::stat(Path("Node1/door.sys").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Node1", "link.sys"}));
  std::vector<std::string> inNode;
  for (const auto& e : std::filesystem::directory_iterator(Path("Node1"))) inNode.push_back(e.path().filename());
  std::sort(inNode.begin(), inNode.end());
  EXPECT_EQ(inNode, (std::vector<std::string>{"Sub", "door.sys"}));
}

TEST_F(Files, InPlaceRewriteStaysInsideTheFile) {
  Write("Node1/Sub/Users", "0123456789");
  EXPECT_EQ(platform::RewriteInPlace("NODE1/SUB/USERS", 2, "ab"), 0);
  EXPECT_EQ(platform::RewriteInPlace("NODE1/SUB/USERS", 9, "xy"), ERANGE);
  EXPECT_EQ(platform::RewriteInPlace("NODE1/SUB/USERS", -1, "x"), ERANGE);
  EXPECT_EQ(platform::RewriteInPlace("NODE1/SUB/NONE", 0, "x"), ENOENT);
  EXPECT_EQ(Read("Node1/Sub/Users"), "01ab456789");
  std::string part;
  int64_t size = 0;
  EXPECT_EQ(platform::ReadFileAt("NODE1/SUB/USERS", 8, 400, part, size), 0);
  EXPECT_EQ(part, "89");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(platform::ReadFileAt("NODE1/SUB/USERS", 10, 400, part, size), 0);
  EXPECT_EQ(part, "");
}

TEST(DescriptorIsLine, OpenSocketsYesFilesAndClosedNumbersNo) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(platform::DescriptorIsLine(pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(platform::DescriptorIsLine(pair[0]));
  EXPECT_FALSE(platform::DescriptorIsLine(-1));
  FILE* f = std::tmpfile();
  EXPECT_FALSE(platform::DescriptorIsLine(::fileno(f)));
  std::fclose(f);
}

}  // namespace
}  // namespace dropfile_test
