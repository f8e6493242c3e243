/*
 * Shows the bundled user guide in a text browser and lets the user search it. The constructor
 * picks the starting page from its argument, wires Back, Contents, Close and Escape, and restores
 * the saved geometry. The destructor stores the geometry again, and delete-on-close makes that
 * happen each time the window is closed. findNext serves the search box; showAbout is a separate
 * About box.
 */
#include "frame/ui/help_window.h"

#include "forms/ui/app_icons.h"
#include "forms/ui/window_geometry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

// The guide is compiled into a static library, whose resources must be
// registered by hand (outside any namespace).
static void loadHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace coreui {
namespace {
const QString kProcedure = QStringLiteral("HelpWindow");
}

HelpWindow::HelpWindow(const QString& page, QWidget* parent)
    : QWidget(parent), m_browser(new QTextBrowser), m_search(new QLineEdit) {
    // Run on every construction, before any qrc: page is loaded.
    loadHelpResources();
    setObjectName(kProcedure);
    setWindowTitle("pricedex Help");
    setWindowIcon(appIcon(AppIcon::Book));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton("&Back");
    auto* contents = new QPushButton("&Contents");
    m_search->setPlaceholderText("Search for...");
    bar->addWidget(back);
    bar->addWidget(contents);
    bar->addWidget(new QLabel("Search:"));
    bar->addWidget(m_search, 1);
    layout->addLayout(bar);
    layout->addWidget(m_browser);
    auto* close = new QPushButton("&Close");
    close->setObjectName("close");
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(contents, &QPushButton::clicked, this,
            [this] { m_browser->setSource(QUrl("qrc:/help/guide.html")); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findNext(m_search->text()); });
    // Any page other than the three fixed names is taken as an anchor in the guide, e.g. "taxes"
    // opens guide.html#taxes.
    if (page == "howto")
        m_browser->setSource(QUrl("qrc:/help/howto.html"));
    else if (page == "contents" || page == "search")
        m_browser->setSource(QUrl("qrc:/help/guide.html"));
    else
        m_browser->setSource(QUrl("qrc:/help/guide.html#" + page));
    if (page == "search") m_search->setFocus();
    resize(760, 600);
    WindowGeometry::restore(this, kProcedure);
}

HelpWindow::~HelpWindow() {
    WindowGeometry::store(this, kProcedure);
}

// Searches forward from the cursor and, failing that, once more from the start, so it returns
// false only when the text is nowhere in the page; after the last "markup" it wraps to the first.
bool HelpWindow::findNext(const QString& text) {
    if (text.isEmpty()) return false;
    if (m_browser->find(text)) return true;
    m_browser->moveCursor(QTextCursor::Start);
    return m_browser->find(text);
}

void showAbout(QWidget* parent) {
    QMessageBox box(parent);
    box.setWindowTitle("About pricedex");
    box.setIconPixmap(appIcon(AppIcon::Book).pixmap(64, 64));
    // PRICEDEX_VERSION is joined to the text at compile time, so it must expand to a string
    // literal.
    box.setText("<b>pricedex</b> " PRICEDEX_VERSION
                "<br>PRICE CATALOGUE<br><br>Parts price files, orders and estimates for the "
                "parts counter.");
    box.exec();
}

} // namespace coreui
