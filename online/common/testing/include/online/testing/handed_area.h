// What a program test reads of the SessionCommarea a program handed on: one field of it,
// as text or as a number, and the area the last stand-in was entered with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/layout.h"
#include "online/session_commarea.h"
#include "online/testing/stand_in.h"

namespace online::testing {

inline std::string field(const std::string& area, const bytes::Field& f) {
  return area.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// -1 when the field does not hold a number.
inline std::int64_t numberIn(const std::string& area, const bytes::Field& f) {
  online::SessionCommareaCopy copy;
  copy.receive(area);
  return copy.number(f).value_or(-1);
}

// The area of the last stand-in entered, which must be `program` and have received a whole
// 2000-byte SessionCommarea; 2000 blanks, after a failure, when no program was entered.
inline std::string enteredArea(const StandIns& standIns, std::string_view program) {
  const auto last = standIns.last();
  EXPECT_TRUE(last) << "no program was entered";
  if (!last) return std::string(2000, ' ');
  EXPECT_EQ(last->program, program);
  EXPECT_EQ(last->commarea.size(), 2000u);
  return last->commarea;
}

}  // namespace online::testing
