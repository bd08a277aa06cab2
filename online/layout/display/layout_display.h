// RLENSB: one stored layout shown as detail lines, 16 a screen, paged with PF7 / PF8, printed
// with PF6, left with PF3 or CLEAR. Between tasks the display is known only by the
// SessionCommarea: the layout, the first and last field of the page and the line table.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/control_file.h"
#include "online/conversation.h"
#include "online/session_commarea.h"

namespace layoutdisplay {

extern const online::ScreenProgram kProgram;

inline constexpr int kDefaultCursor = 253;

class LayoutDisplay final : public online::ScreenHandlers {
 public:
  void entered(online::Conversation& c) override;
  void firstDisplay(online::Conversation& c) override;
  void resumed(online::Conversation& c) override;

 private:
  using SC = online::SessionCommarea;
  using Record = std::array<char, formats::kControlRecordLength>;

  [[noreturn]] void goBack();
  void print();
  void showCondition(cics::Resp resp);
  // Every screen names its layout.
  void showLayoutName();

  // ---- the page (page_fill.cpp)
  // READ EQUAL of field `sequence` of the layout into record_.
  cics::Resp readField(int sequence);
  // The page from the field record in record_ on (its READ was NORMAL).
  void fillFromCurrent();
  void placeLine(int& line, const std::string& text, int sequence);
  bool ofThisLayout() const;
  void setKeyToService();
  void setKeyAfterCurrent();
  int sequenceOfCurrent();
  bool currentRedefines() const;
  int lineField(int line) const;  // 1-based; 0 for a line that shows nothing

  // ---- PF5 (find.cpp)
  void findByName();
  void showFoundField(const std::string& name);
  void markLine(int line);

  // ---- PF7 / PF8 (paging.cpp)
  void page(bool forward);
  void stopAtLastField(const std::string& command);

  std::string_view layoutName() const { return c_->commarea.text(SC::kLayoutName); }
  int number(const bytes::Field& f) const { return static_cast<int>(c_->commarea.number(f).value_or(0)); }

  online::Conversation* c_ = nullptr;
  Record record_{};
};

}  // namespace layoutdisplay
