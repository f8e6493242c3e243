/*
 * Draws the program's icons with QPainter instead of loading image files. appIconImage fills a
 * square image with transparency and scales the painter so each draw function can work on a fixed
 * 32-unit grid. It then sets a thin dark outline pen and dispatches on the icon. appIcon wraps the
 * 32-pixel image in a QIcon. A draw function that changes the pen or brush leaves it changed for
 * the rest of that icon only, since each image gets a fresh painter.
 */
#include "forms/ui/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace coreui {
namespace {

// The icons are drawn on a 32-pixel square and scaled to the size asked for.
constexpr int kDrawnSize = 32;

void drawBook(QPainter& p) {
    p.setBrush(QColor(30, 90, 160));
    // A dark blue cover, then a cream page inset inside it.
    p.drawRoundedRect(6, 4, 20, 24, 2, 2);
    p.setBrush(QColor(245, 240, 225));
    p.drawRect(9, 6, 15, 19);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    // Rule lines at y 10, 14, 18 and 22.
    for (int y = 10; y <= 22; y += 4)
        p.drawLine(11, y, 22, y);
}

// A page with its top-right corner cut off, plus a coloured disc in the lower right that tells
// sheet icons apart: yellow for NewFile, green for Estimate.
void drawSheet(QPainter& p, const QColor& mark) {
    QPainterPath sheet;
    sheet.moveTo(7, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(7, 29);
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(mark);
    p.drawEllipse(QPoint(22, 24), 6, 6);
}

// Two chain links: the active linked program.
void drawLink(QPainter& p) {
    // With no brush only the thick green outlines show; the two rings overlap between x 13 and 19.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 120, 60), 4));
    p.drawRoundedRect(3, 10, 16, 12, 6, 6);
    p.drawRoundedRect(13, 10, 16, 12, 6, 6);
}

void drawFolder(QPainter& p) {
    p.setBrush(QColor(230, 180, 60));
    p.drawRect(3, 9, 26, 18);
    // The small tab above the folder's left end, drawn after the body so it sits on top.
    p.drawRect(3, 6, 10, 4);
}

void drawEstimate(QPainter& p) {
    drawSheet(p, QColor(60, 160, 80));
    p.setPen(QPen(Qt::black, 2));
    // The dollar sign is centred in a 14-unit square above the disc and takes the black pen's
    // colour.
    p.drawText(QRect(8, 8, 14, 14), Qt::AlignCenter, "$");
}

void drawPackage(QPainter& p) {
    p.setBrush(QColor(190, 140, 80));
    p.drawRect(5, 10, 22, 18);
    p.setBrush(QColor(210, 165, 100));
    // The lighter lid is drawn over the box's top edge; the strap line then runs from the lid's
    // top to the box's bottom.
    p.drawRect(5, 6, 22, 5);
    p.setPen(QPen(QColor(120, 80, 40), 2));
    p.drawLine(16, 6, 16, 28);
}

void drawProcess(QPainter& p) {
    p.setBrush(QColor(70, 130, 200));
    p.drawEllipse(4, 8, 14, 14);
    QPainterPath arrow;
    // The arrow starts inside the disc's right edge (the disc spans x 4 to 18) and points right to
    // x 31.
    arrow.moveTo(16, 11);
    arrow.lineTo(24, 11);
    arrow.lineTo(24, 6);
    arrow.lineTo(31, 15);
    arrow.lineTo(24, 24);
    arrow.lineTo(24, 19);
    arrow.lineTo(16, 19);
    arrow.closeSubpath();
    p.setBrush(QColor(60, 170, 90));
    p.drawPath(arrow);
}

void drawExit(QPainter& p) {
    p.setBrush(QColor(200, 60, 50));
    p.drawRoundedRect(4, 4, 24, 24, 4, 4);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(11, 11, 21, 21);
    p.drawLine(21, 11, 11, 21);
}

void drawTag(QPainter& p) {
    p.setPen(QPen(QColor(20, 140, 60), 4));
    // Two strokes of the thick green pen form a check mark.
    p.drawLine(6, 17, 13, 25);
    p.drawLine(13, 25, 26, 7);
}

void drawNotes(QPainter& p) {
    p.setBrush(QColor(255, 245, 170));
    p.drawRect(6, 4, 20, 24);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // Lines at y 10, 16 and 22.
    for (int y = 10; y <= 22; y += 6)
        p.drawLine(9, y, 23, y);
}

void drawHazard(QPainter& p) {
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(8, 8, 16, 16);
}

// A yellow warning triangle: a record that still wants attention.
void drawAttention(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(16, 3);
    triangle.lineTo(30, 28);
    triangle.lineTo(2, 28);
    triangle.closeSubpath();
    p.setBrush(QColor(250, 200, 30));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(16, 11, 16, 20);
    // The point takes the 3-unit pen, giving the dot below the bar.
    p.drawPoint(16, 24);
}

void drawGreenDot(QPainter& p) {
    p.setBrush(QColor(30, 170, 60));
    p.drawEllipse(8, 8, 16, 16);
}

} // namespace

QIcon appIcon(AppIcon which) {
    return QIcon(QPixmap::fromImage(appIconImage(which, kDrawnSize)));
}

QImage appIconImage(AppIcon which, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Size 16 gives a scale of 0.5, so the 32-unit drawings fill 16 pixels; size 64 doubles them.
    p.scale(static_cast<double>(size) / kDrawnSize, static_cast<double>(size) / kDrawnSize);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    switch (which) {
    case AppIcon::Book:
        drawBook(p);
        break;
    case AppIcon::NewFile:
        drawSheet(p, QColor(240, 200, 40));
        break;
    case AppIcon::OpenFile:
        drawFolder(p);
        break;
    case AppIcon::Estimate:
        drawEstimate(p);
        break;
    case AppIcon::Package:
        drawPackage(p);
        break;
    case AppIcon::Process:
        drawProcess(p);
        break;
    case AppIcon::Exit:
        drawExit(p);
        break;
    case AppIcon::Tag:
        drawTag(p);
        break;
    case AppIcon::Notes:
        drawNotes(p);
        break;
    case AppIcon::Hazard:
        drawHazard(p);
        break;
    case AppIcon::Link:
        drawLink(p);
        break;
    case AppIcon::Attention:
        drawAttention(p);
        break;
    case AppIcon::GreenDot:
        drawGreenDot(p);
        break;
    }
    // The painter is ended before the image is returned, so all painting is finished in it.
    p.end();
    return image;
}

} // namespace coreui
