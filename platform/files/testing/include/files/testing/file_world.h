// A work directory with a file table and data sets, built in a few lines:
//
//     files::testing::FileWorld world(dir);
//     world.define({.name = "CUSTK", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 80});
//     world.add("CUSTK", {"000001JONES", "000002SMITH"});
//     files::FileManager manager(world.options());
//
// Definitions go straight into FAACTFTB; a FileManager installs them when it starts (or
// at installDefinitions()).
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_set.h"
#include "files/file_control.h"
#include "files/file_table.h"

namespace files::testing {

class FileWorld {
 public:
  // Drive C: is <work>/data. The directory is made when it is missing.
  explicit FileWorld(std::filesystem::path workDirectory);

  const std::filesystem::path& workDirectory() const { return work_; }
  // Options for a FileManager on this work directory, for tests: a short lock timeout,
  // and changes that outlive the process but are not synced to disk.
  FileManagerOptions options() const;

  // Writes the definition's entry into FAACTFTB and makes its empty data set (key-sequenced
  // and relative-record files) unless one is there. Defaults: data-set path C:\<NAME>.VSM;
  // a second record length of 0 becomes the maximum record length.
  FileWorld& define(FileDefinition definition);
  // Writes any entry bytes into FAACTFTB under the key in their first 21 bytes (entries
  // of other kinds, odd entries).
  FileWorld& putEntry(std::string_view entry);

  // Adds records to a defined file: a key-sequenced record carries its key at the key
  // position; relative records are numbered on from the highest number in the data set.
  FileWorld& add(std::string_view fileName, std::initializer_list<std::string_view> records);
  FileWorld& add(std::string_view fileName, const std::vector<std::string>& records);
  FileWorld& addAt(std::string_view fileName, std::uint32_t rrn, std::string_view data);

  // The records of a file's data set as stored, in key order.
  std::vector<Record> records(std::string_view fileName) const;
  std::filesystem::path hostPath(std::string_view fileName) const;
  const FileDefinition& definition(std::string_view fileName) const;

 private:
  std::filesystem::path work_;
  os::DriveMap drives_;
  std::map<std::string, FileDefinition, std::less<>> definitions_;
  std::unique_ptr<DataSet> table_;
};

}  // namespace files::testing
