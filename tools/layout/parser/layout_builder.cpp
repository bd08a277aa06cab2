#include "layout/layout_builder.h"

#include <algorithm>
#include <cctype>

#include "layout/picture.h"

namespace layout {

namespace {

constexpr std::size_t kStoredNameWidth = 30;
// Sizes beyond any storable position; keeps the products of nested tables far from overflow.
constexpr std::int64_t kSizeCeiling = 1'000'000'000'000;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Level 77 stands alone like a record.
int levelRank(const std::string& level) {
  if (level == "77") return 1;
  return std::stoi(level);
}

bool sameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

std::int64_t capped(std::int64_t size) { return std::min(size, kSizeCeiling); }

struct Node {
  const DescribedItem* item = nullptr;  // null for the record that holds leading items
  int level = 0;
  std::size_t parent = kNone;
  std::vector<std::size_t> children;
  std::size_t redefined = kNone;       // the item whose bytes it shares
  std::size_t redefinedNamed = kNone;  // the one its REDEFINES names: that or a redefinition of it
  Usage usage = Usage::Display;  // its own or its group's
  PictureAnalysis form;          // elementary items
  std::int64_t offset = 0;       // from the start of its record
  std::int64_t size = 0;         // of one occurrence
  std::int64_t occurs = 1;
  std::int64_t slack = 0;        // bytes SYNC put before it
  int sequenceNumber = 0;        // of its first stored record
};

class Builder {
 public:
  explicit Builder(const std::vector<DescribedItem>& items) : items_(items) {}

  LaidOut run() {
    nodes_.push_back({});  // holds the items before the first record
    buildTree();
    for (std::size_t i = 1; i < nodes_.size() && !out_.failure; ++i) describe(i);
    for (const std::size_t root : roots()) {
      if (out_.failure) break;
      nodes_[root].offset = 0;
      compute(root);
    }
    if (!out_.failure) checkVaryingTables();
    for (const std::size_t root : roots()) {
      if (out_.failure) break;
      emit(root, 0, false, 0, false);
    }
    if (out_.failure) out_.entries.clear();
    return std::move(out_);
  }

 private:
  void fail(const DescribedItem& item, const std::string& what) {
    if (!out_.failure) out_.failure = "line " + std::to_string(item.line) + ": " + what;
  }
  void failPlain(std::string what) {
    if (!out_.failure) out_.failure = std::move(what);
  }

  std::vector<std::size_t> roots() const {
    std::vector<std::size_t> roots;
    if (!nodes_[0].children.empty()) roots.push_back(0);
    for (std::size_t i = 1; i < nodes_.size(); ++i)
      if (nodes_[i].parent == kNone) roots.push_back(i);
    return roots;
  }

  // Parents by level numbers; a level that matches none of the open levels is refused.
  void buildTree() {
    // The items before the first record belong to the one that holds them (node 0).
    std::vector<std::size_t> open = {0};
    for (const DescribedItem& item : items_) {
      if (out_.failure) return;
      Node node;
      node.item = &item;
      node.level = levelRank(item.levelNumber);
      node.usage = item.usage.value_or(Usage::Display);
      const std::size_t index = nodes_.size();
      if (node.level == 1) {
        open.clear();
      } else {
        int popped = 0;
        while (!open.empty() && nodes_[open.back()].level >= node.level) {
          popped = nodes_[open.back()].level;
          open.pop_back();
        }
        if (popped != 0 && popped != node.level) {
          fail(item, "level " + item.levelNumber + " matches none of the levels before it");
          return;
        }
        const Node& parent = nodes_[open.back()];
        if (parent.item && parent.item->levelNumber == "77") {
          fail(item, "a level-77 item has no subordinate items");
          return;
        }
        node.parent = open.back();
        if (!item.usage) node.usage = parent.usage;
      }
      if (item.redefinedName) {
        node.redefinedNamed = redefinedTarget(node, *item.redefinedName);
        if (node.redefinedNamed != kNone) {
          const std::size_t original = nodes_[node.redefinedNamed].redefined;
          node.redefined = original != kNone ? original : node.redefinedNamed;
        }
        if (node.redefined == kNone) {
          fail(item, item.dataName + " cannot redefine " + *item.redefinedName +
                         ": it is not the item before it");
          return;
        }
      }
      if (item.occursCount) node.occurs = *item.occursCount;
      nodes_.push_back(node);
      if (node.parent != kNone) nodes_[node.parent].children.push_back(index);
      open.push_back(index);
    }
  }

  // The item before this one at its level, or one of the items that redefine it since.
  std::size_t redefinedTarget(const Node& node, const std::string& name) const {
    std::vector<std::size_t> siblings;
    if (node.parent != kNone) {
      siblings = nodes_[node.parent].children;
    } else {
      for (std::size_t i = 1; i < nodes_.size(); ++i)
        if (nodes_[i].parent == kNone) siblings.push_back(i);
    }
    for (auto s = siblings.rbegin(); s != siblings.rend(); ++s) {
      if (sameName(nodes_[*s].item->dataName, name)) return *s;
      if (nodes_[*s].redefined == kNone) break;
    }
    return kNone;
  }

  // What an elementary item is and how long; what a group may not carry.
  void describe(std::size_t i) {
    Node& node = nodes_[i];
    const DescribedItem& item = *node.item;
    const std::string name = item.dataName;
    if (!node.children.empty()) {
      if (item.picture) fail(item, name + " has a picture and subordinate items");
      else if (item.sign) fail(item, "a SIGN clause on the group " + name + " is not read");
      else if (item.synchronized && node.usage != Usage::Display)
        fail(item, "SYNC on the group " + name + " of a usage other than DISPLAY is not read");
      node.form.fieldType = FieldType::Group;
      return;
    }
    if (item.picture) {
      node.form = analysePicture(*item.picture, node.usage,
                                 item.sign.value_or(SignPosition::LastDigit));
    } else if (node.usage == Usage::Float4 || node.usage == Usage::Float8) {
      node.form = analyseUsageOnly(node.usage);
    } else {
      // An item without a picture or items of its own describes no bytes.
      node.form.fieldType = FieldType::Group;
      return;
    }
    if (node.form.failure) {
      fail(item, name + ": " + *node.form.failure);
      return;
    }
    if (node.form.storageLength > LayoutBuilder::kMaxFigure) {
      failPlain("item " + name.substr(0, kStoredNameWidth) + " is longer than " +
                std::to_string(LayoutBuilder::kMaxFigure) + " bytes");
      return;
    }
    // Binary and packed items hold more digits than bytes.
    if (std::max(node.form.integerDigits, node.form.decimalPlaces) > LayoutBuilder::kMaxFigure) {
      failPlain("item " + name.substr(0, kStoredNameWidth) + " has more than " +
                std::to_string(LayoutBuilder::kMaxFigure) + " digits");
      return;
    }
    if (node.form.digits + node.form.scalingPositions > LayoutBuilder::kMaxNumberPositions) {
      fail(item, name + ": a number has at most " +
                     std::to_string(LayoutBuilder::kMaxNumberPositions) + " digit positions");
      return;
    }
    const bool binary = node.usage == Usage::Binary || node.usage == Usage::NativeBinary;
    if (binary && node.form.digits > LayoutBuilder::kMaxBinaryDigits) {
      fail(item, name + ": a binary item has at most " +
                     std::to_string(LayoutBuilder::kMaxBinaryDigits) + " digits");
      return;
    }
    node.size = node.form.storageLength;
    if (node.form.storedAsCharacters)
      note(node, " is " + *node.form.storedAsCharacters + ", stored as " +
                     std::to_string(node.size) + " character bytes");
  }

  // The boundary SYNC puts a binary or floating-point item on: its own length.
  static std::int64_t alignment(const Node& node) {
    switch (node.usage) {
      case Usage::Binary:
      case Usage::NativeBinary:
      case Usage::Float4:
      case Usage::Float8:
        if (node.size == 2 || node.size == 4 || node.size == 8) return node.size;
        break;
      case Usage::Display:
      case Usage::Packed: break;
    }
    return 1;
  }

  std::size_t lastDescendant(std::size_t i) const {
    while (!nodes_[i].children.empty()) i = nodes_[i].children.back();
    return i;
  }

  // Offsets and sizes as the compiler computes them. Slack bytes go before a synchronized
  // item up to a multiple of its length from the record's start; the occurrence of a table
  // is then made a multiple of the largest such boundary met in the last group laid out,
  // by slack before the table's last elementary item.
  std::int64_t compute(std::size_t f) {
    Node& group = nodes_[f];
    if (group.children.empty()) return group.size;
    std::int64_t size = 0;
    occursAlignment_ = 1;
    for (const std::size_t c : group.children) {
      Node& child = nodes_[c];
      if (child.redefined != kNone) {
        const Node& target = nodes_[child.redefined];
        child.offset = target.offset;
        compute(c);
        // A longer redefinition makes the record longer by what no earlier one covers.
        std::int64_t covered = capped(target.size * target.occurs);
        for (std::size_t s = child.redefined + 1; s < c; ++s)
          if (nodes_[s].parent == child.parent)
            covered = std::max(covered, capped(nodes_[s].size * nodes_[s].occurs));
        const std::int64_t own = capped(child.size * child.occurs);
        if (own > covered) size = capped(size + own - covered);
        continue;
      }
      child.offset = group.offset + size;
      compute(c);
      size = capped(size + capped(child.size * child.occurs));
      if (child.item->synchronized) {
        const std::int64_t boundary = child.children.empty() ? alignment(child) : 1;
        if (child.offset % boundary != 0) {
          const std::int64_t pad = boundary - child.offset % boundary;
          child.offset += pad;
          child.slack += pad;
          size += pad;
        }
        occursAlignment_ = std::max(occursAlignment_, boundary);
      }
    }
    if (group.occurs > 1 && occursAlignment_ > 1 && size % occursAlignment_ != 0) {
      const std::int64_t pad = occursAlignment_ - size % occursAlignment_;
      size += pad;
      Node& last = nodes_[lastDescendant(f)];
      last.offset += pad;
      last.slack += pad;
    }
    group.size = size;
    return size;
  }

  // A table whose number of occurrences varies moves what follows it: only the end of a
  // record may hold one.
  void checkVaryingTables() {
    for (std::size_t i = 1; i < nodes_.size() && !out_.failure; ++i) {
      if (!nodes_[i].item->occursDepending) continue;
      for (std::size_t a = nodes_[i].parent; a != kNone && a != 0; a = nodes_[a].parent)
        if (nodes_[a].item->occursCount) {
          fail(*nodes_[i].item, "a table whose number of occurrences varies (DEPENDING ON) "
                                "inside another table is not read");
          return;
        }
      const std::size_t after = lastDescendant(i) + 1;
      if (after < nodes_.size() && nodes_[after].parent != kNone)
        fail(*nodes_[after].item, nodes_[after].item->dataName +
                                      " follows a table whose number of occurrences varies "
                                      "(DEPENDING ON)");
    }
  }

  LayoutEntry entryOf(const Node& node) const {
    const DescribedItem& item = *node.item;
    LayoutEntry entry;
    entry.levelNumber = item.levelNumber;
    entry.dataName = item.dataName.substr(0, kStoredNameWidth);
    entry.nameLength = static_cast<int>(item.dataName.size());
    entry.redefines = item.redefinedName.has_value();
    entry.fieldType = node.form.fieldType;
    if (entry.fieldType != FieldType::Group) {
      entry.signFlag = node.form.signFlag;
      entry.fieldLength = static_cast<int>(node.form.fieldLength);
      entry.integerDigits = node.form.integerDigits;
      entry.decimalPlaces = node.form.decimalPlaces;
    }
    entry.pictureText = normalisedPicture(entry);
    entry.usageText = usageText(entry.fieldType);
    return entry;
  }

  // Stores the item and its subordinates at `shift` bytes past their first occurrence. Only
  // the outermost table is stored once per occurrence; the tables inside it are stored once
  // in each copy.
  void emit(std::size_t i, std::int64_t shift, bool copy, int occurrence, bool inTable) {
    if (out_.failure) return;
    Node& node = nodes_[i];
    if (i == 0) {
      for (const std::size_t c : node.children) emit(c, 0, false, 0, false);
      return;
    }
    if (node.occurs == 0) {
      if (!copy) {
        noteSlack(node);
        note(node, " occurs 0 times: it takes no bytes and is not stored");
      }
      return;
    }
    LayoutEntry entry = entryOf(node);
    if (copy) {
      entry.occurrenceNumber = occurrence;
    } else {
      entry.occurrenceNumber = node.item->occursCount ? 1 : 0;
      if (node.redefined != kNone) {
        // The item named, or, when that one takes no bytes and is not stored, the one it
        // redefines; none when neither is stored.
        const int named = nodes_[node.redefinedNamed].sequenceNumber;
        entry.redefinedSequence = named ? named : nodes_[node.redefined].sequenceNumber;
        entry.redefines = entry.redefinedSequence != 0;
      }
    }
    const std::int64_t start = 1 + node.offset + shift;
    if (!store(std::move(entry), start)) return;
    if (!copy) {
      node.sequenceNumber = static_cast<int>(out_.entries.size());
      noteSlack(node);
    }
    const bool table = node.item->occursCount.has_value();
    for (const std::size_t c : node.children) emit(c, shift, copy, 0, inTable || table);
    if (copy || !table || inTable || node.parent == kNone) return;
    for (std::int64_t n = 2; n <= node.occurs && !out_.failure; ++n)
      emit(i, shift + (n - 1) * node.size, true, static_cast<int>(n), true);
  }

  void note(const Node& node, const std::string& what) {
    out_.notes.push_back("line " + std::to_string(node.item->line) + ": " +
                         node.item->dataName + what);
  }

  void noteSlack(const Node& node) {
    if (node.slack > 0)
      note(node, " follows " + std::to_string(node.slack) + " slack bytes of SYNC");
  }

  bool store(LayoutEntry entry, std::int64_t start) {
    if (out_.entries.size() >= LayoutBuilder::kMaxItems) {
      failPlain("more than " + std::to_string(LayoutBuilder::kMaxItems) + " items");
      return false;
    }
    if (start > LayoutBuilder::kMaxFigure) {
      failPlain("item " + entry.dataName + " would start past position " +
                std::to_string(LayoutBuilder::kMaxFigure));
      return false;
    }
    entry.startPosition = static_cast<int>(start);
    entry.sequenceNumber = static_cast<int>(out_.entries.size()) + 1;
    out_.entries.push_back(std::move(entry));
    return true;
  }

  const std::vector<DescribedItem>& items_;
  std::vector<Node> nodes_;
  std::int64_t occursAlignment_ = 1;
  LaidOut out_;
};

}  // namespace

LaidOut LayoutBuilder::layOut(const std::vector<DescribedItem>& items) {
  return Builder(items).run();
}

}  // namespace layout
