/*
 * Turns a command's response code into the words and number a program shows for it.
 * respConditionText looks the response up in the rows its caller's subset lists, conditionLine
 * lays text into a blank line, and showCondition joins the two. A normal response yields no
 * message and leaves the caller's line untouched.
 */
#include "online/condition_text.h"

#include <algorithm>
#include <cstdlib>

namespace online {
namespace {

struct ConditionRow {
  cics::Resp value;
  std::string_view text;  // empty: the subset's own text (rows 1 and 20)
};

// Rows 1 to 20, in the order the programs test them.
constexpr ConditionRow kRows[] = {
    {cics::Resp::MapFail, {}},          {cics::Resp::EndFile, "ENDFILE"},
    {cics::Resp::Disabled, "DISABLED"}, {cics::Resp::DupRec, "DUPREC"},
    {cics::Resp::DsIdErr, "DSIDERR"},   {cics::Resp::InvReq, "INVREQ"},
    {cics::Resp::NotAuth, "NOTAUTH"},   {cics::Resp::Illogic, "ILLOGIC"},
    {cics::Resp::IoErr, "IOERR"},       {cics::Resp::ItemErr, "ITEMERR"},
    {cics::Resp::LengErr, "LENGERR"},   {cics::Resp::NoSpace, "NOSPACE"},
    {cics::Resp::NotFnd, "NOTFND"},     {cics::Resp::DupKey, "DUPKEY"},
    {cics::Resp::PgmIdErr, "PGMIDERR"}, {cics::Resp::QIdErr, "QIDERR"},
    {cics::Resp::NotOpen, "NOTOPEN"},   {cics::Resp::TermIdErr, "TERMINAL ID ERROR"},
    {cics::Resp::TransIdErr, "TRANSACTION ID ERROR"}, {cics::Resp::NotAuth, {}},
};

constexpr std::string_view kUnspecified = "UNSPECIFIED ERROR CONDITION";
constexpr int kConditionTextLength = 34;

}  // namespace

std::optional<ConditionMessage> respConditionText(const ConditionSubset& subset, cics::Resp resp) {
  if (resp == cics::Resp::Normal) return std::nullopt;
  // The subset's order decides: NotAuth stands in rows 7 and 20, and whichever is listed first
  // supplies the text.
  for (int row : subset.rows) {
    // Row numbers start at 1, so row 2 is kRows[1], ENDFILE; a subset may hold only 1 to 20.
    const ConditionRow& r = kRows[row - 1];
    if (r.value != resp) continue;
    std::string_view text = r.text;
    if (row == 1) text = subset.mapfailText;
    if (row == 20) text = subset.notAuthText;
    return ConditionMessage{text, cics::value(r.value)};
  }
  // Keeps the last three digits without sign: 1022 becomes 22.
  return ConditionMessage{kUnspecified, std::abs(cics::value(resp) % 1000)};
}

std::array<char, kConditionLineLength> conditionLine(std::string_view text) {
  std::array<char, kConditionLineLength> line;
  line.fill(' ');
  // Text beyond 34 characters is cut.
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kConditionTextLength), line.begin());
  return line;
}

std::optional<ConditionMessage> showCondition(const ConditionSubset& subset, cics::Resp resp,
                                              std::span<char> line) {
  const auto message = respConditionText(subset, resp);
  if (message) {
    const auto text = conditionLine(message->text);
    std::copy_n(text.begin(), std::min(text.size(), line.size()), line.begin());
  }
  return message;
}

}  // namespace online
