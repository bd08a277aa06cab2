#include "layout_run.h"

#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

#include "bytes/key.h"
#include "control_file_calls.h"
#include "default_name.h"
#include "eci/settings.h"
#include "formats/control_file.h"
#include "layout/description_parser.h"
#include "layout/layout_records.h"
#include "messages.h"
#include "os/line_file.h"

namespace rlnslay {

namespace {

namespace msg = messages;
using R = formats::LayoutFieldRecord;

constexpr int kFileAttempts = 3;

std::string withoutTrailingBlanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A count as five characters, leading zeros shown as blanks.
std::string countText(int count) {
  std::ostringstream text;
  text << std::setw(5) << count;
  return text.str();
}

// A step ends the run with a code, or lets it go on (nullopt).
using Ending = std::optional<int>;

class LayoutRun {
 public:
  LayoutRun(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  int run() {
    if (Ending end = startDialog()) return *end;
    if (Ending end = deleteOldLayout()) return *end;
    if (Ending end = storeLayout()) return *end;
    if (const rleci::CallResult closing = calls_->close(); closing.failed())
      return failedCall(closing);
    show(countText(deleted_) + "-old records deleted. " + countText(written_) +
         "-new records written. ");
    show(msg::kCompleted);
    return 0;
  }

 private:
  void show(std::string_view line) { out_ << line << std::endl; }

  std::string accept() {
    std::string line;
    if (!std::getline(in_, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  int failedCall(const rleci::CallResult& call) {
    show(withoutTrailingBlanks(call.failureLine()));
    return call.processReturnCode();
  }

  Ending startDialog() {
    show(msg::kBannerGap);
    show(msg::kBanner);
    show(msg::kBannerMaker);
    show(msg::kBannerEnd);
    std::string error;
    auto credentials = eci::loadCredentials(eci::clientSettingsFile(), error);
    if (!credentials) {
      show(error);
      return msg::kStopRunCode;
    }
    calls_.emplace(std::move(*credentials));
    if (Ending end = checkServer()) return end;
    if (Ending end = askForFile()) return end;
    const std::optional<std::string> defaultName = defaultLayoutName(path_);
    if (!defaultName) {
      show(msg::kNoNamePart);
      return msg::kNoNamePartCode;
    }
    calls_->beginUnitOfWork();
    return askForLayoutName(*defaultName);
  }

  Ending checkServer() {
    const rleci::CallResult check = calls_->checkServer();
    if (!check.failed()) return std::nullopt;
    if (!check.loadError.empty()) return failedCall(check);
    const int code = check.processReturnCode();
    if (code == formats::EciReturn::kNoServer) {
      show(msg::kNoCics);
    } else if (code == formats::EciReturn::kTransactionAbend) {
      show(msg::kNoDriver);
    } else {
      show(msg::cicsInError(rleci::returnCodeDigits(code)));
    }
    return code;
  }

  // The path is opened as typed: the host's file names are case-sensitive.
  Ending askForFile() {
    show(msg::kCicsUp);
    show(msg::kEnterPath);
    for (int attempt = 1; attempt <= kFileAttempts; ++attempt) {
      const std::string typed = trimmed(accept());
      const bool last = attempt == kFileAttempts;
      if (typed.empty()) {
        if (!last) {
          show(msg::kBlankAnswerGap);
          show(msg::kEnterPath);
        }
        continue;
      }
      if (os::LineFile::openInput(typed)) {
        path_ = typed;
        return std::nullopt;
      }
      if (!last) show(msg::kCannotFind);
    }
    show(msg::kStopRun);
    return msg::kStopRunCode;
  }

  Ending askForLayoutName(const std::string& defaultName) {
    show(msg::kPromptGap);
    show(msg::specifyMapName(defaultName));
    show(msg::kPromptGap);
    const std::string typed = trimmed(accept());
    layoutName_ = typed.empty() ? defaultName
                                : capitalisedToFirstBlank(typed.substr(0, kLayoutNameLength));
    if (trimmed(layoutName_).empty()) {
      show(msg::kBlankMapName);
      return msg::kStopRunCode;
    }
    return std::nullopt;
  }

  bool isOldFieldRecord(std::string record) const {
    const bytes::Area area(record);
    std::string name = layoutName_;
    name.resize(kLayoutNameLength, ' ');
    return area.text(R::kLayoutName) == name && area.text(R::kRecordKind) == R::kKind;
  }

  // Field records one by one, from the layout's first key on, then the service record.
  Ending deleteOldLayout() {
    show(msg::kPromptGap);
    show(msg::kPleaseWait);
    show(msg::kPromptGap);
    std::string key = formats::fieldRecordKey(layoutName_, 0);
    bytes::Area(key).fill(R::kKeyRest, '\0');
    std::string current(formats::kControlRecordLength, ' ');
    for (;;) {
      if (const auto read = calls_->readGreaterOrEqual(key); read.failed()) return failedCall(read);
      if (calls_->returnCode() != formats::FileRequestCode::kNormal) break;
      current = calls_->record();
      if (!isOldFieldRecord(current)) break;
      const std::string found = current.substr(0, formats::kControlKeyLength);
      if (const auto del = calls_->deleteByKey(found, current); del.failed()) return failedCall(del);
      if (calls_->returnCode() == formats::FileRequestCode::kNormal) ++deleted_;
      key = found;
      if (!bytes::keySuccessor(key)) break;
    }
    const auto del = calls_->deleteByKey(formats::serviceRecordKey(layoutName_), current);
    if (del.failed()) return failedCall(del);
    if (calls_->returnCode() == formats::FileRequestCode::kNormal) ++deleted_;
    return std::nullopt;
  }

  Ending write(const std::string& record) {
    if (const auto call = calls_->write(record); call.failed()) return failedCall(call);
    if (calls_->returnCode() != formats::FileRequestCode::kNormal) {
      show(msg::writeRefused(withoutTrailingBlanks(record.substr(0, formats::kControlKeyLength)),
                             calls_->returnCode(), calls_->messageText()));
      return msg::kNotStoredCode;
    }
    ++written_;
    return std::nullopt;
  }

  Ending storeLayout() {
    const auto file = os::LineFile::openInput(path_);
    if (!file) {
      show(msg::kCannotRead);
      return msg::kNotStoredCode;
    }
    const layout::ParsedLayout parsed = layout::parseDescription(file->readAll());
    if (parsed.failure) {
      show(msg::layoutRefused(*parsed.failure));
      return msg::kNotStoredCode;
    }
    for (const layout::LayoutEntry& entry : parsed.entries)
      if (Ending end = write(layout::layoutFieldRecord(layoutName_, entry))) return end;
    if (!parsed.entries.empty()) {
      const int fieldCount = static_cast<int>(parsed.entries.size());
      if (Ending end = write(layout::layoutServiceRecord(layoutName_, fieldCount))) return end;
    }
    return std::nullopt;
  }

  std::istream& in_;
  std::ostream& out_;
  std::optional<ControlFileCalls> calls_;
  std::string path_;
  std::string layoutName_;
  int deleted_ = 0;
  int written_ = 0;
};

}  // namespace

int runLayoutPreprocessor(std::istream& in, std::ostream& out) {
  return LayoutRun(in, out).run();
}

}  // namespace rlnslay
