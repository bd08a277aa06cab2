// Mapset RLMAPM2: the record list screens, RLMAP2 (key-sequenced files) and RLMAPD
// (relative-record files). They differ in the title and in the header figures: key
// position and key length, or the record length.
//
// Rows from 0: 0 date, title, time; 1 help; 2 command line (data at position 173);
// 3 and 4 the header figures (byte position at 330); 5 to 20 the 16 list lines, each a
// one-character field, 71 characters of data from column 3 and a 5-digit figure from
// column 75; 21 message; 22 status; 23 the PF line.
//
// The list lines, the header figures and the byte position carry the modified-data tag,
// so that they come back with every key and a screen sent again without a page rebuild
// still shows its page and its window.
#pragma once

#include <array>
#include <string_view>

#include "bms/map.h"

namespace recordlist {

inline constexpr std::string_view kListMapset = "RLMAPM2";

// Names of the fields of a list line (k from 0).
inline constexpr std::array<std::string_view, 16> kLineMarkerNames = {
    "MARK01", "MARK02", "MARK03", "MARK04", "MARK05", "MARK06", "MARK07", "MARK08",
    "MARK09", "MARK10", "MARK11", "MARK12", "MARK13", "MARK14", "MARK15", "MARK16"};
inline constexpr std::array<std::string_view, 16> kLineDataNames = {
    "LINE01", "LINE02", "LINE03", "LINE04", "LINE05", "LINE06", "LINE07", "LINE08",
    "LINE09", "LINE10", "LINE11", "LINE12", "LINE13", "LINE14", "LINE15", "LINE16"};
inline constexpr std::array<std::string_view, 16> kLineFigureNames = {
    "FIG01", "FIG02", "FIG03", "FIG04", "FIG05", "FIG06", "FIG07", "FIG08",
    "FIG09", "FIG10", "FIG11", "FIG12", "FIG13", "FIG14", "FIG15", "FIG16"};

namespace field {
inline constexpr std::string_view kDate = "DATE";
inline constexpr std::string_view kTime = "TIME";
inline constexpr std::string_view kCommand = "COMMAND";
inline constexpr std::string_view kFileName = "FILE";
inline constexpr std::string_view kRecordsRead = "READ";
inline constexpr std::string_view kRecordsListed = "LISTED";
inline constexpr std::string_view kFirstItem = "FIRSTIT";
inline constexpr std::string_view kLastItem = "LASTIT";
inline constexpr std::string_view kBytePosition = "BYTEPOS";
inline constexpr std::string_view kLastByte = "LASTBYTE";
inline constexpr std::string_view kKeyPosition = "KEYPOS";      // RLMAP2
inline constexpr std::string_view kKeyLength = "KEYLEN";        // RLMAP2
inline constexpr std::string_view kRecordLength = "RECLEN";     // RLMAPD
inline constexpr std::string_view kMessage = "MSG";
inline constexpr std::string_view kStatus = "STATUS";
inline constexpr std::string_view kPfLine = "PFLINE";
}  // namespace field

inline constexpr int kFirstListRow = 5;
inline constexpr int kCommandPosition = bms::at(2, 13);
inline constexpr int kBytePositionPosition = bms::at(4, 10);

namespace detail {

using bms::at;
using bms::FieldDef;

// The fields both screens share, in symbolic order; the header figures that differ and the
// title are spliced in by the macro below.
#define RECORD_LIST_LINE(k, row)                                                      \
  FieldDef{kLineMarkerNames[k], at(row, 1), 1, ' '},                                  \
      FieldDef{kLineDataNames[k], at(row, 3), 71, '/'},                               \
      FieldDef{kLineFigureNames[k], at(row, 75), 5, '/'}

#define RECORD_LIST_FIELDS(TITLE_FIELD, ...)                                          \
  FieldDef{field::kDate, at(0, 1), 12, '-'}, FieldDef{field::kTime, at(0, 74), 5, '-'}, \
      TITLE_FIELD,                                                                    \
      FieldDef{"HELP", at(1, 20), 40, '-', "AMOUNT OR MAX, THEN PF7/8 OR PF9/10"},    \
      FieldDef{"", at(2, 1), 11, '-', "COMMAND ==>"},                                 \
      FieldDef{field::kCommand, kCommandPosition, 64, ' '},                           \
      FieldDef{"", at(2, 78), 0, '-'},                                                \
      FieldDef{"", at(3, 1), 4, '-', "FILE"},                                         \
      FieldDef{field::kFileName, at(3, 7), 8, 'Z'},                                   \
      FieldDef{"", at(3, 17), 4, '-', "READ"},                                        \
      FieldDef{field::kRecordsRead, at(3, 22), 4, '/'},                               \
      FieldDef{"", at(3, 28), 6, '-', "LISTED"},                                      \
      FieldDef{field::kRecordsListed, at(3, 35), 4, '/'},                             \
      FieldDef{"", at(3, 41), 5, '-', "ITEMS"},                                       \
      FieldDef{field::kFirstItem, at(3, 47), 4, '/'},                                 \
      FieldDef{"", at(3, 52), 1, '-', "-"},                                           \
      FieldDef{field::kLastItem, at(3, 54), 4, '/'},                                  \
      FieldDef{"", at(4, 1), 7, '-', "BYTE AT"},                                      \
      FieldDef{field::kBytePosition, kBytePositionPosition, 5, 'A'},                  \
      FieldDef{"", at(4, 16), 2, '-', "TO"},                                          \
      FieldDef{field::kLastByte, at(4, 19), 5, '/'}, __VA_ARGS__,                     \
      RECORD_LIST_LINE(0, 5), RECORD_LIST_LINE(1, 6), RECORD_LIST_LINE(2, 7),         \
      RECORD_LIST_LINE(3, 8), RECORD_LIST_LINE(4, 9), RECORD_LIST_LINE(5, 10),        \
      RECORD_LIST_LINE(6, 11), RECORD_LIST_LINE(7, 12), RECORD_LIST_LINE(8, 13),      \
      RECORD_LIST_LINE(9, 14), RECORD_LIST_LINE(10, 15), RECORD_LIST_LINE(11, 16),    \
      RECORD_LIST_LINE(12, 17), RECORD_LIST_LINE(13, 18), RECORD_LIST_LINE(14, 19),   \
      RECORD_LIST_LINE(15, 20), FieldDef{field::kMessage, at(21, 1), 79, 'Y'},        \
      FieldDef{field::kStatus, at(22, 1), 79, 'Y'},                                   \
      FieldDef{field::kPfLine, at(23, 1), 79, '-'}

inline constexpr FieldDef kKeySequencedFields[] = {RECORD_LIST_FIELDS(
    (FieldDef{"TITLE", at(0, 20), 40, 'Y', "RECORD LIST OF A KEY-SEQUENCED FILE"}),
    FieldDef{"", at(4, 27), 7, '-', "KEY POS"}, FieldDef{field::kKeyPosition, at(4, 35), 5, '/'},
    FieldDef{"", at(4, 42), 7, '-', "KEY LEN"}, FieldDef{field::kKeyLength, at(4, 50), 5, '/'},
    FieldDef{"", at(4, 75), 5, '-', "  LEN"})};

inline constexpr FieldDef kRelativeRecordFields[] = {RECORD_LIST_FIELDS(
    (FieldDef{"TITLE", at(0, 15), 50, 'Y', "RECORD LIST OF A RELATIVE-RECORD FILE"}),
    FieldDef{"", at(4, 27), 7, '-', "REC LEN"}, FieldDef{field::kRecordLength, at(4, 35), 5, '/'},
    FieldDef{"", at(4, 75), 5, '-', "  RRN"})};

#undef RECORD_LIST_FIELDS
#undef RECORD_LIST_LINE

}  // namespace detail

inline constexpr bms::MapDef kListMaps[] = {
    {"RLMAP2", detail::kKeySequencedFields},
    {"RLMAPD", detail::kRelativeRecordFields},
};
inline constexpr const bms::MapDef& kKeySequencedMap = kListMaps[0];
inline constexpr const bms::MapDef& kRelativeRecordMap = kListMaps[1];
inline constexpr bms::MapsetDef kListMapsetDef{kListMapset, kListMaps};

static_assert(bms::symbolicLength(kKeySequencedMap) == 1881);
static_assert(bms::symbolicLength(kRelativeRecordMap) == 1883);

}  // namespace recordlist
