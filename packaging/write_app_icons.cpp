// Writes the program's icon, drawn by its own code, as PNG files of the icon theme
// layout: write-app-icons FOLDER NAME SIZE... makes FOLDER/SIZExSIZE/apps/NAME.png.
#include "forms/ui/app_icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: write-app-icons FOLDER NAME SIZE...\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "write-app-icons: size %s is out of range 8-1024\n", argv[i]);
            return 1;
        }
        const QString dir = QString("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = dir + "/" + name + ".png";
        if (!QDir().mkpath(dir) ||
            !coreui::appIconImage(coreui::AppIcon::Book, size).save(file, "PNG")) {
            std::fprintf(stderr, "write-app-icons: cannot write %s\n", qPrintable(file));
            return 2;
        }
    }
    return 0;
}
