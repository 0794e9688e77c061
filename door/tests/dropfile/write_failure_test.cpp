// A write-back that cannot finish (a read-only folder, a full disk) leaves
// the BBS's file exactly as it was and ends in the error trap with its line
// in LINTEL.ERR. As root, folder permissions stop nothing, so the folder is
// then a small tmpfs of our own; where mounting is not permitted, the cases
// that need it are skipped.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace dropfile_test {
namespace {

std::vector<std::string> SampleDoorSys() {
  std::vector<std::string> lines = {"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "Ada Lovelace",
                                    "London", "", "", "pw", "50", "3", "01/02/93", "600", "10", "GR", "24",
                                    "N", "1", "1", "", "5", "Z", "0", "0", "0", "1000", ""};
  return lines;
}

class WriteFailure : public DropFileTest {
 protected:
  void TearDown() override {
    for (const std::string& m : mounts_) ::umount2(m.c_str(), MNT_DETACH);
    DropFileTest::TearDown();
  }
  // A folder of its own file system of SizeKb kilobytes; false when this
  // process may not mount one.
  bool MountSmallFolder(const std::string& Name, int SizeKb) {
    std::filesystem::create_directories(Path(Name));
    std::string options = "size=" + std::to_string(SizeKb) + "k,mode=0755";
    if (::mount("tmpfs", Path(Name).c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(Path(Name));
    return true;
  }
  // Makes the folder read-only for this process; false when that cannot be done.
  bool MakeReadOnly(const std::string& Name) {
    if (::geteuid() == 0)
      return ::mount("tmpfs", Path(Name).c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    return ::chmod(Path(Name).c_str(), 0555) == 0;
  }
  // The write-back fails with Number at the DOOR.SYS writer's location, the
  // BBS's file is byte-identical, and the error report logs it.
  void ExpectFailedWriteBack(const std::string& File, const std::string& Before, int Number) {
    RuntimeFault fault = FaultOf([] { WriteBackDropFile(); });
    EXPECT_EQ(fault.ErrorNumber, Number);
    EXPECT_EQ(fault.Line, DropFileLocation::WriteDoorSys);
    EXPECT_EQ(Read(File), Before);
    ReportAndExpectLogged(fault);
  }
  std::vector<std::string> mounts_;
};

TEST_F(WriteFailure, ReadOnlyFolderLeavesTheDropFileAsItWas) {
  bool root = ::geteuid() == 0;
  if (root && !MountSmallFolder("node", 256)) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  if (!root) std::filesystem::create_directories(Path("node"));
  const std::string before = Join(SampleDoorSys());
  Write("node/DOOR.SYS", before);
  if (!MakeReadOnly("node")) GTEST_SKIP() << "cannot make a folder read-only here";
  Configure("node/DOOR.SYS");
  ReadDropFile();
  StartSessionAfterRead();
  DrawStatusLine();
  ExpectFailedWriteBack("node/DOOR.SYS", before, 70);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(Path("node"))) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"DOOR.SYS"});
  if (!root) ::chmod(Path("node").c_str(), 0755);
}

// A drop file nobody may write (0444) stays as the BBS left it, as a write in
// place would, whoever the door runs as: error 70 in the log.
TEST_F(WriteFailure, AReadOnlyDropFileIsLeftAsItWas) {
  const std::string before = Join(SampleDoorSys());
  Write("DOOR.SYS", before);
  ASSERT_EQ(::chmod(Path("DOOR.SYS").c_str(), 0444), 0);
  Configure("DOOR.SYS");
  ReadDropFile();
  StartSessionAfterRead();
  DrawStatusLine();
  ExpectFailedWriteBack("DOOR.SYS", before, 70);
  struct stat st;
  ASSERT_EQ(::lstat(Path("DOOR.SYS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A DOOR.SYS that is a link to a file of the system's is neither read (its
// lines would reach the caller as the caller's fields) nor rewritten by a
// door that runs as root.
TEST_F(WriteFailure, ADropFileLinkIsNotFollowedAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "the rule for root";
  const std::string system = "root:x:0:0:root:/root:/bin/bash\n";
  Write("passwd", system);
  std::filesystem::create_symlink(Path("passwd"), Path("DOOR.SYS"));
  Configure("DOOR.SYS");
  RuntimeFault fault = FaultOf([] { ReadDropFile(); });
  EXPECT_EQ(fault.ErrorNumber, 70);
  EXPECT_EQ(fault.Line, DropFileLocation::DoorSys);
  ReportAndExpectLogged(fault);
  EXPECT_NE(Caller.UserName, "root:x:0:0:root:/root:/bin/bash");
  // Nor when the link appears after the reading, before the write-back.
  Fresh();
  Write("passwd", system);
  Write("DOOR.SYS", Join(SampleDoorSys()));
  Configure("DOOR.SYS");
  ReadDropFile();
  StartSessionAfterRead();
  std::filesystem::remove(Path("DOOR.SYS"));
  std::filesystem::create_symlink(Path("passwd"), Path("DOOR.SYS"));
  ExpectFailedWriteBack("passwd", system, 70);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("DOOR.SYS")));
}

TEST_F(WriteFailure, FullDiskLeavesTheDropFileAsItWasAndNoHalfFileBehind) {
  if (::geteuid() != 0 || !MountSmallFolder("node", 16)) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  // A DOOR.SYS with long lines, then a filler that takes what space is left.
  std::vector<std::string> lines = SampleDoorSys();
  lines[10] = std::string(1500, 'L');
  const std::string before = Join(lines);
  Write("node/DOOR.SYS", before);
  {
    int fd = ::open(Path("node/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    std::string block(1024, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    if (::write(fd, block.data(), 1) < 0) {  // the last odd bytes, if any fit
    }
    ::close(fd);
  }
  Configure("node/DOOR.SYS");
  ReadDropFile();
  ExpectFailedWriteBack("node/DOOR.SYS", before, 61);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(Path("node"))) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"DOOR.SYS", "filler"}));
}

}  // namespace
}  // namespace dropfile_test
