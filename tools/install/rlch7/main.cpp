// RLCH7: the installer's resource load. For every record of RLRDOFL.CBL it deletes and then
// writes that record in the server table it names, through RLFAADRV; the control file's
// definition first gets the data-set path in the chosen work-data directory. Every request
// is logged in RLLOGFL.CBL; the run is one unit of work that the closing call commits.
//
// A record that cannot be loaded as it is, or that the driver refuses, is named with its
// reason; the run then goes on to report the rest, but never commits: it ends without the
// closing call, the server backs its unit of work out, and the tables stay as they were.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "formats/driver_request.h"
#include "install/external_calls.h"
#include "install/install_files.h"
#include "install/load_record.h"
#include "os/line_file.h"
#include "rleci/external_call.h"

namespace {

using D = formats::DriverCommarea;
using L = install::ResourceLoadRecord;
using E = files::FileTableEntry;

constexpr std::string_view kDriver = "RLFAADRV";
constexpr std::size_t kLoggedKeyWidth = 22;
constexpr std::size_t kPathBufferWidth = 80;

constexpr std::string_view kNotLoaded = " NOT LOADED: ";
constexpr std::string_view kNoWorkDirectory = "NO WORK-DATA DIRECTORY IN RLVSM.CBL";
constexpr std::string_view kPathTooLong = "DATA SET PATH TOO LONG: ";
constexpr std::string_view kNoDataSet = " DOES NOT EXIST";
constexpr std::string_view kRefused = "WRITE STATUS=";
constexpr std::string_view kNothingLoaded = "NOTHING LOADED: THE TABLES ARE LEFT AS THEY WERE";
// The process return code of a run that could not load all it was given, and so loaded
// nothing.
constexpr int kNotLoadedReturnCode = 1;

// The file-table key of the control file's definition, as the load file holds it.
std::string controlFileKey() {
  return install::fitted(std::string(1, E::kFileDefinition) + install::fitted("RLFILE", 8) + "    " +
                             install::fitted("RECLENS", 8),
                         static_cast<std::size_t>(L::kRecordKey.width));
}

std::string statusText(std::string_view code) {
  if (code == "00") return "NORMAL";
  if (code == "14") return "DUPREC";
  if (code == "20") return "ENDFILE";
  if (code == "13") return "NOTFND";
  return std::string(code);
}

std::string withoutTrailingBlanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The control file's data set in the work-data directory of RLVSM.CBL, or why there is
// none to define it on. A path longer than the file table's data-set name would be stored
// cut, and a data set that is not there (a medium without RLFILE.VSM) would be defined
// all the same: both are refused.
struct DataSetPath {
  std::string path;
  std::string refusal;  // empty when the path can be loaded
};
DataSetPath controlDataSetPath() {
  auto file = os::LineFile::openInput(std::string(install::kWorkPathFile));
  const std::optional<std::string> line = file ? file->readLine() : std::nullopt;
  if (!line || install::blank(*line)) return {{}, std::string(kNoWorkDirectory)};
  std::string path = std::string(install::firstWord(std::string_view(*line).substr(0, std::min(line->size(), kPathBufferWidth)))) +
                     "\\" + std::string(install::kControlDataSet);
  if (path.size() > static_cast<std::size_t>(E::kDataSetName.width)) return {{}, std::string(kPathTooLong) + path};
  std::error_code ec;
  const auto host = install::hostPath(path);
  if (!host || !std::filesystem::is_regular_file(*host, ec)) return {{}, "DATA SET " + path + std::string(kNoDataSet)};
  return {path, {}};
}

class LoadRun {
 public:
  LoadRun(eci::Credentials credentials, std::ostream& log)
      : area_(D::kGeneralLength, ' '), request_(area_), caller_(kDriver, area_, std::move(credentials)), log_(log) {}

  // false when the call failed and the run has to end.
  bool load(std::string record) {
    record.resize(L::kLength, ' ');
    const bytes::Area loaded(record);
    const std::string key(loaded.text(L::kRecordKey));
    const std::string target(loaded.text(L::kTargetFile));
    if (key == controlFileKey()) {
      const DataSetPath path = controlDataSetPath();
      if (!path.refusal.empty()) {
        notLoaded(target, key, path.refusal);
        return true;
      }
      bytes::Area(loaded.raw(L::kRecordData)).setText(E::kDataSetName, path.path);
    }
    const int recordLength = static_cast<int>(loaded.number(L::kRecordLength).value_or(0));
    const int keyLength = static_cast<int>(loaded.number(L::kKeyLength).value_or(0));

    // The delete keeps what the previous request left in the area.
    request_.setText(D::kCommand, "DELETE");
    request_.setText(D::kFileName, target);
    request_.setText(D::kRecordId, key);
    request_.setNumber(D::kKeyLength, keyLength);
    request_.setNumber(D::kRecordLength, recordLength);
    request_.setText(D::kDeleteByKey, "Y");
    if (!call()) return false;
    log_ << install::fitted("DELETE " + key + " RETCODE=" + std::string(request_.text(D::kReturnCode))) << "\r\n";

    std::fill(area_.begin(), area_.end(), ' ');
    request_.setText(D::kCommand, "WRITE");
    request_.setText(D::kFileName, target);
    request_.setText(D::kRecordId, key);
    request_.setNumber(D::kKeyLength, keyLength);
    request_.setNumber(D::kRecordLength, recordLength);
    request_.setText(D::recordArea(D::kGeneralLength), loaded.text(L::kRecordData));
    if (!call()) return false;
    const std::string code(request_.text(D::kReturnCode));
    if (code == "14") std::cout << install::fitted("Entry " + key + "exist !!!!!! ") << std::endl;
    log_ << install::fitted("WRITE " + target + " " + key.substr(0, kLoggedKeyWidth) + " STATUS=" +
                            install::fitted(statusText(code), 15))
         << "\r\n";
    if (code == "00") std::cout << "Successful  write " << target << " " << key << std::endl;
    else notLoaded(target, key, std::string(kRefused) + statusText(code));
    return true;
  }

  // The closing call commits the run; its answer is not looked at. A run with a record not
  // loaded ends without it, and the server backs the run out.
  int close() {
    if (incomplete_) {
      std::cout << kNothingLoaded << std::endl;
      return kNotLoadedReturnCode;
    }
    last_ = caller_.close();
    if (last_.failed()) showFailure();
    return last_.processReturnCode();
  }
  int returnCode() const { return last_.processReturnCode(); }

 private:
  bool call() {
    last_ = caller_.request();
    if (!last_.failed()) return true;
    showFailure();
    return false;
  }
  void notLoaded(std::string_view target, std::string_view key, std::string_view why) {
    incomplete_ = true;
    std::cout << withoutTrailingBlanks(target) << " " << withoutTrailingBlanks(key) << kNotLoaded << why << std::endl;
  }
  void showFailure() const {
    if (!last_.loadError.empty()) {
      std::cout << install::fitted(last_.loadError) << std::endl;
      return;
    }
    std::cout << "ABEND-CODE=" << install::fitted(last_.abendCode, 4)
              << ";ERROR-ID=" << rleci::returnCodeDigits(last_.returnCode) << ";" << std::endl;
  }

  std::vector<char> area_;
  bytes::Area request_;
  rleci::ExternalCaller caller_;
  std::ostream& log_;
  rleci::CallResult last_;
  bool incomplete_ = false;
};

}  // namespace

int main() {
  auto loadFile = os::LineFile::openInput(std::string(install::kLoadFile));
  if (!loadFile) {
    std::cout << "OPEN IN-STATUS=35;" << std::endl;
    return kNotLoadedReturnCode;
  }
  std::ofstream log(std::string(install::kLoadLog), std::ios::binary | std::ios::trunc);
  if (!log) {
    std::cout << "OPEN OUT-STATUS=30;" << std::endl;
    return kNotLoadedReturnCode;
  }
  const auto credentials = install::callCredentials(std::cout);
  if (!credentials) return 1;
  LoadRun run(*credentials, log);
  while (const std::optional<std::string> record = loadFile->readLine())
    if (!run.load(*record)) return run.returnCode();
  loadFile.reset();
  log.close();
  return run.close();
}
