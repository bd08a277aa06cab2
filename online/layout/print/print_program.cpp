// RLENS5's main line: the probe, the start checks, the request, the page format, the record
// (when one is printed), then the layout's field records in key order.
#include "print_program.h"

#include <vector>

#include "bytes/layout.h"
#include "field_lines.h"
#include "locator_queue.h"
#include "online/conversation.h"
#include "print_messages.h"
#include "print_pages.h"

namespace print {

namespace {

using cics::Resp;
using recordlist::RecordLocatorItem;
using SC = online::SessionCommarea;

// The longest record and key a print holds.
constexpr int kRecordArea = 33000;
// Bounds the key length as well, because the queue item is read into an area of this size.
constexpr int kItemArea = 256;
constexpr bytes::Field kRrnField{"rrn", 0, 4, bytes::Rep::BigEndianU};

void sendText(cics::Api& cics, std::string_view text) { online::sendMessageText(cics, text, true); }

// When the print parameters cannot be read, the print goes on with format 11.
int pageFormat(cics::Api& cics) {
  std::array<char, formats::kControlRecordLength> record{};
  bytes::Area(record).setText(formats::PrintParametersRecord::kKey, formats::kPrintParametersKey);
  if (online::readControlRecord(cics, record) != Resp::Normal) return 11;
  return formats::pageLengthCode(std::span<const char>(record));
}

// The byte area has the request's maximum length, not the length read. Bytes behind a shorter
// record stay zero.
struct FetchedRecord {
  PrintedRecord printed;
  std::vector<char> bytes;
};

// The record the request names, or nullopt for a layout-only print (a failed fetch is
// reported on the printer first).
std::optional<FetchedRecord> fetchRecord(cics::Api& cics, const online::SessionCommareaCopy& request) {
  const char kind = request.flag(SC::kPrintKind);
  const auto item = request.number(SC::kRecordItem);
  // A zero byte or blank as kind, or a missing or non-positive item number, means no record was
  // asked for. This is no failure, so nothing is reported.
  if (static_cast<unsigned char>(kind) <= ' ' || !item || *item <= 0) return std::nullopt;
  if (kind != 'K' && kind != 'R') return std::nullopt;

  const int maxLength = static_cast<int>(request.number(SC::kMaxRecordLength).value_or(0));
  const int keyLength = static_cast<int>(request.number(SC::kKeyLength).value_or(0));
  // A missing length counts as 0 and is refused here. The limits must hold before the areas below
  // are sized and sliced with these lengths.
  if (maxLength <= 0 || maxLength > kRecordArea || (kind == 'K' && (keyLength <= 0 || keyLength > kItemArea))) {
    sendText(cics, messages::kFileReadFailed);
    return std::nullopt;
  }
  // The queue belongs to a terminal: its name is the locator prefix and the first four characters
  // of the terminal in the request.
  const std::string queue = std::string(online::queue_prefix::kRecordLocator) +
                            std::string(request.text(SC::kPrintTerminal).substr(0, 4));
  FetchedRecord fetched{{kind}, std::vector<char>(static_cast<std::size_t>(maxLength), '\0')};
  std::array<char, kItemArea> itemArea{};
  // The queue item is either the full key or a relative record number, so the kind decides how
  // many bytes are expected.
  int itemLength = kind == 'K' ? keyLength : RecordLocatorItem::kRelativeLength;
  if (cics.readq({.queue = queue, .into = std::span(itemArea).first(static_cast<std::size_t>(itemLength)),
                  .length = &itemLength, .item = static_cast<int>(*item)}) != Resp::Normal) {
    sendText(cics, messages::kQueueReadFailed);
    return std::nullopt;
  }
  std::array<char, 4> rrn{};
  std::span<char> ridfld = std::span(itemArea).first(static_cast<std::size_t>(keyLength > 0 ? keyLength : 1));
  // The number is kept for the page header and also written as four big-endian bytes, the form in
  // which the read below takes it as record identifier.
  if (kind == 'R') {
    const auto number = bytes::Area(std::span(itemArea).first(RecordLocatorItem::kRelativeLength))
                            .number(RecordLocatorItem::kRecordNumber);
    fetched.printed.rrn = static_cast<std::uint32_t>(number.value_or(0));
    bytes::Area(rrn).setNumber(kRrnField, fetched.printed.rrn);
    ridfld = rrn;
  }
  int length = maxLength;
  if (cics.read({.file = request.text(SC::kFileName), .into = fetched.bytes, .length = &length, .ridfld = ridfld,
                 .rrn = kind == 'R'}) != Resp::Normal) {
    sendText(cics, messages::kFileReadFailed);
    return std::nullopt;
  }
  return fetched;
}

}  // namespace

void printMain(cics::Api& cics) {
  // The probe is recognised by its length alone and must return before anything is sent or
  // retrieved.
  if (cics.eib().eibcalen == SC::kPrintProbeLength) return;
  // SD is the CICS start code for a START with data, which the RETRIEVE below depends on.
  if (cics.assignStartcode() != "SD") return sendText(cics, messages::kNativeScreen);

  online::SessionCommareaCopy request;
  std::array<char, SC::kLength> received{};
  received.fill(' ');
  int length = SC::kLength;
  if (cics.retrieve({.into = received, .length = &length}) != Resp::Normal) return sendText(cics, messages::kRetrieveFailed);
  // The length is clamped so that the slice cannot reach past the area.
  request.receive(std::span<const char>(received).first(static_cast<std::size_t>(std::clamp(length, 0, SC::kLength))));

  const int format = pageFormat(cics);
  // After a failed fetch the message is out, but the print still goes on as a layout without
  // values.
  std::optional<FetchedRecord> fetched = fetchRecord(cics, request);

  FieldPrinter::Record fieldRecord{};
  const std::string_view layoutName = request.text(SC::kLayoutName);
  // A layout's field records are numbered from 1, and this first read asks for exactly that key.
  bytes::Area(fieldRecord).setText(formats::LayoutFieldRecord::kKey, formats::fieldRecordKey(layoutName, 1));
  if (online::readControlRecord(cics, fieldRecord) != Resp::Normal) return sendText(cics, messages::kLayoutUnreadable);
  // The name is compared in the area each read fills, so the same test serves the first record and
  // ends the loop later.
  const auto ofThisLayout = [&] { return std::string_view(fieldRecord.data(), formats::kLayoutNameLength) == layoutName; };
  if (!ofThisLayout()) return sendText(cics, messages::kLayoutNotFound);

  // Values show only the record's bytes up to the length the record view read.
  std::optional<std::span<const char>> record;
  if (fetched) {
    // The bytes shown end at the request's record length: 80 in an area of 200 shows 80. A missing
    // length shows none, and a larger one stops at the area's end.
    const auto recordLength = request.number(SC::kRecordLength).value_or(0);
    record = std::span<const char>(fetched->bytes)
                 .first(static_cast<std::size_t>(std::clamp<std::int64_t>(recordLength, 0,
                                                                         static_cast<std::int64_t>(fetched->bytes.size()))));
  }
  // The pages come before the printer, which keeps a reference to them, and the first header must
  // stand before any field line.
  PrintPages pages(cics, request, format, fetched ? std::optional(fetched->printed) : std::nullopt);
  pages.startFirstPage();
  FieldPrinter printer(cics, pages, record);
  Resp resp = Resp::Normal;
  while (resp == Resp::Normal && ofThisLayout()) {
    // Checking before each field keeps a page from starting a field with more than 55 lines used.
    pages.pageFullCheck();
    printer.print(fieldRecord);
    // The next key is the one just after the current key, read with greater-or-equal, so gaps in
    // the numbering are stepped over. A record of the next layout or a response other than normal
    // ends the loop, and the end line is still printed.
    bytes::Area(fieldRecord).setText(formats::LayoutFieldRecord::kKey,
                                     formats::keyAfter(std::string_view(fieldRecord.data(), formats::kControlKeyLength)));
    resp = online::readControlRecord(cics, fieldRecord, cics::KeyMatch::Gteq);
  }
  pages.finish();
}

}  // namespace print
