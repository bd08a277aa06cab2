// The maps of the TN3270 test programs: a display form and a printer page chunk of 22
// lines of 131 characters (each after its attribute byte).
#pragma once

#include <array>

#include "bms/map.h"

namespace tn3270_tests {

inline constexpr bms::FieldDef kFormFields[] = {
    {"", bms::at(0, 30), 11, '-', "TN3270 TEST"},
    {"", bms::at(4, 1), 5, '-', "NAME:"},
    {"NAME", bms::at(4, 20), 10, ' '},
    {"", bms::at(6, 1), 5, '-', "CITY:"},
    {"CITY", bms::at(6, 20), 10, ' '},
    {"MSG", bms::at(22, 1), 70, '-'},
};

inline constexpr int kPrintLines = 22;
inline constexpr int kPrintWidth = 131;
inline constexpr int kPrintColumns = kPrintWidth + 1;

inline constexpr std::array<std::string_view, kPrintLines> kLineNames = {
    "L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11",
    "L12", "L13", "L14", "L15", "L16", "L17", "L18", "L19", "L20", "L21", "L22"};

constexpr std::array<bms::FieldDef, kPrintLines> printLineFields() {
  std::array<bms::FieldDef, kPrintLines> fields{};
  for (int row = 0; row < kPrintLines; ++row)
    fields[static_cast<std::size_t>(row)] = {kLineNames[static_cast<std::size_t>(row)],
                                             bms::at(row, 1, kPrintColumns), kPrintWidth, '-'};
  return fields;
}
inline constexpr std::array<bms::FieldDef, kPrintLines> kPrintFields = printLineFields();

inline constexpr bms::MapDef kMaps[] = {
    {"TNFORM", kFormFields},
    {"TNPAGE", kPrintFields, kPrintLines, kPrintColumns},
};
inline constexpr bms::MapsetDef kMapset{"TNMAPS", kMaps};

inline constexpr const bms::MapDef& kForm = kMaps[0];
inline constexpr const bms::MapDef& kPage = kMaps[1];

// The print task's data: what the form's PF5 starts it with.
inline constexpr std::string_view kPrintData = "TEST PRINT";
inline constexpr int kPrintPages = 2;

}  // namespace tn3270_tests
