// PF7 / PF8. The cursor says where the page moves to; "M" alone in the command field moves
// it to the beginning or the end of the layout instead.
#include <algorithm>
#include <string>

#include "display_messages.h"
#include "layout_display.h"
#include "rlmapmb.h"

namespace layoutdisplay {

using cics::Resp;

namespace {

constexpr int kHeaderRows = 5;
constexpr int kCommandCounted = 30;

// The command field left-justified: only what stands in its first 30 positions counts.
std::string leftJustified(std::string_view command) {
  command = command.substr(0, std::min<std::size_t>(command.size(), kCommandCounted));
  const auto counts = [](char ch) { return static_cast<unsigned char>(ch) > ' '; };
  const auto first = std::find_if(command.begin(), command.end(), counts);
  const auto last = std::find_if(command.rbegin(), command.rend(), counts).base();
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace

void LayoutDisplay::page(bool forward) {
  const std::string command = leftJustified(c_->map.text(field::kCommand));
  const int row = c_->eib().eibcposn / 80 + 1;
  // Rows below the detail lines count as the header: the page moves by a whole screen.
  const bool onDetailLine = row > kHeaderRows && row <= kHeaderRows + kDetailLines;
  const int k = row - kHeaderRows;
  const int first = number(SC::kFirstFieldNumber);

  int target = 0;
  if (!forward) {
    if (!onDetailLine) {
      target = lineField(1) - kDetailLines;
    } else {
      const int underCursor = first + k - 1;
      target = underCursor > number(SC::kLastFieldNumber) ? first - kDetailLines : underCursor - (kDetailLines - 1);
    }
    target = std::max(target, 1);
  } else {
    const int line = onDetailLine ? k : kDetailLines;
    if (lineField(line) == 0) return stopAtLastField(command);
    target = onDetailLine ? lineField(line) : lineField(line) + 1;
    if (readField(target) != Resp::Normal) return stopAtLastField(command);
  }

  std::string_view message;
  if (command == "M") {
    if (!forward) {
      target = 1;
      message = messages::kBeginningShown;
    } else {
      setKeyToService();
      if (online::readControlRecord(c_->cics, record_) != Resp::Normal) {
        c_->map.setText(field::kCommand, "");
        c_->setMessage(messages::kNoServiceRecord);
        c_->cursor = kDefaultCursor;
        return;
      }
      const int fieldCount = static_cast<int>(
          bytes::Area(record_).number(formats::LayoutServiceRecord::kFieldCount).value_or(0));
      target = std::max(fieldCount - (kDetailLines - 1), 1);
      message = messages::kEndShown;
    }
  }

  c_->map.setText(field::kCommand, "");
  c_->cursor = kDefaultCursor;
  const Resp resp = readField(target);
  if (resp != Resp::Normal) {
    showCondition(resp);
    return;
  }
  c_->commarea.setNumber(SC::kFirstFieldNumber, target);
  fillFromCurrent();
  if (!message.empty()) c_->setMessage(message);
}

// Nothing moves: the page goes out as it came in, the command field left-justified.
void LayoutDisplay::stopAtLastField(const std::string& command) {
  c_->map.setText(field::kCommand, command);
  c_->setMessage(messages::kLastFieldShown);
}

}  // namespace layoutdisplay
