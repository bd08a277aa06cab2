/*
 * Checks how os::LineFile splits bytes into lines and which paths openInput agrees to open. The
 * helper puts exact bytes into the test's temporary directory; the tests open such paths and
 * compare the lines read, or expect null and, where asked for, the reason.
 */
#include "os/line_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as given. The stream is a temporary, closed at the end of its
// statement, so the bytes are in the file before the path is returned. An existing file is
// truncated, which lets cases share one name.
fs::path written(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(testing::TempDir()) / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(LineFile, LineEndsAndTheEndOfFileMark) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A mark inside a line ends that line too: "TW\x1AO" yields "TW", and both the "O" and the line
  // THREE are dropped. A mark right after a line end adds no empty line.
  const Case cases[] = {
      {"crlf", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"lf and no last line end", "ONE\nTWO", {"ONE", "TWO"}},
      {"blank lines kept", "ONE\r\n\r\n  \r\nTWO\r\n", {"ONE", "", "  ", "TWO"}},
      {"ctrl-z ends the file", "ONE\r\nTWO\r\n\x1A" "GARBAGE\r\n", {"ONE", "TWO"}},
      {"ctrl-z inside a line", "ONE\r\nTW\x1AO\r\nTHREE\r\n", {"ONE", "TW"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = os::LineFile::openInput(written("line_file_case", c.bytes));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->readAll(), c.lines);
    // The end must hold once reached: after the mark, a further read must not go on into the bytes
    // behind it.
    EXPECT_EQ(file->readLine(), std::nullopt);
  }
}

TEST(LineFile, OpensOnlyReadableFilesByTheirExactName) {
  const fs::path path = written("Desc.cpy", "X\n");
  EXPECT_TRUE(os::LineFile::openInput(path));
  // Unlike DriveMap::resolve, openInput does not look for a name in another case.
  EXPECT_FALSE(os::LineFile::openInput(path.parent_path() / "DESC.CPY"));
  EXPECT_FALSE(os::LineFile::openInput(path.parent_path()));
  EXPECT_FALSE(os::LineFile::openInput(path.parent_path() / "no-such-file"));
}

// What no description could be is refused before a byte of it is read: a pipe (which would
// hold the open), a device (which never ends), a file past the limit.
TEST(LineFile, RefusesWhatIsNoRegularFileOrTooLarge) {
  using Refusal = os::LineFile::Refusal;
  const fs::path pipe = fs::path(testing::TempDir()) / "line_file_pipe";
  // mkfifo fails when the name exists, so a pipe left by an interrupted run has to go first.
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path exact = written("line_file_limit", std::string(100, 'X'));
  struct Case {
    const char* name;
    fs::path path;
    std::uintmax_t limit;
    std::optional<Refusal> refusal;
  };
  // A directory counts as NotFound, not NotRegularFile. The limit is inclusive: the 100-byte file
  // opens at 100 and is refused at 99.
  const Case cases[] = {
      {"pipe", pipe, os::LineFile::kNoLimit, Refusal::NotRegularFile},
      {"device", "/dev/zero", os::LineFile::kNoLimit, Refusal::NotRegularFile},
      {"directory", fs::path(testing::TempDir()), os::LineFile::kNoLimit, Refusal::NotFound},
      {"one byte past the limit", exact, 99, Refusal::TooLarge},
      {"at the limit", exact, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refusal refusal = Refusal::NotFound;
    const auto file = os::LineFile::openInput(c.path, c.limit, &refusal);
    EXPECT_EQ(file == nullptr, c.refusal.has_value());
    if (c.refusal) {
      EXPECT_EQ(refusal, *c.refusal);
    }
  }
  fs::remove(pipe);
}

}  // namespace
