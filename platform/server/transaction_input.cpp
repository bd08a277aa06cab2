#include "transaction_input.h"

#include <algorithm>

namespace server {

std::string transactionIdTyped(const bms::Inbound& input) {
  auto first = std::min_element(input.fields.begin(), input.fields.end(),
                                [](const bms::InField& a, const bms::InField& b) {
                                  return a.position < b.position;
                                });
  if (first == input.fields.end()) return {};
  const std::string& data = first->data;
  const std::size_t begin = data.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  std::string word = data.substr(begin, data.find(' ', begin) - begin);
  // Longer than any transaction id: kept only so far that the message can show it.
  if (word.size() > 8) word.resize(8);
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return word;
}

}  // namespace server
