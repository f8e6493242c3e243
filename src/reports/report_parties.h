#pragma once

#include "pricefile/control_table.h"
#include "pricefile/open_table.h"

#include <string>

namespace reports {

// A name and address block of a printed document.
struct Party {
    std::string name, address1, address2, city, state, postCode;
};

// The supplier an order names: a KORVO creditor when linked to KORVO, else a
// name-and-address record. Blank when there is none.
Party orderSupplier(core::TableContext& context, const std::string& supplierId);
// The customer an estimate names: a KORVO debtor when linked to KORVO, else a
// name-and-address record. Blank when there is none.
Party estimateCustomer(core::TableContext& context, const std::string& customerId);
// The deliver-to customer of an order; blank when `customerId` is blank or unknown.
Party deliveryCustomer(core::TableContext& context, const std::string& customerId);

// "A.B.N. <abn>" with "  -  A.C.N. <acn>" after it when there is an A.C.N.
std::string orderAbnLine(const core::CtlRecord& control);
// The A.B.N. grouped as an estimate prints it: ##-###-###-### when shorter than 12
// characters, else ###-##-###-###-###; blank when it holds no digits.
std::string groupedAbn(const std::string& abn);
// An area code and number: "(03) 9555 0000", or the number alone.
std::string phoneText(const std::string& areaCode, const std::string& number);

} // namespace reports
