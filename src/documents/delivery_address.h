#pragma once

#include "documents/document_tables.h"

namespace documents {

// "Deliver to" customer `customer`: its identifier and its whole address (name, both
// lines, city, state and post code) go onto the order, as the order file sends them.
void deliverTo(OrhRecord& order, const CusRecord& customer);

// No "Deliver to": the customer and the delivery address are cleared together, so an
// address the user took away is never sent.
void clearDelivery(OrhRecord& order);

} // namespace documents
