#pragma once

class QMenu;
class QMenuBar;

namespace coreui {

// "&Edit" with "Cu&t", "&Copy" and "&Paste" (Ctrl+X, Ctrl+C, Ctrl+V) acting on the
// field that has the focus; the actions are named "cut", "copy" and "paste".
QMenu* addEditMenu(QMenuBar* bar);

} // namespace coreui
