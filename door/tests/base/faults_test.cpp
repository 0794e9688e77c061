// Failures mapped onto the door's error numbers the same way for every file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/faults.h"
#include "base/text.h"
#include "core/startup.h"
#include "dropfile/common_rules.h"
#include "tests/support/fresh_door.h"

namespace fs = std::filesystem;

namespace {

// The mapping is many to one: EACCES, EPERM and EROFS all become 70, and ENOSPC, EDQUOT and EFBIG
// all become 61, so the number alone does not tell which errno was behind it. A number without a
// text of its own, such as 1234, still gets a general text.
TEST(Faults, ErrnoValuesAsErrorNumbers) {
  struct Case {
    int errnoValue;
    int16_t number;
  };
  const Case cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70}, {ENOSPC, 61},
      {EDQUOT, 61}, {EFBIG, 61},   {EIO, 57},    {EMFILE, 67}, {ENOMEM, 7}, {EISDIR, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOfErrno(c.errnoValue), c.number) << c.errnoValue;
  EXPECT_EQ(ErrorText(ErrorNumber::PermissionDenied), "Permission denied");
  EXPECT_EQ(ErrorText(1234), "Undefined error");
}

// Hands back a copy of the fault that body threw. A body that ends normally gives error 0, so a
// comparison with 70 or 53 fails instead of passing unnoticed. Another type of exception is not
// caught here and fails the test.
template <class F>
RuntimeFault FaultOf(F&& body) {
  try {
    body();
  } catch (const RuntimeFault& fault) {
    return fault;
  }
  return RuntimeFault{0, 0};
}

// A file the door may not read is error 70 whether it is the configuration
// file, a drop file or any other file the door reads.
TEST(Faults, AnUnreadableFileIsTheSameErrorEverywhere) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  FreshDoorSession();
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("reva-faults-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "locked.txt").string();
  // The unnamed stream closes at the end of this statement, so the text is written before chmod
  // takes the permissions away.
  std::ofstream(path) << "a\r\nb\r\nc\r\nd\r\n";
  chmod(path.c_str(), 0);

  EXPECT_EQ(FaultOf([&] { ReadFileOrFault(path, Location::ScreenFile); }).ErrorNumber, 70);
  EXPECT_EQ(FaultOf([&] { dropfile::ReadTextDropFile(path, 4, true, Location::DoorSys); }).ErrorNumber, 70);
  // StartSession takes no path; it gets the configuration file from the command line text, which
  // must therefore be set first.
  SetCommandLineText(path);
  RuntimeFault config = FaultOf([] { StartSession(); });
  EXPECT_EQ(config.ErrorNumber, 70);
  EXPECT_EQ(config.Line, Location::ConfigFile);

  chmod(path.c_str(), 0600);
  fs::remove_all(dir);
}

TEST(Faults, AMissingFileIsFileNotFoundAtItsLocation) {
  FreshDoorSession();
  RuntimeFault f = FaultOf([] { ReadFileOrFault("/nonexistent/reva/FILE.TXT", Location::ScreenFile); });
  EXPECT_EQ(f.ErrorNumber, ErrorNumber::FileNotFound);
  EXPECT_EQ(f.Line, Location::ScreenFile);
}

}  // namespace
