// Mapset RLMAPM4: the layout record view screens, RLMAP4 (key-sequenced files) and RLMAPF
// (relative-record files). They differ only in the title and the label of the figure that
// is the key position on one and the relative record number on the other.
//
// Rows from 0: 0 date, title, time; 1 transaction and file kind; 2 command line (data at
// position 173); 3 file name, record length, layout name, key figures; 4 column headings;
// 5 to 20 the 16 field rows, each a 47-character description and a 31-character value
// from column 49; 21 condition name; 22 message; 23 the PF line.
//
// Descriptions and values carry the modified-data tag so that every key brings them back:
// a screen sent without a page build still shows its page, and the row table compares all
// sixteen values with what was sent. Condition and message lines do not, so each task
// starts them blank.
#pragma once

#include <array>
#include <string_view>

#include "bms/map.h"

namespace layoutview {

inline constexpr std::string_view kMapset = "RLMAPM4";

inline constexpr int kFieldRows = 16;
inline constexpr int kDescriptionLength = 47;
inline constexpr int kValueLength = 31;
inline constexpr int kFirstFieldRow = 5;  // screen row of field row 1, from 0
inline constexpr int kValueColumn = 49;
inline constexpr int kCommandPosition = bms::at(2, 13);

inline constexpr std::array<std::string_view, kFieldRows> kDescriptionNames = {
    "DESC01", "DESC02", "DESC03", "DESC04", "DESC05", "DESC06", "DESC07", "DESC08",
    "DESC09", "DESC10", "DESC11", "DESC12", "DESC13", "DESC14", "DESC15", "DESC16"};
inline constexpr std::array<std::string_view, kFieldRows> kValueNames = {
    "VALUE01", "VALUE02", "VALUE03", "VALUE04", "VALUE05", "VALUE06", "VALUE07", "VALUE08",
    "VALUE09", "VALUE10", "VALUE11", "VALUE12", "VALUE13", "VALUE14", "VALUE15", "VALUE16"};

namespace field {
inline constexpr std::string_view kCommand = "COMMAND";
inline constexpr std::string_view kFileName = "FILE";
inline constexpr std::string_view kRecordLength = "RECLEN";
inline constexpr std::string_view kLayoutName = "LAYOUT";
inline constexpr std::string_view kKeyPosition = "KEYPOS";  // RLMAPF: the record number
inline constexpr std::string_view kKeyLength = "KEYLEN";
inline constexpr std::string_view kCondition = "COND";
inline constexpr std::string_view kMessage = "MSG";
inline constexpr std::string_view kPfLine = "PFLINE";
}  // namespace field

// Value attributes the programs set: protected (autoskip, tagged); past the last field
// (autoskip, dark, tagged); a value in error (bright, tagged).
namespace value_attribute {
inline constexpr char kProtected = '1';
inline constexpr char kPastLastField = '\'';
inline constexpr char kInError = 'I';
}  // namespace value_attribute

namespace detail {

using bms::at;
using bms::FieldDef;

#define LAYOUT_VIEW_ROW(k)                                                        \
  FieldDef{kDescriptionNames[k], at(kFirstFieldRow + (k), 1), kDescriptionLength, '/'}, \
      FieldDef{kValueNames[k], at(kFirstFieldRow + (k), kValueColumn), kValueLength, 'A'}

#define LAYOUT_VIEW_FIELDS(tranid, kind, positionLabel)                                     \
  FieldDef{"DATE", at(0, 1), 12, '-'},                                                    \
      FieldDef{"", at(0, 25), 18, 'Y', "LAYOUT RECORD VIEW"},                             \
      FieldDef{"TIME", at(0, 74), 5, '-'},                                                \
      FieldDef{"TRANID", at(1, 1), 4, '-', tranid},                                       \
      FieldDef{"KIND", at(1, 22), 20, '-', kind},                                         \
      FieldDef{"", at(2, 1), 11, '-', "COMMAND ==>"},                                     \
      FieldDef{field::kCommand, kCommandPosition, 64, 'A'}, FieldDef{"", at(2, 78), 0, '-'}, \
      FieldDef{"", at(3, 1), 4, '-', "FILE"}, FieldDef{field::kFileName, at(3, 6), 8, 'Z'}, \
      FieldDef{"", at(3, 16), 7, '-', "REC LEN"},                                         \
      FieldDef{field::kRecordLength, at(3, 24), 5, '/'},                                  \
      FieldDef{"", at(3, 31), 6, '-', "LAYOUT"},                                          \
      FieldDef{field::kLayoutName, at(3, 38), 8, 'Z'},                                    \
      FieldDef{"", at(3, 48), 7, '-', positionLabel},                                     \
      FieldDef{field::kKeyPosition, at(3, 56), 5, '/'},                                   \
      FieldDef{"", at(3, 63), 7, '-', "KEY LEN"},                                         \
      FieldDef{field::kKeyLength, at(3, 71), 5, '/'},                                     \
      FieldDef{"", at(4, 1), kDescriptionLength, '-', "LV DATA NAME                     OCCUR TY START"}, \
      FieldDef{"", at(4, kValueColumn), 5, '-', "VALUE"},                                 \
      LAYOUT_VIEW_ROW(0), LAYOUT_VIEW_ROW(1), LAYOUT_VIEW_ROW(2), LAYOUT_VIEW_ROW(3),     \
      LAYOUT_VIEW_ROW(4), LAYOUT_VIEW_ROW(5), LAYOUT_VIEW_ROW(6), LAYOUT_VIEW_ROW(7),     \
      LAYOUT_VIEW_ROW(8), LAYOUT_VIEW_ROW(9), LAYOUT_VIEW_ROW(10), LAYOUT_VIEW_ROW(11),   \
      LAYOUT_VIEW_ROW(12), LAYOUT_VIEW_ROW(13), LAYOUT_VIEW_ROW(14), LAYOUT_VIEW_ROW(15), \
      FieldDef{field::kCondition, at(21, 1), 79, 'Y'},                                    \
      FieldDef{field::kMessage, at(22, 1), 79, 'Y'},                                      \
      FieldDef{field::kPfLine, at(23, 1), 79, '-'}

inline constexpr FieldDef kKeySequencedFields[] = {
    LAYOUT_VIEW_FIELDS("RL04", "KEY-SEQUENCED FILE", "KEY POS")};
inline constexpr FieldDef kRelativeRecordFields[] = {
    LAYOUT_VIEW_FIELDS("RL0F", "RELATIVE-RECORD FILE", "RRN")};

#undef LAYOUT_VIEW_FIELDS
#undef LAYOUT_VIEW_ROW

}  // namespace detail

inline constexpr bms::MapDef kViewMaps[] = {
    {"RLMAP4", detail::kKeySequencedFields},
    {"RLMAPF", detail::kRelativeRecordFields},
};
inline constexpr const bms::MapDef& kKeySequencedMap = kViewMaps[0];
inline constexpr const bms::MapDef& kRelativeRecordMap = kViewMaps[1];
inline constexpr bms::MapsetDef kViewMapsetDef{kMapset, kViewMaps};

static_assert(bms::symbolicLength(kKeySequencedMap) == 1768);
static_assert(bms::symbolicLength(kRelativeRecordMap) == 1768);

}  // namespace layoutview
