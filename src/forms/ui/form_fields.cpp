/*
 * Builds and checks the small widgets the forms share: one-line entries sized to their character
 * count, check boxes and buttons named for lookup, and a read-only list set to one-row selection.
 * takeNumber and requireEntry validate an entry and, on failure, give focus back to it so the user
 * can correct it at once.
 */
#include "forms/ui/form_fields.h"

#include "forms/form_messages.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace coreui {
namespace {

// Longer entries scroll inside a line this wide.
constexpr int kWidestShownEntry = 100;
// The entry's frame and text margins on both sides.
constexpr int kEntryMargins = 12;

} // namespace

int entryWidth(const QWidget* entry, int characters) {
    // Width is the advance of '0' times the count, capped, plus margins: 30 characters in a font
    // whose '0' is 7 pixels wide give 7 * 30 + 12 = 222 pixels, and 250 characters are measured as
    // 100.
    const int shown = std::min(characters, kWidestShownEntry);
    return QFontMetrics(entry->font()).horizontalAdvance(QLatin1Char('0')) * shown + kEntryMargins;
}

QLineEdit* textEntry(const QString& name, int width) {
    auto* entry = new QLineEdit;
    entry->setObjectName(name);
    // A zero or negative width leaves the entry unlimited and at its default size.
    if (width > 0) {
        entry->setMaxLength(width);
        entry->setMinimumWidth(entryWidth(entry, width));
    }
    return entry;
}

bool takeNumber(QLineEdit* entry, const core::NumberField& field, double& value) {
    const auto number = core::readNumber(field, entry->text().toStdString());
    if (!number) {
        entry->setFocus();
        // Selecting the whole rejected text lets the next keystroke replace it.
        entry->selectAll();
        return false;
    }
    value = *number;
    return true;
}

bool requireEntry(QLineEdit* entry, const std::string& request) {
    if (!entry->text().trimmed().isEmpty()) return true;
    core::showRequired(request);
    entry->setFocus();
    return false;
}

QCheckBox* checkBox(const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

QPushButton* dialogButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void setUpRecordList(QTableWidget* list) {
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setWordWrap(false);
}

} // namespace coreui
