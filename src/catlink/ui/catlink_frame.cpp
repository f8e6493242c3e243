/*
 * Builds the main window catlink shows when started without files: an MDI area under File, Edit,
 * Browse, Window and Help menus. The Browse and Help entries hold no code of their own; when
 * chosen, each runs a named procedure from the shared ProcedureRegistry. So those procedures must
 * have been registered before these menus are used.
 */
#include "catlink/ui/catlink_frame.h"

#include "forms/ui/edit_menu.h"
#include "forms/ui/procedure_registry.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>

namespace catlinkui {
namespace {

void addHelpMenu(QMainWindow& frame) {
    auto* help = frame.menuBar()->addMenu("&Help");
    // Each Help entry runs the "Help" procedure with the frame as parent and its topic name as the
    // argument; the lambda captures the frame by reference.
    const auto topic = [&frame](const char* name) {
        return [&frame, name] { coreui::ProcedureRegistry::instance().run("Help", &frame, name); };
    };
    help->addAction("&Contents", &frame, topic("partsmart"));
    help->addAction("&Search for Help On...", &frame, topic("contents"));
    help->addAction("&How to Use Help", &frame, topic("help"));
}

} // namespace

CatlinkFrame::CatlinkFrame() {
    setObjectName("catlink");
    setWindowTitle("Catalogue Link");
    auto* area = new QMdiArea;
    setCentralWidget(area);
    auto* file = menuBar()->addMenu("&File");
    file->addAction("P&rint Setup...", this, [this] {
        QPrinter printer;
        QPrintDialog(&printer, this).exec();
    });
    file->addAction("E&xit", this, &QMainWindow::close);
    coreui::addEditMenu(menuBar());
    auto* browse = menuBar()->addMenu("&Browse");
    // Same pattern as the help topics: a Browse entry runs the named registry procedure with this
    // frame as parent. The name is a string literal, so the captured pointer stays valid.
    const auto run = [this](const char* procedure) {
        return [this, procedure] { coreui::ProcedureRegistry::instance().run(procedure, this); };
    };
    browse->addAction("Link Parts Smart Manufacturers", this, run("BrowseOEMNames"));
    browse->addAction("Browse Parts Smart Manufacturers", this, run("BrowsePSM_File"));
    auto* window = menuBar()->addMenu("&Window");
    window->addAction("T&ile", area, &QMdiArea::tileSubWindows);
    window->addAction("&Cascade", area, &QMdiArea::cascadeSubWindows);
    window->addAction("&Arrange Icons", area, &QMdiArea::tileSubWindows);
    addHelpMenu(*this);
    resize(800, 500);
}

} // namespace catlinkui
