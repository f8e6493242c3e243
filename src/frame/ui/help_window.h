#pragma once

#include <QWidget>

class QLineEdit;
class QTextBrowser;

namespace coreui {

// The program's user guide, bundled with it, with a search box.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `page`: "contents", "search" (search box focused), "howto", or a section of the guide.
    explicit HelpWindow(const QString& page, QWidget* parent = nullptr);
    ~HelpWindow() override;

    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* searchBox() const { return m_search; }
    // Moves to the next place `text` appears; false when there is none.
    bool findNext(const QString& text);

private:
    QTextBrowser* m_browser;
    QLineEdit* m_search;
};

// "About pricedex".
void showAbout(QWidget* parent);

} // namespace coreui
