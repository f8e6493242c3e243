#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;

namespace coreui {

class CatalogueWindow;

// The program's frame: an MDI window whose menu and toolbar start every other
// window. Commands on the open price file go to the catalogue window that last
// had focus; they are disabled while none is open.
class MainAppFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainAppFrame(bool printPreview = true);
    ~MainAppFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    // Shows `window` as a child of the frame and returns its MDI sub-window.
    QMdiSubWindow* addChild(QWidget* window);
    // The catalogue window commands go to (null while none is registered).
    CatalogueWindow* catalogue() const;
    // Asks every open catalogue window to show its price file as stored now.
    void refreshCatalogues();
    // A catalogue window registers itself whenever it gains focus.
    void registerCatalogue(QWidget* catalogueWidget);
    // Opens [Data] LastDataBase in a catalogue window when the file can be opened.
    void openLastPriceFile();
    bool printPreview() const { return m_printPreview; }
    void setPrintPreview(bool on) { m_printPreview = on; }
    QAction* action(const QString& objectName) const;

signals:
    void catalogueChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildFileMenu();
    void buildSetupMenu();
    void buildWindowAndHelpMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                     const QKeySequence& shortcut, const QString& hint,
                     std::function<void()> handler);
    QAction* procedureItem(QMenu* menu, const QString& name, const QString& text,
                           const QString& procedure, const QKeySequence& shortcut = {});
    QAction* catalogueItem(QMenu* menu, const QString& name, const QString& text,
                           void (CatalogueWindow::*request)(), const QKeySequence& shortcut = {});
    void sendToCatalogue(void (CatalogueWindow::*request)());
    void updateCommandStates();
    void onSubWindowActivated(QMdiSubWindow* window);
    // Forgets only the window that closed: another catalogue may have registered since.
    void onCatalogueDestroyed(QObject* catalogueWidget);
    // A catalogue window that gains focus (a click into its list) registers again.
    void onFocusChanged(QWidget* old, QWidget* now);
    // After the screen changed: the frame inside its screen, its windows inside it.
    void keepWindowsInside();
    void applyWallpaper();
    void printSetup();

    QMdiArea* m_mdi;
    QPointer<QWidget> m_catalogue;
    QList<QAction*> m_catalogueCommands;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printPreview;
    bool m_restored = false;
};

} // namespace coreui
