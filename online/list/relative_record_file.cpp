// Relative-record reads: one browse by record number, STARTBR and READNEXT; a saved item is
// found again by resetting the browse to its number. Every record counts as
// maxRecordLength bytes, a shorter one followed by binary zeros.
#include <algorithm>
#include <array>

#include "bytes/codec.h"
#include "list_lines.h"
#include "locator_queue.h"
#include "record_file.h"

namespace recordlist {
namespace {

using cics::Resp;

class RelativeRecordFile final : public RecordFile {
 public:
  RelativeRecordFile(cics::Api& cics, const FileFigures& f)
      : cics_(cics), figures_(f), area_(static_cast<std::size_t>(f.maxRecordLength), '\0') {}

  Resp checkNotEmpty() override {
    Resp r = startBrowse(1);
    if (r == Resp::NotFnd) r = Resp::EndFile;
    endBrowse();
    return r;
  }

  Resp readFirst(std::span<const char>) override {
    const Resp r = startBrowse(figures_.startRecordNumber);
    return r == Resp::Normal ? readNext() : r;
  }

  Resp readFollowing() override {
    if (resetTo_ != 0) {
      const std::int64_t n = resetTo_;
      resetTo_ = 0;
      return readFrom(n);
    }
    if (!browsing_) return readFrom(recordNumber_ + 1);
    return readNext();
  }

  Resp readAtItem(std::span<const char> item) override { return readFrom(relativeItemNumber(item)); }

  void repositionAfter(std::span<const char> item) override {
    // The record in hand stands after the item: read it again as the one that follows.
    resetTo_ = std::max<std::int64_t>(relativeItemNumber(item), 1);
  }

  std::span<const char> record() const override { return area_; }
  std::span<const char> key() const override { return {}; }
  std::string locatorItem() const override { return relativeItem(recordNumber_); }
  bool isRecordOf(std::span<const char> item) const override {
    return recordNumber_ == relativeItemNumber(item);
  }
  bool liesAfter(std::span<const char> item) const override {
    return recordNumber_ > relativeItemNumber(item);
  }
  std::int64_t figure() const override {
    return recordNumber_ > 0 ? recordNumber_ : kUnknownRecordNumber;
  }
  int itemLength() const override { return RecordLocatorItem::kRelativeLength; }

  Resp readForUpdate(std::span<const char> item) override {
    setRidfld(relativeItemNumber(item));
    int length = figures_.maxRecordLength;
    const Resp r = cics_.read({.file = figures_.fileName, .into = area_, .length = &length,
                               .ridfld = ridfld_, .rrn = true, .update = true});
    return r == Resp::LengErr ? Resp::Normal : r;
  }

  Resp deleteRecord(std::span<const char> item) override {
    setRidfld(relativeItemNumber(item));
    const Resp r = cics_.erase({.file = figures_.fileName, .ridfld = ridfld_, .rrn = true});
    if (r == Resp::Normal) (void)cics_.unlock(figures_.fileName);
    return r;
  }

  // Five characters as the list's figures; a number past five digits is named whole, so
  // that the notice names the record that went.
  std::string deletionNotice(std::span<const char> item) const override {
    const std::int64_t deleted = relativeItemNumber(item);
    std::string number = deleted > 99999 ? std::to_string(deleted) : zeroSuppressed(deleted, 5);
    if (number.back() == ' ') number.back() = '0';
    return "RECORD DELETED. RRN " + number;
  }

 private:
  void setRidfld(std::int64_t n) { bytes::bigEndian::encode(ridfld_, std::clamp<std::int64_t>(n, 0, UINT32_MAX)); }

  Resp startBrowse(std::int64_t from) {
    endBrowse();
    setRidfld(from);
    const Resp r = cics_.startbr({.file = figures_.fileName, .ridfld = ridfld_, .rrn = true});
    browsing_ = r == Resp::Normal;
    return r;
  }

  void endBrowse() {
    if (browsing_) (void)cics_.endbr(figures_.fileName);
    browsing_ = false;
  }

  Resp readFrom(std::int64_t n) {
    if (!browsing_) {
      const Resp r = startBrowse(n);
      return r == Resp::Normal ? readNext() : r;
    }
    setRidfld(n);
    const Resp r = cics_.resetbr({.file = figures_.fileName, .ridfld = ridfld_, .rrn = true});
    return r == Resp::Normal ? readNext() : r;
  }

  // A record longer than the area is taken as far as it was read, as the key-sequenced
  // reads do.
  Resp readNext() {
    std::fill(area_.begin(), area_.end(), '\0');
    int length = figures_.maxRecordLength;
    Resp r = cics_.readnext({.file = figures_.fileName, .into = area_, .length = &length,
                             .ridfld = ridfld_, .rrn = true});
    if (r == Resp::LengErr) r = Resp::Normal;
    if (r == Resp::Normal) recordNumber_ = static_cast<std::int64_t>(bytes::bigEndian::decodeUnsigned(ridfld_));
    return r;
  }

  cics::Api& cics_;
  FileFigures figures_;
  std::string area_;
  std::array<char, 4> ridfld_{};
  std::int64_t recordNumber_ = 0;
  std::int64_t resetTo_ = 0;
  bool browsing_ = false;
};

}  // namespace

std::unique_ptr<RecordFile> relativeRecordFile(cics::Api& cics, const FileFigures& figures) {
  return std::make_unique<RelativeRecordFile>(cics, figures);
}

}  // namespace recordlist
