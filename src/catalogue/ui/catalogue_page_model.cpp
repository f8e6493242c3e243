/*
 * Presents the page the catalogue browser has loaded as a flat Qt table, with one row per entry of
 * rows() and one column per Column value. Cells, icons and headings are read from the browser on
 * every request and nothing is cached. reload must therefore be called whenever the browser moves,
 * changes mode or changes settings. Most headings come from the SET record's VF captions and
 * change with the tax and discount modes.
 */
#include "catalogue/ui/catalogue_page_model.h"

#include "catalogue/catalogue_browser.h"
#include "forms/ui/app_icons.h"
#include "forms/ui/picture_text.h"

namespace coreui {
CataloguePageModel::CataloguePageModel(core::CatalogueBrowser& browser, QObject* parent)
    : QAbstractTableModel(parent), m_browser(browser) {}

int CataloguePageModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child of a row, and this table has none.
    return parent.isValid() ? 0 : static_cast<int>(m_browser.rows().size());
}

int CataloguePageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

void CataloguePageModel::reload() {
    beginResetModel();
    endResetModel();
    // Headings depend on the settings and the tax and discount modes, so every column's heading is
    // announced as changed as well.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString CataloguePageModel::heading(int column) const {
    const core::SetRecord& s = m_browser.settings();
    // Sell columns map in order to VF1 to VF6; for example, Sell3 gives sells[2], which is VF3.
    const std::string sells[6] = {s.VF1, s.VF2, s.VF3, s.VF4, s.VF5, s.VF6};
    if (column >= Sell1 && column <= Sell6)
        return QString::fromStdString(sells[column - Sell1]) +
               (m_browser.taxExclusive() ? " ex" : "");
    switch (column) {
    case Code:
        return "Code";
    case Description:
        return "Description";
    case List:
        return QString::fromStdString(s.VF9);
    case Cost:
        // The cost caption is prefixed with "Other " while the browser prices with the other
        // discount.
        return (m_browser.otherDiscount() ? "Other " : "") + QString::fromStdString(s.VF10);
    case Super:
        return "Super";
    case DiscCode:
        return "Disc code";
    case TaxCode:
        return "Tax code";
    case Markup:
        return "Markup";
    case ClassCode:
        return QString::fromStdString(s.VF7);
    case Spare:
        return QString::fromStdString(s.VF8);
    default:
        return {};
    }
}

QVariant CataloguePageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is given, so rows carry no heading text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return heading(section);
}

QVariant CataloguePageModel::text(const core::CatalogueRow& row, int column) const {
    const auto& part = row.part;
    if (column >= Sell1 && column <= Sell6)
        return pictureText(m_browser.shownSell(row, static_cast<std::size_t>(column - Sell1)),
                           "@n10.2");
    switch (column) {
    case Code:
        return QString::fromStdString(part.CODE);
    case Description:
        return QString::fromStdString(part.DESC);
    case List:
        return pictureText(part.LIST, "@n10.2");
    case Cost:
        // Cost shows the row's calculated COST_EX, not a value stored on the part.
        return pictureText(row.prices.COST_EX, "@n10.2");
    case Super:
        return QString::fromStdString(part.SUPER);
    case DiscCode:
        return QString::fromStdString(part.DISC_CODE);
    case TaxCode:
        return QString::fromStdString(part.TAX_CODE);
    case Markup:
        return QString::fromStdString(part.MARKUP_CODE);
    case ClassCode:
        return QString::fromStdString(part.CLASS_CODE);
    case Spare:
        return QString::fromStdString(part.SPARE);
    default:
        return {};
    }
}

QVariant CataloguePageModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes beyond the current page, which can remain after the page shrinks.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const core::CatalogueRow& row = m_browser.rows()[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::DisplayRole) return text(row, column);
    if (role == Qt::DecorationRole) {
        // The Tag column has no text (text returns nothing for it), so its tag icon is its only
        // content.
        if (column == Tag && row.tagged) return appIcon(AppIcon::Tag);
        if (column == Description && row.hasNotes()) return appIcon(AppIcon::Notes);
        if (column == Sell1 && row.hazardous()) return appIcon(AppIcon::Hazard);
    }
    // Sell1 through Cost are contiguous in Column, so this range covers the six sells, List and
    // Cost.
    if (role == Qt::TextAlignmentRole && ((column >= Sell1 && column <= Cost)))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace coreui
