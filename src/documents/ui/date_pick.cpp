/*
 * Shows a calendar in a modal dialog, starting at the given day, and returns the day chosen. Both
 * directions convert through dd/MM/yyyy text. A start date that does not convert leaves the
 * calendar on its default date. Activating a date accepts the dialog; closing it returns nullopt.
 */
#include "documents/ui/date_pick.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QVBoxLayout>

namespace documentsui {

std::optional<runtime::DayNumber> pickDate(runtime::DayNumber start, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("SelectDate");
    dialog.setWindowTitle("Select a Date");
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName("calendar");
    const auto date =
        QDate::fromString(QString::fromStdString(runtime::formatDate(start)), "dd/MM/yyyy");
    if (date.isValid()) calendar->setSelectedDate(date);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return runtime::parseDate(calendar->selectedDate().toString("dd/MM/yyyy").toStdString());
}

} // namespace documentsui
