/*
 * Sets up RLFILE in an empty work directory, then proves the definition by writing one record that
 * fits and one that does not.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "control/control_file_setup.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"

namespace {

namespace fs = std::filesystem;

TEST(ControlFileSetup, ANewWorkDirectoryGetsRlfileOnceWithAnEmptyDataSet) {
  // The process id keeps test runs at the same time in separate directories.
  const fs::path work = fs::temp_directory_path() / ("reclens-rlfile-setup-" + std::to_string(::getpid()));
  fs::remove_all(work);
  files::testing::FileWorld world(work);
  files::FileManager manager(world.options());
  os::DriveMap drives;
  drives.map('C', work / "data");

  ASSERT_TRUE(control::ensureControlFileDefined(manager.fileTablePath(), drives));
  // The second call finds RLFILE defined already and reports that it added nothing.
  EXPECT_FALSE(control::ensureControlFileDefined(manager.fileTablePath(), drives));
  manager.installDefinitions();
  EXPECT_TRUE(manager.isDefined("RLFILE"));
  EXPECT_TRUE(fs::exists(work / "data" / "RECLENS" / "DATA" / "RLFILE.VSM"));

  // It takes the control file's records: 150 bytes, keyed by their first 25.
  auto unitOfWork = manager.beginUnitOfWork();
  std::string record(150, 'R');
  EXPECT_EQ(unitOfWork->write({.file = "RLFILE", .from = record, .length = 150,
                               .ridfld = std::string_view(record).substr(0, 25), .keyLength = 25,
                               .rrn = false}),
            cics::Resp::Normal);
  // One byte over the limit of 150. Its key is 25 times S, not R, so the refusal cannot come from
  // a duplicate key.
  std::string longer(151, 'S');
  EXPECT_NE(unitOfWork->write({.file = "RLFILE", .from = longer, .length = 151,
                               .ridfld = std::string_view(longer).substr(0, 25), .keyLength = 25,
                               .rrn = false}),
            cics::Resp::Normal);
  // The unit of work is backed out and released before its files are removed.
  unitOfWork->backout();
  unitOfWork.reset();
  fs::remove_all(work);
}

}  // namespace
