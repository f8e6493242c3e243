#pragma once

#include <QAbstractTableModel>

namespace core {
class CatalogueBrowser;
struct CatalogueRow;
} // namespace core

namespace coreui {

// The rows of the page a catalogue browser has loaded, as a table for the list.
class CataloguePageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Tag,
        Code,
        Description,
        Sell1,
        Sell2,
        Sell3,
        Sell4,
        Sell5,
        Sell6,
        List,
        Cost,
        Super,
        DiscCode,
        TaxCode,
        Markup,
        ClassCode,
        Spare,
        ColumnCount
    };

    explicit CataloguePageModel(core::CatalogueBrowser& browser, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The page changed: rows and headings are read again.
    void reload();

private:
    QString heading(int column) const;
    QVariant text(const core::CatalogueRow& row, int column) const;

    core::CatalogueBrowser& m_browser;
};

} // namespace coreui
