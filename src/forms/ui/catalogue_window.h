#pragma once

#include <QString>

namespace coreui {

// What the frame asks of the catalogue window that last had focus. A catalogue
// window implements this; the frame finds it among its MDI children.
class CatalogueWindow {
public:
    virtual ~CatalogueWindow() = default;
    virtual QString priceFilePath() const = 0;
    virtual void closeCatalogue() = 0;
    virtual void exportTagged() = 0;
    virtual void printPriceList() = 0;
    virtual void openDiscounts() = 0;
    virtual void openTaxes() = 0;
    virtual void openMarkups() = 0;
    virtual void openSettings() = 0;
    virtual void openMatrix() = 0;
    virtual void openOrders() = 0;
    virtual void openEstimates() = 0;
    // Shows the price file as stored now (after an import, say).
    virtual void refreshList() = 0;
};

} // namespace coreui
