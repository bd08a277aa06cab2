// The list's reads of the user's file, one class per organisation. The record in hand is
// the one the last successful read returned; a read that fails leaves its response and
// nothing in hand that the caller may use.
//
// Every record is identified by its RecordLocatorItem (locator_queue.h): the key of a
// key-sequenced record, the packed relative record number of a relative record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cics/api.h"

namespace recordlist {

// The file table figures the list works with, bounded against its buffers.
struct FileFigures {
  std::string fileName;
  int keyLength = 1;        // key-sequenced: 1 to 256
  int keyPosition = 1;      // key-sequenced: 1-based
  int maxRecordLength = 1;  // LENGTH of every read: 1 to 32767
  int startRecordNumber = 0;  // relative-record: where a new list starts
};

inline constexpr int kMaxKeyLength = 256;
inline constexpr int kMaxRecordLength = 32767;

class RecordFile {
 public:
  virtual ~RecordFile() = default;

  // Whether the file holds a record at all: NORMAL, or the response that says why not.
  virtual cics::Resp checkNotEmpty() = 0;
  // The first record of a new list: at or after `startKey` (key-sequenced) or the start
  // record number (relative).
  virtual cics::Resp readFirst(std::span<const char> startKey) = 0;
  // The record after the one in hand (or after the position repositionAfter set).
  virtual cics::Resp readFollowing() = 0;
  // The record of a saved item, or the first one after it when it has gone.
  virtual cics::Resp readAtItem(std::span<const char> item) = 0;
  // Makes the next readFollowing continue right after the saved item's record (used when
  // that record has gone and the one in hand stands after it).
  virtual void repositionAfter(std::span<const char> item) = 0;

  // The record in hand, as long as it was read (never longer than maxRecordLength).
  virtual std::span<const char> record() const = 0;
  // Its key (key-sequenced), for the key pre-test; empty for relative records.
  virtual std::span<const char> key() const = 0;
  virtual std::string locatorItem() const = 0;
  // Whether the record in hand is the record of `item` / lies after it.
  virtual bool isRecordOf(std::span<const char> item) const = 0;
  virtual bool liesAfter(std::span<const char> item) const = 0;
  // The figure beside its line: the length (key-sequenced) or the record number.
  virtual std::int64_t figure() const = 0;
  virtual int itemLength() const = 0;

  // Deletion: the record of `item` read for update, then deleted.
  virtual cics::Resp readForUpdate(std::span<const char> item) = 0;
  virtual cics::Resp deleteRecord(std::span<const char> item) = 0;
  // "RECORD DELETED. " and the item's key or record number.
  virtual std::string deletionNotice(std::span<const char> item) const = 0;
};

std::unique_ptr<RecordFile> keySequencedFile(cics::Api& cics, const FileFigures& figures);
std::unique_ptr<RecordFile> relativeRecordFile(cics::Api& cics, const FileFigures& figures);

}  // namespace recordlist
