#pragma once

#include <QMainWindow>

namespace catlinkui {

// catlink started without files: a frame whose Browse menu maintains the
// manufacturer tables.
class CatlinkFrame : public QMainWindow {
public:
    CatlinkFrame();
};

} // namespace catlinkui
