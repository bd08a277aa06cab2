#include "layout/layout_builder.h"

#include <algorithm>

#include "layout/picture.h"

namespace layout {

namespace {

constexpr std::size_t kStoredNameWidth = 30;

// Level 77 stands alone like a record: it starts at position 1 and closes what is open.
int levelRank(std::string_view level) {
  if (level == "77") return 1;
  int rank = 0;
  for (char c : level) rank = rank * 10 + (c - '0');
  return rank;
}

}  // namespace

void LayoutBuilder::fail(std::string reason) {
  if (!failure_) failure_ = std::move(reason);
}

void LayoutBuilder::beginEntry(std::string_view levelNumber) {
  if (!failure_) closeScopes(levelRank(levelNumber));
}

void LayoutBuilder::endDescription() {
  if (!failure_) closeScopes(0);
}

void LayoutBuilder::closeScopes(int level) {
  while (!scopes_.empty() && scopes_.back().level >= level && !failure_) {
    const OpenScope scope = scopes_.back();
    scopes_.pop_back();
    switch (scope.kind) {
      case OpenScope::Kind::Redefines:
        // A redefining item longer than the one it redefines still owns its bytes.
        position_ = std::max(position_, scope.resumeAt);
        break;
      case OpenScope::Kind::Occurs: closeOccurs(scope); break;
      case OpenScope::Kind::GroupUsage: break;
    }
  }
}

// Only the outermost group is stored once per occurrence; inner groups are stored once,
// but every group's occurrences take their room, so later items keep their positions.
void LayoutBuilder::closeOccurs(const OpenScope& occurs) {
  const std::int64_t occurrenceSize = position_ - occurs.start;
  const bool outermost = std::none_of(scopes_.begin(), scopes_.end(), [](const OpenScope& s) {
    return s.kind == OpenScope::Kind::Occurs;
  });
  if (outermost) replicate(occurs, occurrenceSize);
  position_ = occurs.start + std::max<std::int64_t>(occurs.count, 1) * occurrenceSize;
}

void LayoutBuilder::replicate(const OpenScope& occurs, std::int64_t occurrenceSize) {
  const std::size_t lastIndex = entries_.size();
  for (std::int64_t occurrence = 2; occurrence <= occurs.count && !failure_; ++occurrence) {
    for (std::size_t i = occurs.firstIndex; i < lastIndex && !failure_; ++i) {
      LayoutEntry copy = entries_[i];
      const std::int64_t start = copy.startPosition + (occurrence - 1) * occurrenceSize;
      copy.occurrenceNumber = i == occurs.firstIndex ? static_cast<int>(occurrence) : 0;
      copy.redefinedSequence = 0;
      store(std::move(copy), start, true);
    }
  }
}

const LayoutEntry* LayoutBuilder::redefinedTarget(std::string_view name,
                                                  std::string_view level,
                                                  bool recordLevel) const {
  if (name.size() > kStoredNameWidth) return nullptr;
  const std::size_t first = recordLevel ? 0 : recordStart_;
  for (std::size_t i = entries_.size(); i-- > first;) {
    if (!isCopy_[i] && entries_[i].levelNumber == level && entries_[i].dataName == name)
      return &entries_[i];
  }
  return nullptr;
}

Usage LayoutBuilder::inheritedUsage() const {
  for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s)
    if (s->kind == OpenScope::Kind::GroupUsage) return s->usage;
  return Usage::Display;
}

bool LayoutBuilder::store(LayoutEntry entry, std::int64_t start, bool copy) {
  if (entries_.size() >= kMaxItems) {
    fail("more than " + std::to_string(kMaxItems) + " items");
    return false;
  }
  if (start > kMaxFigure) {
    fail("item " + entry.dataName + " would start past position " + std::to_string(kMaxFigure));
    return false;
  }
  entry.startPosition = static_cast<int>(start);
  entry.sequenceNumber = static_cast<int>(entries_.size()) + 1;
  entries_.push_back(std::move(entry));
  isCopy_.push_back(copy);
  return true;
}

void LayoutBuilder::finishEntry(const DescribedItem& item) {
  if (failure_) return;
  const int level = levelRank(item.levelNumber);
  const bool recordLevel = level == 1;

  LayoutEntry entry;
  entry.levelNumber = item.levelNumber;
  entry.dataName = item.dataName.substr(0, kStoredNameWidth);
  entry.nameLength = static_cast<int>(item.dataName.size());

  std::int64_t storage = 0;
  if (item.picture) {
    const Usage usage = item.usage != Usage::Display ? item.usage : inheritedUsage();
    const PictureAnalysis picture = analysePicture(*item.picture, usage);
    if (picture.storageLength > kMaxFigure) {
      fail("item " + entry.dataName + " is longer than " + std::to_string(kMaxFigure) + " bytes");
      return;
    }
    // Binary and packed items hold more digits than bytes.
    if (std::max(picture.integerDigits, picture.decimalPlaces) > kMaxFigure) {
      fail("item " + entry.dataName + " has more than " + std::to_string(kMaxFigure) + " digits");
      return;
    }
    entry.fieldType = picture.fieldType;
    entry.signFlag = picture.signFlag;
    entry.fieldLength = static_cast<int>(picture.fieldLength);
    entry.integerDigits = picture.integerDigits;
    entry.decimalPlaces = picture.decimalPlaces;
    storage = picture.storageLength;
  }
  entry.pictureText = normalisedPicture(entry);
  entry.usageText = usageText(entry.fieldType);
  if (item.occursCount) entry.occurrenceNumber = 1;

  // A target that cannot be found leaves the item where it stands.
  if (item.redefinedName) {
    entry.redefines = true;
    if (const LayoutEntry* target = redefinedTarget(*item.redefinedName, item.levelNumber,
                                                    recordLevel)) {
      entry.redefinedSequence = target->sequenceNumber;
      if (!recordLevel) {
        scopes_.push_back({.kind = OpenScope::Kind::Redefines, .level = level,
                           .resumeAt = position_});
        position_ = target->startPosition;
      }
    }
  }
  if (recordLevel) {
    recordStart_ = entries_.size();
    position_ = 1;
  }
  const std::int64_t start = position_;
  if (!store(std::move(entry), start, false)) return;
  position_ = start + storage;

  if (item.occursCount && !recordLevel)
    scopes_.push_back({.kind = OpenScope::Kind::Occurs, .level = level, .start = start,
                       .count = *item.occursCount, .firstIndex = entries_.size() - 1});
  if (!item.picture && item.usage != Usage::Display)
    scopes_.push_back({.kind = OpenScope::Kind::GroupUsage, .level = level, .usage = item.usage});
}

}  // namespace layout
