// The demo's customer master record, field by field as copybooks/CUSTOMER.cpy describes
// it (a test holds the two together).
#pragma once

#include <array>

#include "bytes/layout.h"

namespace demo::customer {

using bytes::Field;
using bytes::Rep;

inline constexpr int kRecordLength = 200;
inline constexpr int kKeyLength = 8;
inline constexpr int kMonths = 6;

// The numbers are the byte offset, counted from 0, and the length in bytes. Each field starts
// where the one before it ends (8 + 20 = 28 for CUST-FIRST-NAME), so a changed length moves every
// later offset.
inline constexpr Field kId{"CUST-ID", 0, 8, Rep::Text};
inline constexpr Field kLastName{"CUST-LAST-NAME", 8, 20, Rep::Text};
inline constexpr Field kFirstName{"CUST-FIRST-NAME", 28, 15, Rep::Text};
inline constexpr Field kStreet{"CUST-STREET", 43, 25, Rep::Text};
inline constexpr Field kCity{"CUST-CITY", 68, 18, Rep::Text};
inline constexpr Field kState{"CUST-STATE", 86, 2, Rep::Text};
inline constexpr Field kZip{"CUST-ZIP", 88, 5, Rep::Digits};
inline constexpr Field kStatus{"CUST-STATUS", 93, 1, Rep::Text};
inline constexpr Field kOpenDate{"CUST-OPEN-DATE", 94, 8, Rep::Digits};
inline constexpr Field kBalance{"CUST-BALANCE", 102, 9, Rep::Zoned};            // cents
inline constexpr Field kCreditLimit{"CUST-CREDIT-LIMIT", 111, 5, Rep::PackedSigned};  // cents
inline constexpr Field kOrderCount{"CUST-ORDER-COUNT", 116, 2, Rep::BigEndian};
// Six amounts of 4 bytes fill bytes 118 to 141, which is why kFiller starts at 142. A change to
// kMonths or to the width must also move and resize kFiller, so that the record still ends at 200.
inline constexpr int kMonthlySalesOffset = 118;
inline constexpr int kMonthlySalesWidth = 4;
inline constexpr Field kFiller{"FILLER", 142, 58, Rep::Text};

// The k-th (0-based) occurrence of CUST-MONTHLY-SALES, in cents.
constexpr Field monthlySales(int k) {
  // k runs from 0 to kMonths - 1: k = 5 gives offset 118 + 5 * 4 = 138, while 6 would give 142,
  // the start of kFiller.
  return {"CUST-MONTHLY-SALES", kMonthlySalesOffset + k * kMonthlySalesWidth, kMonthlySalesWidth,
          Rep::PackedSigned};
}

// The monthly sales are not in this list, so code that walks kFields passes over bytes 118 to 141
// and has to get those fields from monthlySales.
inline constexpr std::array kFields{kId,     kLastName, kFirstName, kStreet,      kCity,       kState,
                                    kZip,    kStatus,   kOpenDate,  kBalance,     kCreditLimit,
                                    kOrderCount, kFiller};

}  // namespace demo::customer

namespace demo::order {

using bytes::Field;
using bytes::Rep;

// The demo's relative-record order log: one 80-byte line per order, numbered from 1.
inline constexpr int kRecordLength = 80;

inline constexpr Field kOrderNumber{"ORDER-NUMBER", 0, 7, Rep::Digits};
// As wide as customer::kId, so a customer's key fits here whole.
inline constexpr Field kCustomerId{"ORDER-CUST-ID", 7, 8, Rep::Text};
inline constexpr Field kOrderDate{"ORDER-DATE", 15, 8, Rep::Digits};
inline constexpr Field kItem{"ORDER-ITEM", 23, 24, Rep::Text};
inline constexpr Field kQuantity{"ORDER-QUANTITY", 47, 4, Rep::Digits};
inline constexpr Field kAmount{"ORDER-AMOUNT", 51, 9, Rep::Digits};  // cents
inline constexpr Field kState{"ORDER-STATE", 60, 10, Rep::Text};
inline constexpr Field kFiller{"FILLER", 70, 10, Rep::Text};

inline constexpr std::array kFields{kOrderNumber, kCustomerId, kOrderDate, kItem,
                                    kQuantity,    kAmount,     kState,     kFiller};

}  // namespace demo::order
