/*
 * Builds the definitions of the demo's files and generates the customer and order records from
 * fixed seeds. Each record starts as a string of blanks of the full record length, is filled
 * through the layout's fields, and is then moved into the result beside its key. Numbers go
 * through a helper that throws when a value does not fit. Orders draw their customers from the
 * same id formula and range as the customer records, so every order names a customer that exists.
 */
#include "demo_data.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "control/control_file_setup.h"
#include "customer_record.h"
#include "formats/control_file.h"

namespace demo {
namespace {

// A small fixed generator, so that every demo work directory holds the same records.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : state_(seed) {}
  // Gives a value from 0 to bound - 1; bound must not be 0. The low 8 bits are dropped because in
  // a generator that wraps at a power of two they repeat after short cycles.
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % bound;
  }
  template <std::size_t N>
  std::string_view pick(const std::array<std::string_view, N>& from) {
    return from[next(static_cast<std::uint32_t>(N))];
  }

 private:
  // Moves on once per draw, whatever the bound. Resizing a list therefore changes only the picks
  // from that list, while an added or removed draw changes everything drawn after it.
  std::uint32_t state_;
};

constexpr std::array<std::string_view, 24> kLastNames{
    "ANDERSON", "BAKER",   "CARTER",  "DAWSON",  "ELLIS",   "FISCHER", "GARCIA",  "HUGHES",
    "IVERSEN",  "JOHNSON", "KOWALSKI", "LAMBERT", "MORENO",  "NAKAMURA", "OKAFOR",  "PETERSEN",
    "QUINN",    "RAMIREZ", "SCHMIDT", "TANAKA",  "URBAN",   "VASQUEZ", "WALKER",  "YOUNG"};
constexpr std::array<std::string_view, 16> kFirstNames{
    "ALICE", "BRUNO", "CLARA", "DAVID",  "EMMA",  "FELIX", "GRACE", "HENRY",
    "IRIS",  "JONAS", "KATE",  "LUKAS", "MARIA", "NOAH",  "OLIVIA", "PAUL"};
constexpr std::array<std::string_view, 12> kStreets{
    "MAIN STREET", "OAK AVENUE",  "HARBOR ROAD", "MILL LANE",   "PARK PLACE", "RIVER DRIVE",
    "CHURCH ROAD", "STATION WAY", "MARKET STREET", "HILL CREST", "LAKE VIEW", "ELM COURT"};
struct City {
  std::string_view name;
  std::string_view state;
  // The lowest ZIP of the city's range, to which 0 to 39 is added. Salem's is written 1970 because
  // a leading zero would make the literal octal.
  int zipBase;
};
constexpr std::array<City, 10> kCities{{{"SPRINGFIELD", "IL", 62701},
                                         {"PORTLAND", "OR", 97201},
                                         {"AUSTIN", "TX", 73301},
                                         {"MADISON", "WI", 53703},
                                         {"COLUMBUS", "OH", 43004},
                                         {"RALEIGH", "NC", 27601},
                                         {"BOULDER", "CO", 80301},
                                         {"ALBANY", "NY", 12201},
                                         {"SALEM", "MA", 1970},
                                         {"TUCSON", "AZ", 85701}}};
constexpr std::array<std::string_view, 10> kItems{
    "PAPER A4 500 SHEETS", "TONER CARTRIDGE BLACK", "STAPLER HEAVY DUTY", "DESK LAMP LED",
    "OFFICE CHAIR", "FILING CABINET 3 DRAWER", "WHITEBOARD 120X90", "LABEL PRINTER",
    "ENVELOPES C5 BOX", "BINDER CLIPS ASSORTED"};
constexpr std::array<std::string_view, 4> kOrderStates{"OPEN", "SHIPPED", "INVOICED", "CANCELLED"};
// The repeats are the weights: draws 0 to 2 give A and only 3 gives I.
constexpr std::array<std::string_view, 4> kStatuses{"A", "A", "A", "I"};  // mostly active

// Distinct n give distinct ids of exactly 8 characters: n = 0 gives C0001000 and n = 2999 gives
// C0021993. The zero padding makes text order the same as number order.
std::string customerId(int n) {
  char id[16];
  std::snprintf(id, sizeof id, "C%07d", 1000 + n * 7);
  return id;
}

void set(const bytes::Area& area, const bytes::Field& f, std::int64_t value) {
  if (!area.setNumber(f, value)) throw std::logic_error("demo value does not fit " + std::string(f.name));
}

}  // namespace

files::FileDefinition customerFile() {
  files::FileDefinition d;
  d.name = "CUSTMAST";
  d.group = "RLDEMO";
  d.type = files::FileType::KeySequenced;
  d.dataSetName = "C:\\RLDEMO\\CUSTMAST.VSM";
  // Key positions count from 1, field offsets from 0, so this is kId at offset 0.
  d.keyPosition = 1;
  d.keyLength = customer::kKeyLength;
  d.maxRecordLength = customer::kRecordLength;
  d.secondRecordLength = customer::kRecordLength;
  d.description = "DEMO CUSTOMER MASTER";
  return d;
}

files::FileDefinition orderFile() {
  files::FileDefinition d;
  d.name = "ORDERLOG";
  d.group = "RLDEMO";
  d.type = files::FileType::RelativeRecord;
  d.dataSetName = "C:\\RLDEMO\\ORDERLOG.VSM";
  d.keyPosition = 0;
  d.keyLength = 0;
  // Relative-record programs work with lengths 4 less than the definition's figures.
  d.maxRecordLength = order::kRecordLength + 4;
  d.secondRecordLength = order::kRecordLength + 4;
  d.description = "DEMO ORDER LOG (RELATIVE)";
  return d;
}

// The server's own control file, in the demo's RECLENS group under the demo's description.
files::FileDefinition controlFile() {
  // Only the group and description are replaced; the rest must stay as the control code defines
  // it.
  files::FileDefinition d = control::controlFileDefinition();
  d.group = "RECLENS";
  d.description = "RECLENS LAYOUTS";
  return d;
}

std::vector<files::Record> customerRecords() {
  using namespace customer;
  Sequence random(20261226);
  std::vector<files::Record> records;
  records.reserve(kCustomerRecords);
  for (int n = 0; n < kCustomerRecords; ++n) {
    // Blanks cover the filler too, which is never written below.
    std::string data(kRecordLength, ' ');
    const bytes::Area area(data);
    const std::string id = customerId(n);
    area.setText(kId, id);
    area.setText(kLastName, random.pick(kLastNames));
    area.setText(kFirstName, random.pick(kFirstNames));
    area.setText(kStreet, std::to_string(1 + random.next(899)) + " " + std::string(random.pick(kStreets)));
    // One draw picks the whole city, so name, state and ZIP range agree.
    const City& city = kCities[random.next(kCities.size())];
    area.setText(kCity, city.name);
    area.setText(kState, city.state);
    set(area, kZip, city.zipBase + random.next(40));
    area.setText(kStatus, random.pick(kStatuses));
    // Years run from 1988 to 2025. Days stop at 28 so that the date exists in every month; 1990, 5
    // and 7 make 19900507.
    const int year = 1988 + static_cast<int>(random.next(38));
    set(area, kOpenDate, year * 10000 + (1 + random.next(12)) * 100 + (1 + random.next(28)));
    // Some customers owe money (a negative balance).
    set(area, kBalance, static_cast<std::int64_t>(random.next(2000000)) - 300000);
    set(area, kCreditLimit, 100000 * (1 + random.next(50)));
    set(area, kOrderCount, random.next(400));
    for (int m = 0; m < kMonths; ++m) set(area, monthlySales(m), random.next(900000));
    // The key is the same id that was written into the record's first 8 bytes. The area must not
    // be used once data has been moved away.
    records.push_back({id, std::move(data)});
  }
  return records;
}

std::vector<files::Record> orderRecords() {
  using namespace order;
  // A generator of its own keeps the orders unchanged when the customers' draws change.
  Sequence random(1958);
  std::vector<files::Record> records;
  records.reserve(kOrderRecords);
  for (int n = 1; n <= kOrderRecords; ++n) {
    std::string data(kRecordLength, ' ');
    const bytes::Area area(data);
    set(area, kOrderNumber, 500000 + n);
    area.setText(kCustomerId, customerId(static_cast<int>(random.next(kCustomerRecords))));
    set(area, kOrderDate, 20260000 + (1 + random.next(12)) * 100 + (1 + random.next(28)));
    area.setText(kItem, random.pick(kItems));
    set(area, kQuantity, 1 + random.next(60));
    set(area, kAmount, 500 + random.next(250000));
    area.setText(kState, random.pick(kOrderStates));
    // The key comes from n itself, while the order number in the record is 500000 + n: record 1
    // holds order 500001.
    records.push_back({files::rrnKey(static_cast<std::uint32_t>(n)), std::move(data)});
  }
  return records;
}

}  // namespace demo
