/*
 * Copies a customer's identifier and address onto an order's delivery fields, or clears all of
 * them together.
 */
#include "documents/delivery_address.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace documents {
namespace {

// A post code as the order holds it: its digits as a number, 0 when it has none.
std::int32_t postCodeNumber(const std::string& text) {
    // Only an all-digit post code is kept: "2000" gives 2000, while "2000A", " 2000" or "" give 0.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    return digits ? static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)) : 0;
}

} // namespace

void deliverTo(OrhRecord& order, const CusRecord& customer) {
    // The identifier goes in as decimal text, e.g. ID 42 gives "42"; the city goes into DEL_ADD3.
    order.BRANCHID = std::to_string(customer.ID);
    order.DEL_NAME = customer.NAME;
    order.DEL_ADD1 = customer.ADD1;
    order.DEL_ADD2 = customer.ADD2;
    order.DEL_ADD3 = customer.CITY;
    order.DEL_STATE = customer.STATE;
    order.DEL_PCODE = postCodeNumber(customer.POSTCODE);
}

void clearDelivery(OrhRecord& order) {
    order.BRANCHID.clear();
    order.DEL_NAME.clear();
    order.DEL_ADD1.clear();
    order.DEL_ADD2.clear();
    order.DEL_ADD3.clear();
    order.DEL_STATE.clear();
    order.DEL_PCODE = 0;
}

} // namespace documents
