/*
 * Builds a work directory on disk for a FileManager to start on. define() writes an encoded entry
 * into the table data set and makes the file's own data set, which add() and addAt() then fill and
 * records() reads back. These look the file up in definitions_, so define() has to come before
 * them; putEntry() touches the table alone. The table stays open for the object's life, while the
 * other data sets are opened afresh in each call.
 */
#include "files/testing/file_world.h"

#include <stdexcept>

namespace files::testing {

namespace fs = std::filesystem;

FileWorld::FileWorld(fs::path workDirectory) : work_(std::move(workDirectory)) {
  fs::create_directories(work_ / "data");
  fs::create_directories(work_ / "tables");
  drives_.map('C', work_ / "data");
  DataSet::create(work_ / "tables" / "FAACTFTB.db", false);
  table_ = std::make_unique<DataSet>(work_ / "tables" / "FAACTFTB.db", false);
}

FileManagerOptions FileWorld::options() const {
  FileManagerOptions o;
  o.workDirectory = work_;
  o.drives = drives_;
  o.lockTimeout = std::chrono::milliseconds(2000);
  o.syncEveryChange = false;
  return o;
}

FileWorld& FileWorld::define(FileDefinition d) {
  if (d.dataSetName.empty()) d.dataSetName = "C:\\" + d.name + ".VSM";
  if (d.secondRecordLength == 0) d.secondRecordLength = d.maxRecordLength;
  // The defaults are filled in before this, so that the entry in the table and the copy kept in
  // definitions_ agree.
  putEntry(encodeEntry(d));
  if (d.type == FileType::KeySequenced || d.type == FileType::RelativeRecord) {
    const auto path = drives_.resolve(d.dataSetName);
    if (!path) throw std::invalid_argument("data-set path maps to no host file: " + d.dataSetName);
    DataSet::create(*path, false);
  }
  definitions_.insert_or_assign(d.name, d);
  return *this;
}

FileWorld& FileWorld::putEntry(std::string_view entry) {
  if (entry.size() < static_cast<std::size_t>(FileTableEntry::kKeyLength))
    throw std::invalid_argument("an entry holds at least its key");
  table_->put(entry.substr(0, FileTableEntry::kKeyLength), entry);
  return *this;
}

const FileDefinition& FileWorld::definition(std::string_view fileName) const {
  const auto found = definitions_.find(fileName);
  if (found == definitions_.end()) throw std::invalid_argument("file not defined here: " + std::string(fileName));
  return found->second;
}

fs::path FileWorld::hostPath(std::string_view fileName) const {
  return *drives_.resolve(definition(fileName).dataSetName);
}

FileWorld& FileWorld::add(std::string_view fileName, std::initializer_list<std::string_view> records) {
  return add(fileName, std::vector<std::string>(records.begin(), records.end()));
}

FileWorld& FileWorld::add(std::string_view fileName, const std::vector<std::string>& records) {
  const FileDefinition& d = definition(fileName);
  DataSet ds(hostPath(fileName), false);
  std::vector<Record> rows;
  if (d.type == FileType::KeySequenced) {
    // keyPosition counts from 1, offsets in the record from 0: position 3 with length 4 takes AAAA
    // out of "xxAAAA 1".
    const auto start = static_cast<std::size_t>(d.keyPosition - 1), length = static_cast<std::size_t>(d.keyLength);
    for (const std::string& r : records) {
      if (r.size() < start + length) throw std::invalid_argument("record too short for its key: " + r);
      rows.push_back({r.substr(start, length), r});
    }
  } else {
    // With 1, 2 and 5 in the data set the last key gives 5, so new records become 6, 7 and on; an
    // empty data set starts at 1.
    const auto last = ds.find(std::nullopt, DataSet::Seek::AtOrBefore);
    std::uint32_t rrn = last ? rrnOf(last->key) : 0;
    for (const std::string& r : records) rows.push_back({rrnKey(++rrn), r});
  }
  ds.load(rows);
  return *this;
}

FileWorld& FileWorld::addAt(std::string_view fileName, std::uint32_t rrn, std::string_view data) {
  DataSet ds(hostPath(fileName), false);
  ds.put(rrnKey(rrn), data);
  return *this;
}

std::vector<Record> FileWorld::records(std::string_view fileName) const {
  DataSet ds(hostPath(fileName), false);
  std::vector<Record> out;
  const std::size_t n = ds.fetch(std::nullopt, DataSet::Seek::AtOrAfter, SIZE_MAX / 2, SIZE_MAX, out);
  // Cut to the count fetch returned, so that no element beyond it reaches the caller.
  out.resize(n);
  return out;
}

}  // namespace files::testing
