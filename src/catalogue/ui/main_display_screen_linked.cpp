/*
 * Builds and refreshes the window's "Linked Program" group, which shows another program's prices
 * and stock for the highlighted part. followLink opens a LinkedStock on the active link, notes the
 * link generation and sets which buttons show. updateLinkedStock opens it again whenever that
 * generation has changed, then looks up the current part's code and fills the two labels. The
 * group is hidden while no link is active.
 */
#include "catalogue/catalogue_browser.h"
#include "catalogue/ui/main_display_screen.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "linked/linked_stock.h"
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace coreui {
namespace {

// The user option that hides "Update Linked Prices".
constexpr int kHideUpdateLinkedPrices = 46;

} // namespace

QGroupBox* MainDisplayScreen::buildLinkedGroup() {
    m_linkedGroup = new QGroupBox("Linked Program");
    m_linkedGroup->setObjectName("linkedProgram");
    auto* layout = new QHBoxLayout(m_linkedGroup);
    m_linkedPrices = new QLabel;
    m_linkedPrices->setObjectName("linkedPrices");
    m_linkedStockText = new QLabel;
    m_linkedStockText->setObjectName("linkedStock");
    layout->addWidget(m_linkedPrices, 3);
    layout->addWidget(m_linkedStockText, 1);
    // With no highlighted part the procedures get an empty code.
    const auto code = [this] {
        const core::CatalogueRow* row = m_browser->current();
        return row ? QString::fromStdString(row->part.CODE) : QString();
    };
    addButton(m_linkedGroup, "multiLocations", "Multi Locations", [this, code] {
        ProcedureRegistry::instance().run("BrowseKRVLocations", this, code());
    });
    addButton(m_linkedGroup, "altStock", "Atl Stock", [this, code] {
        ProcedureRegistry::instance().run("BrowseKRVAlternates", this, code());
    });
    addButton(m_linkedGroup, "updateLinkedPrices", "Update Linked Prices",
              [this] { ProcedureRegistry::instance().run("UpdateLinkedPrices", this, m_path); });
    return m_linkedGroup;
}

void MainDisplayScreen::followLink() {
    // The generation is saved so updateLinkedStock can tell when the active link has changed.
    m_linkGeneration = linked::linkGeneration();
    m_linkedStock = std::make_unique<linked::LinkedStock>(linked::activeLink());
    // The three buttons show only when there is a link and linked::isKorvo accepts its definition.
    const bool korvo =
        m_linkedStock->linked() && linked::isKorvo(m_linkedStock->link()->definition);
    button("multiLocations")->setVisible(korvo);
    button("altStock")->setVisible(korvo);
    button("refFile")->setVisible(korvo);
    const auto ctl = core::readControlRecord();
    // The button shows unless a control record exists with option 46 set to 1, so it also shows
    // when there is no control record.
    button("updateLinkedPrices")
        ->setVisible(!(ctl && core::flagAt(ctl->OPTIONS, kHideUpdateLinkedPrices) == 1));
}

void MainDisplayScreen::updateLinkedStock() {
    // The stock is opened on first use and again after any change of link.
    if (!m_linkedStock || m_linkGeneration != linked::linkGeneration()) followLink();
    const core::CatalogueRow* row = m_browser->current();
    linked::LinkedStockSummary summary;
    // With no part or no link the summary stays default-constructed, so the labels show its empty
    // values.
    if (row && m_linkedStock->linked()) summary = m_linkedStock->lookup(row->part.CODE);
    // A lookup can drop a link whose stock file has gone.
    m_linkedGroup->setVisible(m_linkedStock->linked());
    // refFile is hidden again here because a failed lookup can drop the link without passing
    // through followLink.
    if (!m_linkedStock->linked()) button("refFile")->setVisible(false);
    QString prices;
    // Three prices per line: i % 3 == 2 ends Price 3 and Price 6 with a newline, and the others
    // end with three spaces. trimmed() drops the trailing separator.
    for (std::size_t i = 0; i < summary.PRICE.size(); ++i)
        prices +=
            QString("Price %1: %2%3")
                .arg(i + 1)
                .arg(QString::fromStdString(runtime::formatPicture(summary.PRICE[i], "@n_9.2")))
                .arg(i % 3 == 2 ? "\n" : "   ");
    m_linkedPrices->setText(prices.trimmed());
    m_linkedStockText->setText(
        QString("In Stock: %1\nBin %2")
            .arg(QString::fromStdString(runtime::formatPicture(summary.INSTKQTY, "@n8.2")))
            .arg(QString::fromStdString(summary.LOCATION)));
}

} // namespace coreui
