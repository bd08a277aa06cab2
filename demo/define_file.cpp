// reclens-define-file: defines one of the user's own files in a server work directory, the
// way the demo's files are defined.
//
//   reclens-define-file --work DIR --name NAME --type K|R --data-set C:\PATH\NAME.VSM
//                       --record-length N [--key-position N --key-length N]
//                       [--group NAME] [--description TEXT]
//
// The data set is an SQLite database at the host path of --data-set (drive C: is DIR/data);
// one that is there keeps its records, a missing one is made empty. A file that is defined
// already is left as it is. Run it while the server is down: the server installs the
// table's definitions when it starts.
#include <charconv>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "work_files.h"

namespace {

constexpr std::string_view kTool = "reclens-define-file";
constexpr std::string_view kUsage =
    "usage: reclens-define-file --work DIR --name NAME --type K|R --data-set C:\\PATH\\NAME.VSM\n"
    "                           --record-length N [--key-position N --key-length N]\n"
    "                           [--group NAME] [--description TEXT]\n";

// Relative-record programs take 4 bytes off the table's record lengths.
constexpr int kRelativeRecordAllowance = 4;
constexpr int kLongestRecord = 32767 - kRelativeRecordAllowance;

std::optional<int> number(const std::map<std::string, std::string, std::less<>>& values,
                          std::string_view flag) {
  const auto found = values.find(flag);
  if (found == values.end()) return std::nullopt;
  int value = 0;
  const std::string& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

// A name of the server's resources: 1 to 8 capital letters, digits, '@', '#' or '$'.
bool isResourceName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '#' || c == '$')) return false;
  return true;
}

// The definition the flags describe, or what is wrong with them.
std::optional<files::FileDefinition> definitionOf(const std::map<std::string, std::string, std::less<>>& values,
                                                  std::string& error) {
  files::FileDefinition d;
  d.name = values.contains("--name") ? values.at("--name") : "";
  d.group = values.contains("--group") ? values.at("--group") : "USER";
  d.dataSetName = values.contains("--data-set") ? values.at("--data-set") : "";
  d.description = values.contains("--description") ? values.at("--description") : "";
  const std::string type = values.contains("--type") ? values.at("--type") : "";
  const std::optional<int> recordLength = number(values, "--record-length");
  const std::optional<int> keyPosition = number(values, "--key-position");
  const std::optional<int> keyLength = number(values, "--key-length");

  if (!isResourceName(d.name)) error = "--name must be 1 to 8 capital letters or digits";
  else if (!isResourceName(d.group)) error = "--group must be 1 to 8 capital letters or digits";
  else if (d.dataSetName.empty() || d.dataSetName.size() > 54) error = "--data-set must be a path of 1 to 54 characters";
  else if (d.description.size() > 30) error = "--description may hold 30 characters";
  else if (!recordLength || *recordLength < 1 || *recordLength > kLongestRecord)
    error = "--record-length must be a number from 1 to " + std::to_string(kLongestRecord);
  if (!error.empty()) return std::nullopt;

  if (type == "K") {
    d.type = files::FileType::KeySequenced;
    if (!keyPosition || !keyLength || *keyPosition < 1 || *keyLength < 1 ||
        *keyPosition + *keyLength - 1 > *recordLength) {
      error = "a key-sequenced file needs --key-position and --key-length that lie within the record";
      return std::nullopt;
    }
    d.keyPosition = *keyPosition;
    d.keyLength = *keyLength;
    d.maxRecordLength = d.secondRecordLength = *recordLength;
  } else if (type == "R") {
    d.type = files::FileType::RelativeRecord;
    if (keyPosition || keyLength) {
      error = "a relative-record file has no key: leave out --key-position and --key-length";
      return std::nullopt;
    }
    d.keyPosition = 0;
    d.keyLength = 0;
    d.maxRecordLength = d.secondRecordLength = *recordLength + kRelativeRecordAllowance;
  } else {
    error = "--type must be K (key-sequenced) or R (relative-record)";
    return std::nullopt;
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string, std::less<>> values;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    static constexpr std::string_view kFlags[] = {"--work",          "--name",         "--type",
                                                  "--data-set",      "--record-length", "--key-position",
                                                  "--key-length",    "--group",        "--description"};
    bool known = false;
    for (const std::string_view f : kFlags) known |= flag == f;
    if (!known || i + 1 >= argc) {
      std::cerr << kUsage;
      return 2;
    }
    values[std::string(flag)] = argv[++i];
  }
  if (!values.contains("--work")) {
    std::cerr << kUsage;
    return 2;
  }
  std::string error;
  const std::optional<files::FileDefinition> definition = definitionOf(values, error);
  if (!definition) {
    std::cerr << kTool << ": " << error << "\n" << kUsage;
    return 2;
  }
  try {
    const demo::Defined done = demo::defineFile(values.at("--work"), *definition, {}, kTool, std::cout, std::cerr);
    return done == demo::Defined::Now ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << kTool << ": " << e.what() << "\n";
    return 1;
  }
}
