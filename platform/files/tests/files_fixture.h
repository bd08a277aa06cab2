// A fresh work directory per test, its FileWorld, and a FileManager started on demand.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "files/file_control.h"
#include "files/testing/file_world.h"

namespace files {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "files_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    world.emplace(dir);
  }
  void TearDown() override {
    manager.reset();
    std::filesystem::remove_all(dir);
  }
  FileManager& start(std::chrono::milliseconds lockTimeout = std::chrono::milliseconds(2000)) {
    auto o = world->options();
    o.lockTimeout = lockTimeout;
    o.log = [](std::string_view) {};
    manager = std::make_unique<FileManager>(std::move(o));
    return *manager;
  }

  std::filesystem::path dir;
  std::optional<testing::FileWorld> world;
  std::unique_ptr<FileManager> manager;
};

inline cics::ConstBytes bytesOf(const std::string& s) { return {s.data(), s.size()}; }
inline cics::Bytes bytesOf(std::string& s) { return {s.data(), s.size()}; }

// The records of a file as "key=data" lines, for comparing whole data sets.
inline std::vector<std::string> contents(const testing::FileWorld& world, std::string_view file) {
  std::vector<std::string> out;
  for (const Record& r : world.records(file)) out.push_back(r.key + "=" + r.data);
  return out;
}

}  // namespace files
