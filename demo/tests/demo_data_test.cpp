/*
 * Checks that the layouts fill their records without a gap at the end, and that the generated
 * records agree with those layouts, with their keys and with the record counts. Customer records
 * are read back through the same fields that wrote them.
 */
#include <gtest/gtest.h>

#include <set>

#include "customer_record.h"
#include "demo_data.h"

namespace {

TEST(DemoData, LayoutsFitTheirRecords) {
  EXPECT_EQ(bytes::checkLayout(demo::customer::kFields, demo::customer::kRecordLength), "");
  EXPECT_EQ(demo::customer::kFiller.end(), demo::customer::kRecordLength);
  // kFields lacks the monthly sales, so their end is checked here: 118 + 5 * 4 + 4 = 142.
  EXPECT_EQ(demo::customer::monthlySales(demo::customer::kMonths - 1).end(), demo::customer::kFiller.offset);
  EXPECT_EQ(bytes::checkLayout(demo::order::kFields, demo::order::kRecordLength), "");
}

TEST(DemoData, CustomersAreKeyedUniquelyAndDecodeBack) {
  const auto records = demo::customerRecords();
  ASSERT_EQ(records.size(), static_cast<std::size_t>(demo::kCustomerRecords));
  std::set<std::string> keys;
  bool someoneOwes = false;
  for (auto record : records) {
    ASSERT_EQ(record.data.size(), static_cast<std::size_t>(demo::customer::kRecordLength));
    EXPECT_EQ(record.data.substr(0, demo::customer::kKeyLength), record.key);
    keys.insert(record.key);
    const bytes::Area area(record.data);
    const auto balance = area.number(demo::customer::kBalance);
    ASSERT_TRUE(balance.has_value());
    // Balances are drawn from -300000 to 1699999 cents, so some of the 3000 should be negative.
    someoneOwes |= *balance < 0;
    ASSERT_TRUE(area.number(demo::customer::kCreditLimit).has_value());
    ASSERT_TRUE(area.number(demo::customer::monthlySales(5)).has_value());
  }
  // The set drops duplicates, so equal sizes mean that no key occurs twice.
  EXPECT_EQ(keys.size(), records.size());
  EXPECT_TRUE(someoneOwes);
  EXPECT_EQ(records.front().key, demo::customerRecords().front().key) << "records must be the same on every run";
}

TEST(DemoData, OrdersAreNumberedFromOne) {
  const auto records = demo::orderRecords();
  ASSERT_EQ(records.size(), static_cast<std::size_t>(demo::kOrderRecords));
  EXPECT_EQ(files::rrnOf(records.front().key), 1u);
  // Numbering from 1 makes the last number equal to the count, 1200.
  EXPECT_EQ(files::rrnOf(records.back().key), static_cast<std::uint32_t>(demo::kOrderRecords));
  EXPECT_EQ(demo::orderFile().maxRecordLength, demo::order::kRecordLength + 4);
}

}  // namespace
