// reclens-define-file run as a user runs it: what it refuses, and what a definition holds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/data_set.h"
#include "files/file_table.h"

// POSIX leaves it to the program to declare this; run passes it on so that the tool inherits the
// test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Gives each test a work directory of its own, starts the built tool on it as a child process, and
// reads the file table back from disk to see what the tool left there.
class DefineFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // directory.
    work_ = fs::temp_directory_path() / ("reclens-define-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left. The directory is not created
    // here, so a test that needs files in it makes them itself.
    fs::remove_all(work_);
  }
  void TearDown() override { fs::remove_all(work_); }

  // The tool's exit code; its output goes nowhere.
  int run(std::vector<std::string> arguments) {
    // The program path becomes argv[0], and --work comes before the flags under test.
    arguments.insert(arguments.begin(), {std::string(RECLENS_BINARY_DIR) + "/bin/reclens-define-file",
                                         "--work", work_.string()});
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Returns an error number instead of setting errno; pid is meaningful only when it is 0.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // Waiting also ensures that the tool has finished writing before a test looks at its files.
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which matches none of the tool's own codes 0, 1 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<files::FileDefinition> table() {
    std::vector<files::FileDefinition> definitions;
    const fs::path path = work_ / "tables" / "FAACTFTB.db";
    // No table yet counts as no definitions: a run refused for its flags ends before anything is
    // defined.
    if (!fs::exists(path)) return definitions;
    std::vector<files::Record> entries;
    files::DataSet(path).fetch(std::nullopt, files::DataSet::Seek::AtOrAfter, 100, 1 << 20, entries);
    // Entries that do not decode are left out of the result.
    for (const files::Record& e : entries)
      if (auto d = files::decodeEntry(e.data)) definitions.push_back(*d);
    return definitions;
  }

  fs::path work_;
};

TEST_F(DefineFile, RefusesWhatCannotBeAFile) {
  // Each case breaks one rule and is otherwise valid. The key at 13 with length 5, for example,
  // would end at 13 + 5 - 1 = 17 in a record of 16.
  const std::vector<std::vector<std::string>> refused = {
      {"--name", "parts", "--type", "K", "--data-set", "C:\\A\\P.VSM", "--record-length", "16",
       "--key-position", "1", "--key-length", "4"},
      {"--name", "TOOLONGNAME", "--type", "R", "--data-set", "C:\\A\\P.VSM", "--record-length", "16"},
      {"--name", "PARTS", "--type", "E", "--data-set", "C:\\A\\P.VSM", "--record-length", "16"},
      {"--name", "PARTS", "--type", "K", "--data-set", "C:\\A\\P.VSM", "--record-length", "16"},
      {"--name", "PARTS", "--type", "K", "--data-set", "C:\\A\\P.VSM", "--record-length", "16",
       "--key-position", "13", "--key-length", "5"},
      {"--name", "PARTS", "--type", "R", "--data-set", "C:\\A\\P.VSM", "--record-length", "16",
       "--key-length", "4"},
      {"--name", "PARTS", "--type", "R", "--data-set", "C:\\A\\P.VSM", "--record-length", "0"},
      {"--name", "PARTS", "--type", "R", "--data-set", "C:\\A\\P.VSM", "--record-length", "12x"},
      {"--name", "PARTS", "--type", "R", "--record-length", "16"},
      {"--name", "PARTS", "--type", "R", "--data-set", "C:\\A\\P.VSM", "--record-length", "16", "--colour"},
  };
  for (const auto& arguments : refused) {
    EXPECT_EQ(run(arguments), 2) << testing::PrintToString(arguments);
    EXPECT_TRUE(table().empty()) << testing::PrintToString(arguments);
  }
  // A data-set path that leaves drive C: is no path at all.
  EXPECT_EQ(run({"--name", "PARTS", "--type", "R", "--data-set", "C:\\..\\..\\P.VSM", "--record-length", "16"}), 1);
  // Exit code 1 shows that the flags passed their own checks and the refusal came from defining
  // the file, which must leave no entry behind either.
  EXPECT_TRUE(table().empty());
}

TEST_F(DefineFile, DefinesOnceAndKeepsTheDataSet) {
  fs::create_directories(work_ / "data" / "MINE");
  files::DataSet::create(work_ / "data" / "MINE" / "PARTS.VSM");
  // The record is 16 bytes with its key in the first 4, matching the definition below.
  files::DataSet(work_ / "data" / "MINE" / "PARTS.VSM").put("P001", "P001 WIDGET BLUE");

  // The path is in lower case on purpose: it has to find the existing MINE/PARTS.VSM.
  ASSERT_EQ(run({"--name", "PARTS", "--type", "K", "--data-set", "c:\\mine\\parts.vsm", "--record-length",
                 "16", "--key-position", "1", "--key-length", "4", "--description", "MY PARTS"}),
            0);
  ASSERT_EQ(run({"--name", "ORDERS", "--type", "R", "--data-set", "C:\\MINE\\ORDERS.VSM", "--record-length",
                 "80"}),
            0);
  // Defined already: left as it was.
  EXPECT_EQ(run({"--name", "PARTS", "--type", "R", "--data-set", "C:\\MINE\\OTHER.VSM", "--record-length",
                 "10"}),
            1);

  const auto definitions = table();
  // Must stop the test on failure, as both entries are indexed next.
  ASSERT_EQ(definitions.size(), 2u);
  const auto& orders = definitions[0];  // in key order
  const auto& parts = definitions[1];
  EXPECT_EQ(parts.name, "PARTS");
  EXPECT_EQ(parts.type, files::FileType::KeySequenced);
  // The table keeps the path as typed, although the file on disk is in capitals.
  EXPECT_EQ(parts.dataSetName, "c:\\mine\\parts.vsm");
  EXPECT_EQ(parts.keyPosition, 1);
  EXPECT_EQ(parts.keyLength, 4);
  EXPECT_EQ(parts.maxRecordLength, 16);
  EXPECT_EQ(parts.description, "MY PARTS");
  EXPECT_EQ(orders.type, files::FileType::RelativeRecord);
  EXPECT_EQ(orders.maxRecordLength, 84) << "relative-record figures carry 4 bytes more than the record";
  // The record put in before the definition must still be there.
  EXPECT_EQ(files::DataSet(work_ / "data" / "MINE" / "PARTS.VSM").get("P001"), "P001 WIDGET BLUE");
  EXPECT_TRUE(fs::exists(work_ / "data" / "MINE" / "ORDERS.VSM"));
}

}  // namespace
