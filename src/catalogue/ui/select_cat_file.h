#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QTableWidget;
class QTabBar;

namespace core {
class CatalogueBrowser;
enum class FormRequest;
} // namespace core

namespace coreui {

// "Browse the Price File": picks one part of a price file, in code or description order.
class SelectCAT_File : public QDialog {
    Q_OBJECT
public:
    explicit SelectCAT_File(const QString& path, QWidget* parent = nullptr);
    ~SelectCAT_File() override;

    QString chosenCode() const { return m_chosen; }
    core::CatalogueBrowser& browser() { return *m_browser; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void showPage();
    void select();
    // `UpdateCAT_FILE` on the highlighted part, then the list shows the saved part.
    void editPart(core::FormRequest request);

    std::unique_ptr<core::CatalogueBrowser> m_browser;
    QTabBar* m_tabs;
    QTableWidget* m_list;
    QLineEdit* m_search;
    QString m_chosen;
    QString m_path;
};

} // namespace coreui
