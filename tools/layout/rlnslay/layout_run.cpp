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
constexpr int kNameAttempts = 3;
// Far more than any record description of 800 items and its comments could hold: a larger
// file is not one, and is refused before it is read.
constexpr std::uintmax_t kMaxDescriptionBytes = 1u << 20;

std::string withoutTrailingBlanks(std::string line) {
  // For an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A count as five characters, leading zeros shown as blanks.
std::string countText(int count) {
  std::ostringstream text;
  // The width is a minimum: 42 gives three blanks and "42", while a count above 99999 makes the
  // text longer.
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
    if (Ending end = readDescription()) return *end;
    if (Ending end = deleteOldLayout()) return *end;
    if (Ending end = storeLayout()) return *end;
    // The totals are shown after the commit has succeeded, so they never announce records that
    // were not kept.
    if (const rleci::CallResult closing = calls_->close(); closing.failed())
      return failedCall(closing);
    show(countText(deleted_) + "-old records deleted. " + countText(written_) +
         "-new records written. ");
    show(msg::kCompleted);
    return 0;
  }

 private:
  // endl flushes, so a prompt is visible before accept() waits for the answer.
  void show(std::string_view line) { out_ << line << std::endl; }

  std::string accept() {
    std::string line;
    // End of input looks like an empty answer. The callers must therefore bound their retries, as
    // askForFile does.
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
    // The calls need the credentials, so they are built here; the later steps use calls_ without
    // testing it and must not run before this point.
    calls_.emplace(std::move(*credentials));
    if (Ending end = checkServer()) return end;
    if (Ending end = askForFile()) return end;
    const std::optional<std::string> defaultName = defaultLayoutName(path_);
    if (!defaultName) {
      show(msg::kNoNamePart);
      return msg::kNoNamePartCode;
    }
    // checkServer() used a unit of work of its own. Clearing the block keeps its leftovers out of
    // the run's first request.
    calls_->beginUnitOfWork();
    return askForLayoutName(*defaultName);
  }

  Ending checkServer() {
    const rleci::CallResult check = calls_->checkServer();
    if (!check.failed()) return std::nullopt;
    if (!check.loadError.empty()) return failedCall(check);
    // An abend with return code 0 arrives here as kTransactionAbend too, because processReturnCode
    // maps it so. A refusal by the driver itself is no failed call and has already passed as
    // success.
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
    // Blank answers use up attempts as well. After the third one neither the prompt nor the
    // refusal is shown, just the stop message.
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
      auto refusal = os::LineFile::Refusal::NotFound;
      // The file is opened here just to test it and is opened again in readDescription(), which
      // handles the case that it can no longer be read.
      if (os::LineFile::openInput(typed, kMaxDescriptionBytes, &refusal)) {
        path_ = typed;
        return std::nullopt;
      }
      if (!last) show(refusalText(refusal));
    }
    show(msg::kStopRun);
    return msg::kStopRunCode;
  }

  // The name is asked for again while it is one the menu could not open the layout by.
  Ending askForLayoutName(const std::string& defaultName) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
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
      switch (formats::layoutNameFault(layoutName_)) {
        case formats::LayoutNameFault::None: return std::nullopt;
        case formats::LayoutNameFault::Generic: show(msg::kGenericMapName); break;
        case formats::LayoutNameFault::NotTypable: show(msg::kUntypableMapName); break;
      }
    }
    show(msg::kStopRun);
    return msg::kStopRunCode;
  }

  static std::string_view refusalText(os::LineFile::Refusal refusal) {
    switch (refusal) {
      case os::LineFile::Refusal::NotRegularFile: return msg::kNotAFile;
      case os::LineFile::Refusal::TooLarge: return msg::kTooLarge;
      case os::LineFile::Refusal::NotFound: break;
    }
    return msg::kCannotFind;
  }

  // The whole description is laid out before anything is changed; what cannot be is
  // refused with the stored layout as it is.
  Ending readDescription() {
    show(msg::kPromptGap);
    show(msg::kPleaseWait);
    show(msg::kPromptGap);
    const auto file = os::LineFile::openInput(path_, kMaxDescriptionBytes);
    if (!file) return refuse(std::string(msg::kCannotRead));
    parsed_ = layout::parseDescription(file->readAll());
    if (parsed_.failure) return refuse(msg::layoutRefused(*parsed_.failure));
    for (const std::string& note : parsed_.notes) show(msg::itemNote(note));
    return std::nullopt;
  }

  // Backs the run's unit of work out and waits for the answer before it says so.
  Ending refuse(const std::string& line) {
    if (const auto backout = calls_->backout(); backout.failed()) return failedCall(backout);
    show(line);
    return msg::kNotStoredCode;
  }

  bool isOldFieldRecord(std::string record) const {
    const bytes::Area area(record);
    std::string name = layoutName_;
    // The stored name fills its whole field, so "CUST" needs four blanks after it to compare
    // equal.
    name.resize(kLayoutNameLength, ' ');
    return area.text(R::kLayoutName) == name && area.text(R::kRecordKind) == R::kKind;
  }

  // Field records one by one, from the layout's first key on, then the service record.
  Ending deleteOldLayout() {
    std::string key = formats::fieldRecordKey(layoutName_, 0);
    // Binary zeros sort lowest, so the first read cannot start beyond any field record of this
    // layout.
    bytes::Area(key).fill(R::kKeyRest, '\0');
    std::string current(formats::kControlRecordLength, ' ');
    for (;;) {
      if (const auto read = calls_->readGreaterOrEqual(key); read.failed()) return failedCall(read);
      if (calls_->returnCode() != formats::FileRequestCode::kNormal) break;
      current = calls_->record();
      // A greater-or-equal read runs on into whatever follows the layout; the first record of
      // another name or kind ends the loop.
      if (!isOldFieldRecord(current)) break;
      const std::string found = current.substr(0, formats::kControlKeyLength);
      if (const auto del = calls_->deleteByKey(found, current); del.failed()) return failedCall(del);
      if (calls_->returnCode() == formats::FileRequestCode::kNormal) ++deleted_;
      key = found;
      // Stepping past the key just handled keeps the loop moving even when the driver refused the
      // delete; the same record would otherwise be read again without end.
      if (!bytes::keySuccessor(key)) break;
    }
    // current holds the last record read, possibly one of another layout, or blanks if no read
    // succeeded. A service record that is not there is simply not counted, so a layout stored for
    // the first time passes with 0 deleted.
    const auto del = calls_->deleteByKey(formats::serviceRecordKey(layoutName_), current);
    if (del.failed()) return failedCall(del);
    if (calls_->returnCode() == formats::FileRequestCode::kNormal) ++deleted_;
    return std::nullopt;
  }

  Ending write(const std::string& record) {
    if (const auto call = calls_->write(record); call.failed()) return failedCall(call);
    // The call went through but the driver refused the record. Backing out undoes the deletes and
    // the earlier writes too. The driver's code and message are copied into the line before
    // refuse() makes its own call.
    if (calls_->returnCode() != formats::FileRequestCode::kNormal)
      return refuse(msg::writeRefused(
          withoutTrailingBlanks(record.substr(0, formats::kControlKeyLength)),
          calls_->returnCode(), calls_->messageText()));
    ++written_;
    return std::nullopt;
  }

  Ending storeLayout() {
    for (const layout::LayoutEntry& entry : parsed_.entries)
      if (Ending end = write(layout::layoutFieldRecord(layoutName_, entry))) return end;
    const int fieldCount = static_cast<int>(parsed_.entries.size());
    // The service record goes last and carries the number of field records. It counts as written
    // too, so three entries show as 4 new records.
    return write(layout::layoutServiceRecord(layoutName_, fieldCount));
  }

  std::istream& in_;
  std::ostream& out_;
  std::optional<ControlFileCalls> calls_;
  std::string path_;
  std::string layoutName_;
  layout::ParsedLayout parsed_;
  int deleted_ = 0;
  int written_ = 0;
};

}  // namespace

int runLayoutPreprocessor(std::istream& in, std::ostream& out) {
  // Counts and parsed entries are not reset within the object, so each run gets a new one.
  return LayoutRun(in, out).run();
}

}  // namespace rlnslay
