// Where the door finds its persona scripts and About page: the door's folder
// first, then the installation's share folder; and the start-up notice that
// names what is missing from both.
#include "chat/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fake_platform.h"

namespace fs = std::filesystem;

namespace {

class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &platform::InstallFake();
    std::string templ = (fs::temp_directory_path() / "reva-data-XXXXXX").string();
    root = mkdtemp(templ.data());
    fs::create_directories(root / "door");
    fs::create_directories(root / "share");
  }
  void TearDown() override { fs::remove_all(root); }
  void Put(const fs::path& path) { std::ofstream(path, std::ios::binary) << "x\r\n"; }
  std::vector<std::string> Folders() const { return {(root / "door").string(), (root / "share").string()}; }

  platform::FakePlatform* fake = nullptr;
  fs::path root;
};

TEST_F(DataFiles, TheDoorFolderFirstThenTheShareFolder) {
  Put(root / "door" / "REVA01.DAT");  // any letter case, as the BBS's own files
  Put(root / "share" / "reva01.dat");
  Put(root / "share" / "reva1.ans");
  EXPECT_EQ(FindDataFile("reva01.dat", Folders()), (root / "door" / "reva01.dat").string());
  EXPECT_EQ(FindDataFile("reva1.ans", Folders()), (root / "share" / "reva1.ans").string());
  EXPECT_EQ(FindDataFile("reva02.dat", Folders()), "reva02.dat");  // nowhere: the name, for the error to report
}

TEST_F(DataFiles, MissingFilesAreNamedWithTheFoldersLookedIn) {
  for (const std::string& name : DataFileNames()) Put(root / "share" / name);
  EXPECT_TRUE(ReportMissingDataFiles(Folders()));
  EXPECT_TRUE(fake->notices.empty());

  fs::remove(root / "share" / "reva03.dat");
  fs::remove(root / "share" / "reva1.ans");
  EXPECT_EQ(MissingDataFiles(Folders()), (std::vector<std::string>{"reva03.dat", "reva1.ans"}));
  EXPECT_FALSE(ReportMissingDataFiles(Folders()));
  ASSERT_EQ(fake->notices.size(), 1u);
  EXPECT_EQ(fake->notices[0], "reva: missing data files: reva03.dat reva1.ans (looked in " +
                                  (root / "door").string() + ", " + (root / "share").string() + ")");
}

TEST_F(DataFiles, AnInstalledDoorLooksBesideItsProgram) {
  const std::vector<std::string> folders = DataFolders();
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(folders[0], fs::current_path().string());
  EXPECT_EQ(folders[1], (fs::path(REVA_BINARY_DIR).parent_path() / "share" / "reva").string());
}

}  // namespace
