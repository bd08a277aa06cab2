// Mapset RLMAPM3: the character/hex record view screens, RLMAP3 (key-sequenced files) and
// RLMAPE (relative-record files). They differ only in the header: key position and key
// length, or the relative record number.
//
// Rows from 0: 0 date, title, time; 1 transaction and file kind; 2 command line (data at
// position 173); 3 file name and figures; 4 the ruler over the record columns; 5 to 19 the
// 15 record lines, each a one-character field, 64 bytes of data in columns 3 to 66 and a
// 5-character label from column 68; 21 message; 22 condition name; 23 the PF line.
//
// The record lines, their labels, the ruler and the record length carry the modified-data
// tag, so that they come back with every key: ENTER takes what was typed from them, and a
// screen sent again without a page build still shows its page. The message and condition
// lines do not, so each task starts them blank.
#pragma once

#include <array>
#include <string_view>

#include "bms/map.h"

namespace recordview {

inline constexpr std::string_view kMapset = "RLMAPM3";

inline constexpr int kRecordLines = 15;
inline constexpr int kLineBytes = 64;
inline constexpr int kFirstRecordRow = 5;  // from 0
inline constexpr int kDataColumn = 3;
inline constexpr int kCommandPosition = bms::at(2, 13);
inline constexpr int kFirstLinePosition = bms::at(kFirstRecordRow, 1);

// Names of the fields of record line k (from 0).
inline constexpr std::array<std::string_view, kRecordLines> kLineMarkNames = {
    "MARK01", "MARK02", "MARK03", "MARK04", "MARK05", "MARK06", "MARK07", "MARK08",
    "MARK09", "MARK10", "MARK11", "MARK12", "MARK13", "MARK14", "MARK15"};
inline constexpr std::array<std::string_view, kRecordLines> kLineDataNames = {
    "LINE01", "LINE02", "LINE03", "LINE04", "LINE05", "LINE06", "LINE07", "LINE08",
    "LINE09", "LINE10", "LINE11", "LINE12", "LINE13", "LINE14", "LINE15"};
inline constexpr std::array<std::string_view, kRecordLines> kLineLabelNames = {
    "LABEL01", "LABEL02", "LABEL03", "LABEL04", "LABEL05", "LABEL06", "LABEL07", "LABEL08",
    "LABEL09", "LABEL10", "LABEL11", "LABEL12", "LABEL13", "LABEL14", "LABEL15"};

namespace field {
inline constexpr std::string_view kCommand = "COMMAND";
inline constexpr std::string_view kFileName = "FILE";
inline constexpr std::string_view kRecordLength = "RECLEN";
inline constexpr std::string_view kKeyPosition = "KEYPOS";  // RLMAP3
inline constexpr std::string_view kKeyLength = "KEYLEN";    // RLMAP3
inline constexpr std::string_view kRecordNumber = "RRN";    // RLMAPE
inline constexpr std::string_view kRuler = "RULER";
inline constexpr std::string_view kMessage = "MSG";
inline constexpr std::string_view kCondition = "COND";
inline constexpr std::string_view kPfLine = "PFLINE";
}  // namespace field

namespace detail {

using bms::at;
using bms::FieldDef;

#define RECORD_VIEW_LINE(k, row)                                  \
  FieldDef{kLineMarkNames[k], at(row, 1), 1, '-'},                \
      FieldDef{kLineDataNames[k], at(row, 3), kLineBytes, 'A'},   \
      FieldDef{kLineLabelNames[k], at(row, 68), 5, '/'}

// The header rows up to the figures are the variant's own; from the ruler on both screens
// are the same.
#define RECORD_VIEW_FIELDS(...)                                                       \
  FieldDef{"DATE", at(0, 1), 12, '-'},                                                \
      FieldDef{"", at(0, 22), 25, 'Y', "CHARACTER/HEX RECORD VIEW"},                  \
      FieldDef{"TIME", at(0, 74), 5, '-'}, __VA_ARGS__,                               \
      FieldDef{field::kRuler, at(4, 3), kLineBytes, 'Z'},                             \
      FieldDef{"", at(4, 68), 5, '-', "LABEL"},                                       \
      RECORD_VIEW_LINE(0, 5), RECORD_VIEW_LINE(1, 6), RECORD_VIEW_LINE(2, 7),         \
      RECORD_VIEW_LINE(3, 8), RECORD_VIEW_LINE(4, 9), RECORD_VIEW_LINE(5, 10),        \
      RECORD_VIEW_LINE(6, 11), RECORD_VIEW_LINE(7, 12), RECORD_VIEW_LINE(8, 13),      \
      RECORD_VIEW_LINE(9, 14), RECORD_VIEW_LINE(10, 15), RECORD_VIEW_LINE(11, 16),    \
      RECORD_VIEW_LINE(12, 17), RECORD_VIEW_LINE(13, 18), RECORD_VIEW_LINE(14, 19),   \
      FieldDef{field::kMessage, at(21, 1), 79, 'Y'},                                  \
      FieldDef{field::kCondition, at(22, 1), 79, 'Y'},                                \
      FieldDef{field::kPfLine, at(23, 1), 79, '-'}

#define RECORD_VIEW_COMMAND_LINE                                   \
  FieldDef{"", at(2, 1), 11, '-', "COMMAND ==>"},                  \
      FieldDef{field::kCommand, kCommandPosition, kLineBytes, ' '}, \
      FieldDef{"", at(2, 78), 0, '-'}

inline constexpr FieldDef kKeySequencedFields[] = {RECORD_VIEW_FIELDS(
    FieldDef{"TRANID", at(1, 1), 4, '-', "RL03"},
    FieldDef{"KIND", at(1, 22), 13, '-', "KEY-SEQUENCED"}, FieldDef{"", at(1, 36), 4, '-', "FILE"},
    RECORD_VIEW_COMMAND_LINE,
    FieldDef{"", at(3, 1), 4, '-', "FILE"}, FieldDef{field::kFileName, at(3, 6), 8, 'Z'},
    FieldDef{"", at(3, 16), 7, '-', "REC LEN"}, FieldDef{field::kRecordLength, at(3, 24), 5, '/'},
    FieldDef{"", at(3, 31), 7, '-', "KEY POS"}, FieldDef{field::kKeyPosition, at(3, 39), 5, '/'},
    FieldDef{"", at(3, 46), 7, '-', "KEY LEN"}, FieldDef{field::kKeyLength, at(3, 54), 5, '/'})};

inline constexpr FieldDef kRelativeRecordFields[] = {RECORD_VIEW_FIELDS(
    FieldDef{"TRANID", at(1, 1), 4, '-', "RL0E"},
    FieldDef{"", at(1, 22), 20, '-', "RELATIVE-RECORD FILE"},
    RECORD_VIEW_COMMAND_LINE,
    FieldDef{"", at(3, 1), 4, '-', "FILE"}, FieldDef{field::kFileName, at(3, 6), 8, 'Z'},
    FieldDef{"", at(3, 16), 7, '-', "REC LEN"}, FieldDef{field::kRecordLength, at(3, 24), 5, '/'},
    FieldDef{"", at(3, 31), 3, '-', "RRN"}, FieldDef{field::kRecordNumber, at(3, 39), 5, '/'})};

#undef RECORD_VIEW_COMMAND_LINE
#undef RECORD_VIEW_FIELDS
#undef RECORD_VIEW_LINE

}  // namespace detail

inline constexpr bms::MapDef kViewMaps[] = {
    {"RLMAP3", detail::kKeySequencedFields},
    {"RLMAPE", detail::kRelativeRecordFields},
};
inline constexpr const bms::MapDef& kKeySequencedMap = kViewMaps[0];
inline constexpr const bms::MapDef& kRelativeRecordMap = kViewMaps[1];
inline constexpr bms::MapsetDef kViewMapsetDef{kMapset, kViewMaps};

static_assert(bms::symbolicLength(kKeySequencedMap) == 1658);
static_assert(bms::symbolicLength(kRelativeRecordMap) == 1634);

}  // namespace recordview
