#include "forms/ui/form_fields.h"

#include "forms/form_messages.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace coreui {

QLineEdit* textEntry(const QString& name, int width) {
    auto* entry = new QLineEdit;
    entry->setObjectName(name);
    if (width > 0) entry->setMaxLength(width);
    return entry;
}

bool takeNumber(QLineEdit* entry, const core::NumberField& field, double& value) {
    const auto number = core::readNumber(field, entry->text().toStdString());
    if (!number) {
        entry->setFocus();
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
