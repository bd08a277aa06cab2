// RLCH7: the installer's resource load. For every record of RLRDOFL.CBL it deletes and then
// writes that record in the server table it names, through RLFAADRV; the control file's
// definition first gets the data-set path in the chosen work-data directory. Every request
// is logged in RLLOGFL.CBL; the run is one unit of work that the closing call commits.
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
constexpr std::string_view kDataSetName = "\\RLFILE.VSM";
constexpr std::size_t kLoggedKeyWidth = 22;
constexpr std::size_t kPathBufferWidth = 80;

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

// The control file's data set in the work-data directory of RLVSM.CBL; nullopt when that
// file is missing or blank. A path longer than the file table's data-set name would be
// stored cut, and the server would look for another data set: such a path is refused.
std::optional<std::string> controlDataSetPath() {
  auto file = os::LineFile::openInput(std::string(install::kWorkPathFile));
  if (!file) return std::nullopt;
  const std::optional<std::string> line = file->readLine();
  if (!line || install::blank(*line)) return std::nullopt;
  std::string path = std::string(install::firstWord(std::string_view(*line).substr(0, std::min(line->size(), kPathBufferWidth)))) +
                     std::string(kDataSetName);
  if (path.size() > static_cast<std::size_t>(E::kDataSetName.width)) {
    std::cout << "DATA SET PATH TOO LONG: " << path << std::endl;
    return std::nullopt;
  }
  return path;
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
    if (key == controlFileKey()) {
      const auto path = controlDataSetPath();
      if (!path) return true;
      bytes::Area(loaded.raw(L::kRecordData)).setText(E::kDataSetName, *path);
    }
    const std::string target(loaded.text(L::kTargetFile));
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
    return true;
  }

  // The closing call commits the run; its answer is not looked at.
  int close() {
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
};

}  // namespace

int main() {
  auto loadFile = os::LineFile::openInput(std::string(install::kLoadFile));
  if (!loadFile) {
    std::cout << "OPEN IN-STATUS=35;" << std::endl;
    return 0;
  }
  std::ofstream log(std::string(install::kLoadLog), std::ios::binary | std::ios::trunc);
  if (!log) {
    std::cout << "OPEN OUT-STATUS=30;" << std::endl;
    return 0;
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
