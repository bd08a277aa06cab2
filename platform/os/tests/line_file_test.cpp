#include "os/line_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(file->readLine(), std::nullopt);
  }
}

TEST(LineFile, OpensOnlyReadableFilesByTheirExactName) {
  const fs::path path = written("Desc.cpy", "X\n");
  EXPECT_TRUE(os::LineFile::openInput(path));
  EXPECT_FALSE(os::LineFile::openInput(path.parent_path() / "DESC.CPY"));
  EXPECT_FALSE(os::LineFile::openInput(path.parent_path()));
  EXPECT_FALSE(os::LineFile::openInput(path.parent_path() / "no-such-file"));
}

}  // namespace
