// Gives every item of a record description its place in the record: start positions,
// the overlays of REDEFINES, the stored copies of an OCCURS group, a group's usage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_entry.h"

namespace layout {

// One complete data description entry as the parser read it.
struct DescribedItem {
  std::string levelNumber;
  std::string dataName;
  std::optional<std::string> picture;
  Usage usage = Usage::Display;  // the entry's own usage clause
  std::optional<std::int64_t> occursCount;
  std::optional<std::string> redefinedName;
};

class LayoutBuilder {
 public:
  // Stored items of one layout, copies included; the readers of layouts size their tables
  // by it.
  static constexpr std::size_t kMaxItems = 800;
  // Positions and lengths are stored as five digits.
  static constexpr std::int64_t kMaxFigure = 99999;

  // Called as soon as an entry's level is known, before its clauses are read: ends the
  // OCCURS groups, REDEFINES scopes and group usages that this level closes.
  void beginEntry(std::string_view levelNumber);
  void finishEntry(const DescribedItem& item);
  // Closes whatever is still open when the description ends.
  void endDescription();

  // Why the layout cannot be stored; once set, further calls change nothing.
  const std::optional<std::string>& failure() const { return failure_; }
  const std::vector<LayoutEntry>& entries() const { return entries_; }

 private:
  struct OpenScope {
    enum class Kind { Redefines, Occurs, GroupUsage } kind;
    int level;
    std::int64_t start = 0;        // Occurs: start of its first occurrence
    std::int64_t count = 0;        // Occurs
    std::size_t firstIndex = 0;    // Occurs: the entry that carries the clause
    std::int64_t resumeAt = 0;     // Redefines: the end of the redefined item
    Usage usage = Usage::Display;  // GroupUsage
  };

  void closeScopes(int level);
  void closeOccurs(const OpenScope& occurs);
  void replicate(const OpenScope& occurs, std::int64_t occurrenceSize);
  const LayoutEntry* redefinedTarget(std::string_view name, std::string_view level,
                                     bool recordLevel) const;
  Usage inheritedUsage() const;
  bool store(LayoutEntry entry, std::int64_t start, bool copy);
  void fail(std::string reason);

  std::vector<LayoutEntry> entries_;
  std::vector<bool> isCopy_;
  std::vector<OpenScope> scopes_;
  std::int64_t position_ = 1;
  std::size_t recordStart_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace layout
