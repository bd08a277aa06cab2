// Record descriptions for the layout tests.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace layout::test {

// Lines written from area A on: each is put after the six columns of the sequence area and
// a blank indicator column; a line that begins with '*', '/' or '-', or with 'D' and a
// blank, has that as its indicator.
inline std::vector<std::string> described(const std::vector<std::string>& text) {
  std::vector<std::string> lines;
  for (const std::string& t : text) {
    const bool indicator = !t.empty() && (t[0] == '*' || t[0] == '/' || t[0] == '-' ||
                                          t.starts_with("D "));
    lines.push_back(std::string(indicator ? 6 : 7, ' ') + t);
  }
  return lines;
}

inline std::string fixturePath(const std::string& name) {
  return std::string(RECLENS_SOURCE_DIR) + "/tools/layout/tests/fixtures/" + name;
}

inline std::string fixtureText(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace layout::test
