// Key-sequenced reads: READ GTEQ for the first record of a walk and for each saved item,
// READNEXT of a browse started at the successor of the key in hand for the records that
// follow. The browse lives only within the task: every task positions afresh from a key.
// A READ GTEQ that answers below the key asked for is corrected by stepping over the
// records up to that key.
#include <algorithm>
#include <cstring>

#include "bytes/key.h"
#include "online/record_display.h"
#include "record_file.h"

namespace recordlist {
namespace {

using cics::Resp;

constexpr std::size_t kNoticeKeyBytes = 59;  // what the message line has room for

class KeySequencedFile final : public RecordFile {
 public:
  KeySequencedFile(cics::Api& cics, const FileFigures& f)
      : cics_(cics),
        figures_(f),
        area_(static_cast<std::size_t>(f.maxRecordLength), '\0'),
        key_(static_cast<std::size_t>(f.keyLength), '\0'),
        ridfld_(key_) {}

  Resp checkNotEmpty() override {
    std::fill(key_.begin(), key_.end(), '\0');
    return readKeyGreaterOrEqual();
  }

  Resp readFirst(std::span<const char> startKey) override {
    std::fill(key_.begin(), key_.end(), '\0');
    std::copy_n(startKey.begin(), std::min(startKey.size(), key_.size()), key_.begin());
    return readKeyGreaterOrEqual();
  }

  Resp readFollowing() override {
    if (!browsing_ || !browseAtKey_) [[unlikely]] {
      if (const Resp r = browseFromSuccessor(); r != Resp::Normal) return r;
    }
    const Resp r = readInto([&](int* length) {
      return cics_.readnext({.file = figures_.fileName, .into = area_, .length = length, .ridfld = ridfld_});
    });
    browseAtKey_ = true;
    return r;
  }

  Resp readAtItem(std::span<const char> item) override {
    setKey(item);
    return readKeyGreaterOrEqual();
  }

  void repositionAfter(std::span<const char> item) override { setKey(item); }

  std::span<const char> record() const override {
    return {area_.data(), static_cast<std::size_t>(length_)};
  }
  std::span<const char> key() const override { return key_; }
  std::string locatorItem() const override { return key_; }
  bool isRecordOf(std::span<const char> item) const override { return bytes::compareKeys(key_, item) == 0; }
  bool liesAfter(std::span<const char> item) const override { return bytes::compareKeys(key_, item) > 0; }
  std::int64_t figure() const override { return length_; }
  int itemLength() const override { return figures_.keyLength; }

  Resp readForUpdate(std::span<const char> item) override {
    setKey(item);
    ridfld_ = key_;
    int length = figures_.maxRecordLength;
    Resp r = cics_.read({.file = figures_.fileName, .into = area_, .length = &length,
                         .ridfld = ridfld_, .update = true});
    return r == Resp::LengErr ? Resp::Normal : r;
  }

  Resp deleteRecord(std::span<const char>) override {
    return cics_.erase({.file = figures_.fileName, .ridfld = {}});
  }

  std::string deletionNotice(std::span<const char> item) const override {
    std::string notice = "RECORD DELETED. KEY ";
    for (std::size_t i = 0; i < item.size() && i < kNoticeKeyBytes; ++i)
      notice += online::displayableChar(item[i]);
    return notice;
  }

 private:
  // Starts the browse, or moves it, at the successor of the key in hand. Out of line, as
  // a walk does it once and then reads on.
  [[gnu::noinline]] Resp browseFromSuccessor() {
    std::string from = key_;
    // The last key of all has no successor: nothing can follow it.
    if (!bytes::keySuccessor(from)) return Resp::NotFnd;
    const Resp r = browsing_ ? cics_.resetbr({.file = figures_.fileName, .ridfld = from})
                             : cics_.startbr({.file = figures_.fileName, .ridfld = from});
    browsing_ = r == Resp::Normal;
    if (browsing_) ridfld_ = from;
    return r;
  }

  void setKey(std::span<const char> item) {
    browseAtKey_ = false;
    std::fill(key_.begin(), key_.end(), '\0');
    std::copy_n(item.begin(), std::min(item.size(), key_.size()), key_.begin());
  }

  // READ GTEQ from the key in hand; a record longer than the area is taken as far as it
  // was read.
  Resp readKeyGreaterOrEqual() {
    browseAtKey_ = false;
    const std::string requested = key_;
    ridfld_ = key_;
    Resp r = readInto([&](int* length) {
      return cics_.read({.file = figures_.fileName, .into = area_, .length = length,
                         .ridfld = ridfld_, .match = cics::KeyMatch::Gteq});
    });
    if (r == Resp::Normal && bytes::compareKeys(key_, requested) < 0) r = stepPast(requested);
    return r;
  }

  // Steps over the records up to and including `requested`, with a browse of its own.
  Resp stepPast(const std::string& requested) {
    constexpr int kCorrection = 1;
    Resp r = cics_.startbr({.file = figures_.fileName, .ridfld = key_, .reqid = kCorrection});
    while (r == Resp::Normal && bytes::compareKeys(key_, requested) <= 0)
      r = readInto([&](int* length) {
        return cics_.readnext({.file = figures_.fileName, .into = area_, .length = length,
                               .ridfld = ridfld_, .reqid = kCorrection});
      });
    if (r == Resp::Normal) (void)cics_.endbr(figures_.fileName, kCorrection);
    return r;
  }

  template <typename Read>
  Resp readInto(Read read) {
    int length = figures_.maxRecordLength;
    Resp r = read(&length);
    if (r == Resp::LengErr) r = Resp::Normal;
    if (r != Resp::Normal) return r;
    length_ = std::clamp(length, 0, figures_.maxRecordLength);
    takeKeyFromRecord();
    return r;
  }

  // The key as the record holds it; the file's answer stands in for bytes a short record
  // does not reach.
  void takeKeyFromRecord() {
    const int from = figures_.keyPosition - 1;
    if (from + figures_.keyLength <= length_) {  // the usual record, which holds its whole key
      bytes::copyKey(key_.data(), area_.data() + from, key_.size());
      return;
    }
    takeKeyFromShortRecord();
  }
  // Out of line, so that the usual record's read runs without saving what this one needs.
  [[gnu::noinline]] void takeKeyFromShortRecord() {
    const int from = figures_.keyPosition - 1;
    key_ = ridfld_;
    for (int j = 0; j < figures_.keyLength; ++j)
      if (from + j >= 0 && from + j < length_)
        key_[static_cast<std::size_t>(j)] = area_[static_cast<std::size_t>(from + j)];
  }

  cics::Api& cics_;
  FileFigures figures_;
  std::string area_;
  std::string key_;      // of the record in hand
  std::string ridfld_;   // RIDFLD of the reads: the key the file answered with
  bool browsing_ = false;
  // The browse stands at the key in hand: only readFollowing's READNEXTs have set the key
  // since the browse last read. Any other read sets the key afresh, and the browse is then
  // moved to its successor before it reads on.
  bool browseAtKey_ = false;
  int length_ = 0;
};

}  // namespace

std::unique_ptr<RecordFile> keySequencedFile(cics::Api& cics, const FileFigures& figures) {
  return std::make_unique<KeySequencedFile>(cics, figures);
}

}  // namespace recordlist
