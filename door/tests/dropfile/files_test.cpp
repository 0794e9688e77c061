// DOS paths on Linux: letter case, backslashes and drive letters; the
// whole-file replacement keeps the BBS's name, permissions and links.
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

TEST_F(Files, ReplaceKeepsNameAndPermissionsAndLeavesNoTemporaryFile) {
  ASSERT_EQ(::chmod(Path("Node1/door.sys").c_str(), 0640), 0);
  ASSERT_EQ(platform::ReplaceFile(Path("NODE1/DOOR.SYS"), "new bytes"), 0);
  EXPECT_EQ(Read("Node1/door.sys"), "new bytes");
  struct stat st;
  ASSERT_EQ(::stat(Path("Node1/door.sys").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::vector<std::string> inNode;
  for (const auto& e : std::filesystem::directory_iterator(Path("Node1"))) inNode.push_back(e.path().filename());
  std::sort(inNode.begin(), inNode.end());
  EXPECT_EQ(inNode, (std::vector<std::string>{"Sub", "door.sys"}));
}

// What the door may replace or rewrite: a regular file it may write; a link
// only to a file of the owner of the link's folder, and never as root; a file
// nobody may write (0444) stays as it is, whoever the door runs as. Each case
// leaves the file it refuses byte for byte as it was.
TEST_F(Files, OnlyARegularWritableFileIsWrittenAndALinkOnlyToTheFolderOwnersFileAndNeverAsRoot) {
  const bool root = ::geteuid() == 0;
  Write("Node1/target", "the BBS's own bytes");
  std::filesystem::create_symlink("target", Path("Node1/link.sys"));
  Write("Node1/readonly.sys", "read only");
  ASSERT_EQ(::chmod(Path("Node1/readonly.sys").c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo(Path("Node1/fifo.sys").c_str(), 0666), 0);
  struct Case {
    const char* name;
    std::string file, kept;
    int replace;  // what ReplaceFile and RewriteInPlace give
  };
  const Case cases[] = {
      {"a link, as root", "Node1/link.sys", "the BBS's own bytes", root ? EACCES : 0},
      {"a file nobody may write", "Node1/readonly.sys", "read only", EACCES},
      {"no regular file", "Node1/fifo.sys", "", EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.replace == 0) {
      continue;  // followed: shown below as another user
    }
    EXPECT_EQ(platform::ReplaceFile(Path(c.file), "new"), c.replace);
    EXPECT_EQ(platform::RewriteInPlace(Path(c.file), 0, "new"), c.replace);
    EXPECT_EQ(platform::CheckDropFileLink(Path(c.file)), c.file == "Node1/link.sys" && root ? EACCES : 0);
    if (!c.kept.empty()) {
      EXPECT_EQ(Read(c.file), c.kept);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("Node1/link.sys")));

  // The link rule for a door of another user: a link in its folder to its
  // own file is followed (and stays a link); to a file of someone else's it
  // is not, even when that file is open for anyone to write.
  passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
  if (!nobody) GTEST_SKIP() << "the rest needs root and a user nobody to run a door as another user";
  ASSERT_EQ(::chmod(Path("").c_str(), 0755), 0);
  std::filesystem::create_directories(Path("theirs"));
  Write("theirs/own", "own");
  Write("theirs/root", "root's");
  ASSERT_EQ(::chmod(Path("theirs/root").c_str(), 0666), 0);
  std::filesystem::create_symlink("own", Path("theirs/own.sys"));
  std::filesystem::create_symlink("root", Path("theirs/root.sys"));
  for (const char* f : {"theirs", "theirs/own", "theirs/own.sys", "theirs/root.sys"})
    ASSERT_EQ(::lchown(Path(f).c_str(), nobody->pw_uid, nobody->pw_gid), 0) << f;
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
    if (platform::ReplaceFile(Path("theirs/own.sys"), "new") != 0) ::_exit(11);
    if (platform::ReplaceFile(Path("theirs/root.sys"), "new") != EACCES) ::_exit(12);
    if (platform::RewriteInPlace(Path("theirs/root.sys"), 0, "new") != EACCES) ::_exit(13);
    if (platform::CheckDropFileLink(Path("theirs/root.sys")) != EACCES) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed: " << WEXITSTATUS(status) - 10;
  EXPECT_TRUE(std::filesystem::is_symlink(Path("theirs/own.sys")));
  EXPECT_EQ(Read("theirs/own"), "new");
  EXPECT_EQ(Read("theirs/root"), "root's");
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
