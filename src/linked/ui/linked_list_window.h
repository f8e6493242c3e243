#pragma once

#include "forms/ui/list_columns.h"
#include "store/status.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QTableWidget;
class QTabBar;
class QLineEdit;

namespace linkedui {

// What one read-only list over linked files shows.
struct LinkedListSetup {
    QString procedure; // window-state section and object name
    QString title;
    QString fileLabel; // the file named when a read fails
    std::vector<coreui::ListColumn> columns;
    QStringList orders; // tabs, each with its own load; none for a list of one order
    // Reads the rows in the order of tab `order`.
    std::function<store::Status(int order, std::vector<QStringList>& rows)> load;
    bool search = false; // a "Search" locator positions the list on the first column
    bool select = false; // "&Select" returns the highlighted row
};

// A list of linked records: the linked program's data is never changed here, so
// Insert, Change and Delete only read the list again.
class LinkedListWindow : public QDialog {
public:
    LinkedListWindow(LinkedListSetup setup, QWidget* parent);
    ~LinkedListWindow() override;

    // The row chosen with "&Select".
    const QStringList& chosen() const { return m_chosen; }
    QTableWidget* list() const { return m_list; }
    void reload();

private:
    QWidget* buttons();
    void locate(const QString& text);

    LinkedListSetup m_setup;
    QTableWidget* m_list = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_search = nullptr;
    std::vector<QStringList> m_rows;
    QStringList m_chosen;
};

} // namespace linkedui
