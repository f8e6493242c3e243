#pragma once

#include "forms/ui/picture_text.h"

#include <QString>
#include <string>

namespace documentsui {

// Amounts as the order and estimate windows show them.
inline constexpr const char* kMoney = "@n-12.2";
// The width of a line's quantity.
inline constexpr const char* kQuantity = "@n-9.2";
inline QString money(double value) {
    return coreui::pictureText(value, kMoney);
}

// A contact beside its code: name, address line 2 and city.
inline QString nameAndPlace(const std::string& name, const std::string& address2,
                            const std::string& city) {
    return QString::fromStdString(name) + "  " + QString::fromStdString(address2) + "  " +
           QString::fromStdString(city);
}

} // namespace documentsui
