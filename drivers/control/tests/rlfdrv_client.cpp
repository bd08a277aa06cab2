// A command-line client of RLFDRV the way the tools are: it loads RLECI by name along
// LIBPATH and makes every request of its run in one unit of work. The tests drive it
// through standard input, one request a line:
//
//   COMMAND|recordId|flags|recordLength|keyLength|record[|fileName]
//
// flags are five characters: genericFlag, comparison, accessType, updateFlag, deleteByKey;
// an empty recordLength or keyLength leaves the blanks a cleared area holds, and so does an absent fileName. "CLOSE" makes
// the closing call and ends the run. Each call answers one line:
//
//   rc=<return code> abend=<code> code=<returnCode> len=<recordLength> id=<recordId>
//   msg=<messageText> data=<record>
//
// Arguments: [program [COMMAREA length]].
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "eci/settings.h"
#include "formats/driver_request.h"
#include "rleci/external_call.h"

namespace {

using D = formats::DriverCommarea;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    parts.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

void fillRequest(std::vector<char>& commarea, const std::vector<std::string>& parts) {
  std::fill(commarea.begin(), commarea.end(), ' ');
  if (commarea.size() < static_cast<std::size_t>(D::kControlLength)) return;
  const bytes::Area area(commarea);
  auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  area.setText(D::kCommand, part(0));
  area.setText(D::kRecordId, part(1));
  const std::string flags = (part(2) + "     ").substr(0, 5);
  area.setText(D::kGenericFlag, flags.substr(0, 1));
  area.setText(D::kComparison, flags.substr(1, 1));
  area.setText(D::kAccessType, flags.substr(2, 1));
  area.setText(D::kUpdateFlag, flags.substr(3, 1));
  area.setText(D::kDeleteByKey, flags.substr(4, 1));
  if (!part(3).empty()) area.setNumber(D::kRecordLength, std::stoi(part(3)));
  if (!part(4).empty()) area.setNumber(D::kKeyLength, std::stoi(part(4)));
  area.setText(D::recordArea(D::kControlLength), part(5));
  area.setText(D::kFileName, part(6));
}

bool readsARecord(std::string_view command) {
  return command == "READ" || command == "READNEXT" || command == "READPREV";
}

void answer(const rleci::CallResult& result, std::vector<char>& commarea, bool showRecord) {
  std::cout << "rc=" << result.returnCode << " abend=" << result.abendCode;
  if (commarea.size() >= static_cast<std::size_t>(D::kControlLength)) {
    const bytes::Area area(commarea);
    const auto length = *area.number(D::kRecordLength);
    const auto record = area.raw(D::recordArea(D::kControlLength));
    const std::size_t shown =
        showRecord && length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(length), record.size()) : 0;
    std::cout << " code=" << area.text(D::kReturnCode) << " len=" << length
              << " id=" << trimmed(area.text(D::kRecordId)) << " msg=" << trimmed(area.text(D::kMessageText))
              << " data=" << trimmed(std::string_view(record.data(), shown));
  }
  std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : "RLFDRV";
  const std::size_t length = argc > 2 ? std::stoul(argv[2]) : static_cast<std::size_t>(D::kControlLength);
  std::string error;
  const auto credentials = eci::loadCredentials(eci::clientSettingsFile(), error);
  if (!credentials) {
    std::cerr << error << '\n';
    return 1;
  }
  std::vector<char> commarea(length, ' ');
  rleci::ExternalCaller caller(program, commarea, *credentials);
  bool lastReadARecord = false;
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "CLOSE") {
      const rleci::CallResult result = caller.close();
      answer(result, commarea, lastReadARecord);
      if (result.failed()) std::cout << trimmed(result.failureLine()) << std::endl;
      return result.failed() ? result.processReturnCode() : 0;
    }
    const std::vector<std::string> parts = split(line);
    fillRequest(commarea, parts);
    lastReadARecord = readsARecord(parts[0]);
    const rleci::CallResult result = caller.request();
    answer(result, commarea, lastReadARecord);
    if (result.failed()) {
      std::cout << trimmed(result.failureLine()) << std::endl;
      return result.processReturnCode();
    }
  }
  return 0;
}
