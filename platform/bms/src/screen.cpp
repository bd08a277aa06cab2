/*
 * Plays a display as a row of cells, each holding a character or a field start with its attribute.
 * A field has no record of its own: its extent is found by scanning for field starts, round the
 * end of the screen. Writes replace cells, while typing and erasing set the modified tag inside
 * the field's attribute character. An attention key locks the keyboard and, unless it gives a
 * short read, collects the tagged fields; a later write may free the keyboard.
 */
#include "bms/screen.h"

#include <algorithm>
#include <cctype>

#include "bms/attributes.h"
#include "cics/eib.h"

namespace bms {
namespace {

// An unknown character is treated as the table's first entry, so callers can use the result
// without a null test.
const Attribute& attributeOf(char character) {
  const Attribute* a = findAttribute(character);
  return a != nullptr ? *a : kAttributes[0];
}

bool numericKey(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

bool shortRead(std::uint8_t aid) {
  return aid == cics::aid::kClear || aid == cics::aid::kPa1 || aid == cics::aid::kPa2 ||
         aid == cics::aid::kPa3;
}

}  // namespace

// size() reads rows_ and columns_, which are declared before cells_ and so are already set.
Screen::Screen(int rows, int columns) : rows_(rows), columns_(columns), cells_(size()) {}

void Screen::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  cells_.assign(static_cast<std::size_t>(size()), Cell{});
}

void Screen::setCursor(int position) { cursor_ = wrap(position); }

bool Screen::formatted() const {
  return std::any_of(cells_.begin(), cells_.end(), [](const Cell& c) { return c.fieldStart; });
}

// Searches backwards, so a position before the first field start belongs to the screen's last
// field; -1 means there is no field start at all.
int Screen::fieldStartOf(int position) const {
  // A field runs from its attribute to the next one, round the end of the screen.
  for (int back = 0; back < size(); ++back) {
    const int p = wrap(position - back);
    if (cells_[p].fieldStart) return p;
  }
  return -1;
}

void Screen::apply(const Outbound& write) {
  if (write.erase) {
    if (write.rows != rows_ || write.columns != columns_)
      resize(write.rows, write.columns);
    else
      std::fill(cells_.begin(), cells_.end(), Cell{});
    cursor_ = 0;
  }
  // On an empty screen wrap gives 0, which would index a cell that does not exist.
  if (size() == 0) return;
  // Done before the fields are laid, so a new field whose attribute carries the tag keeps it.
  if (write.resetMdt)
    for (Cell& c : cells_)
      if (c.fieldStart) c.character = withModified(c.character, false);
  for (const OutField& f : write.fields) {
    const int start = wrap(f.position);
    cells_[start] = {f.attribute, true};
    // Data laid over an old field start removes it, and data past the last cell goes on at cell 0.
    for (std::size_t i = 0; i < f.data.size(); ++i)
      cells_[wrap(start + 1 + static_cast<int>(i))] = {f.data[i], false};
  }
  if (write.text) {
    const std::size_t n = std::min(write.text->size(), cells_.size());
    for (std::size_t i = 0; i < n; ++i) cells_[i] = {(*write.text)[i], false};
  }
  if (write.cursor) cursor_ = wrap(*write.cursor);
  if (write.freekb) keyboardLocked_ = false;
  alarm_ = write.alarm;
}

Typing Screen::type(int position, std::string_view text) {
  if (position < 0 || position >= size()) return Typing::OffScreen;
  const int start = fieldStartOf(position);
  const int length = static_cast<int>(text.size());
  if (start < 0) {  // unformatted: the whole screen takes input
    if (position + length > size()) return Typing::TooLong;
  } else {
    if (start == position) return Typing::Protected;
    const Attribute& a = attributeOf(cells_[start].character);
    if (a.isProtected()) return Typing::Protected;
    if (a.numeric() && !std::all_of(text.begin(), text.end(), numericKey))
      return Typing::NumericOnly;
    // Text longer than the field meets the next field start, or the field's own after a full turn
    // when it is the only one.
    for (int i = 0; i < length; ++i)
      if (cells_[wrap(position + i)].fieldStart) return Typing::TooLong;
  }
  if (length == 0) return Typing::Accepted;
  for (int i = 0; i < length; ++i) cells_[wrap(position + i)] = {text[i], false};
  if (start >= 0) cells_[start].character = withModified(cells_[start].character, true);
  cursor_ = wrap(position + length);
  // A full field hands the cursor on past an autoskip field, as the terminal does.
  if (cells_[cursor_].fieldStart && attributeOf(cells_[cursor_].character).autoskip()) tab();
  return Typing::Accepted;
}

Typing Screen::eraseEof(int position) {
  if (position < 0 || position >= size()) return Typing::OffScreen;
  const int start = fieldStartOf(position);
  if (start < 0) {
    std::fill(cells_.begin() + position, cells_.end(), Cell{});
    return Typing::Accepted;
  }
  if (start == position || attributeOf(cells_[start].character).isProtected())
    return Typing::Protected;
  for (int p = position; !cells_[p].fieldStart; p = wrap(p + 1)) cells_[p].character = '\0';
  cells_[start].character = withModified(cells_[start].character, true);
  return Typing::Accepted;
}

void Screen::tab() {
  for (int step = 1; step <= size(); ++step) {
    const int p = wrap(cursor_ + step);
    // A field start followed directly by another has no data position and is passed over.
    if (cells_[p].fieldStart && !attributeOf(cells_[p].character).isProtected() &&
        !cells_[wrap(p + 1)].fieldStart) {
      cursor_ = wrap(p + 1);
      return;
    }
  }
  if (!formatted()) return;
  cursor_ = 0;  // no input field: the terminal homes the cursor
}

Inbound Screen::readModified(std::uint8_t aid) {
  keyboardLocked_ = true;
  Inbound in{aid, cursor_, {}};
  if (shortRead(aid)) {
    if (aid == cics::aid::kClear) clear();
    in.cursor = 0;  // a short read carries no cursor address
    return in;
  }
  // Nulls are not sent: a field comes back as the characters it shows.
  const auto keep = [](std::string& data, const Cell& c) {
    // Characters close up over nulls: A, X'00', B comes back as AB.
    if (c.character != '\0') data += c.character;
  };
  if (!formatted()) {
    std::string data;
    for (const Cell& c : cells_) keep(data, c);
    if (!data.empty()) in.fields.push_back({0, std::move(data)});
    return in;
  }
  for (int start = 0; start < size(); ++start) {
    if (!cells_[start].fieldStart || !attributeOf(cells_[start].character).modified()) continue;
    // A tagged field emptied by the user still comes back, with empty data; a field start in the
    // last cell has its data at 0.
    InField field{wrap(start + 1), {}};
    for (int p = field.position; !cells_[p].fieldStart; p = wrap(p + 1)) keep(field.data, cells_[p]);
    in.fields.push_back(std::move(field));
  }
  return in;
}

// The screen keeps its size and the keyboard its lock.
void Screen::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  cursor_ = 0;
}

std::string Screen::text(int row, int column, int length) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_ || length < 0) return {};
  const int from = at(row, column, columns_);
  // Cut at the end of the screen, not of the row: 10 characters from column 75 of an 80-column row
  // take 5 from the next.
  const int to = std::min(from + length, size());
  int start = fieldStartOf(from);
  std::string shown;
  for (int p = from; p < to; ++p) {
    const Cell& c = cells_[p];
    // Following the field starts passed on the way saves a backward search for each cell.
    if (c.fieldStart) start = p;
    const bool dark = start >= 0 && attributeOf(cells_[start].character).intensity() ==
                                        Intensity::Dark;
    shown += (c.fieldStart || c.character == '\0' || dark) ? ' ' : c.character;
  }
  return shown;
}

std::string Screen::line(int row) const { return text(row, 0, columns_); }

std::string Screen::image() const {
  std::string all;
  for (int row = 0; row < rows_; ++row) all += line(row) + '\n';
  return all;
}

char Screen::attributeAt(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return '\0';
  const int start = fieldStartOf(at(row, column, columns_));
  return start < 0 ? '\0' : cells_[start].character;
}

}  // namespace bms
