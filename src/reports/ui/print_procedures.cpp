/*
 * Provides the three print procedures that the registry runs by name, each turning its string
 * argument into a report run. Each builds a high-resolution QPrinter and lets the user set options
 * and pick a printer. Only when the user accepts does it hand a report lambda to runReport, which
 * chooses between preview, printer and PDF file. The order goes straight to the system print
 * dialog. The estimate and price-list windows share printerRow and okCancel, and keep their window
 * geometry under their object names.
 */
#include "reports/ui/print_procedures.h"

#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "reports/price_list_report.h"
#include "reports/ui/print_run.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reportsui {
namespace {

bool choosePrinter(QPrinter& printer, const QString& title, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void printOrder(QWidget* parent, const QString& argument) {
    // toLongLong yields 0 for text that is not a number.
    const std::int64_t docno = argument.toLongLong();
    QPrinter printer(QPrinter::HighResolution);
    // The number is checked before any dialog opens, so a bad argument shows nothing. A cancelled
    // print dialog also ends the procedure here.
    if (docno <= 0 || !choosePrinter(printer, "Select Print Options", parent)) return;
    runReport(
        printer, previewWanted(), "Lines printed",
        [docno](QPagedPaintDevice& device, const reports::ReportProgress& progress) {
            return reports::printOrder(docno, device, progress);
        },
        parent);
}

// The printer's name beside a button that changes it. Without a printer on this
// station the report goes to a PDF file `fileName` in the home folder.
QHBoxLayout* printerRow(QPrinter& printer, const QString& button, const QString& title,
                        const QString& fileName, QDialog& dialog) {
    // With no printer named, output switches to PDF, so both the label and the later run write a
    // file instead.
    if (printer.printerName().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::home().filePath(fileName));
    }
    auto* row = new QHBoxLayout;
    // The label shows the file path in PDF mode and the printer name otherwise, and it is
    // refreshed the same way after a change.
    auto* name = new QLabel(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                          : printer.printerName());
    name->setObjectName("printerName");
    auto* change = coreui::dialogButton(button, "printer");
    // The lambda holds references to the caller's printer and dialog. It can only fire while the
    // dialog is open, which is inside the caller's exec, while both still exist.
    QObject::connect(change, &QPushButton::clicked, &dialog, [&printer, name, title, &dialog] {
        if (choosePrinter(printer, title, &dialog))
            name->setText(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                        : printer.printerName());
    });
    row->addWidget(new QLabel("Printer"));
    row->addWidget(name, 1);
    row->addWidget(change);
    return row;
}

QDialogButtonBox* okCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK is relabelled only to give it its & accelerator.
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

void printEstimate(QWidget* parent, const QString& argument) {
    const std::int64_t docno = argument.toLongLong();
    if (docno <= 0) return;
    QPrinter printer(QPrinter::HighResolution);
    QDialog dialog(parent);
    dialog.setObjectName("EstimatePrintOptions");
    dialog.setWindowTitle("Print Estimate");
    reports::EstimatePrintOptions options = reports::estimateOptionsFromControl();
    auto* layout = new QVBoxLayout(&dialog);
    // Each caption is paired with the options field it edits, so one loop creates the boxes and
    // one loop writes them back.
    const std::pair<const char*, bool*> boxes[] = {
        {"Don't Print Detailed Header", &options.noHeader},
        {"Dont Print Part Codes", &options.noCodes},
        {"Don't Print Line Amounts", &options.noAmounts},
        {"Don't Show GST on Line Items", &options.noGst}};
    std::vector<std::pair<QCheckBox*, bool*>> checks;
    for (const auto& [caption, flag] : boxes) {
        auto* box = new QCheckBox(caption);
        box->setChecked(*flag);
        layout->addWidget(box);
        checks.emplace_back(box, flag);
    }
    layout->addLayout(printerRow(printer, "&Printer >", "Select Print Options",
                                 QString("Estimate%1.pdf").arg(docno), dialog));
    auto* preview = new QCheckBox("Preview Report");
    preview->setObjectName("preview");
    preview->setChecked(previewWanted());
    layout->addWidget(preview);
    auto* copies = new QSpinBox;
    copies->setRange(1, 99);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel("Copies"));
    copiesRow->addWidget(copies);
    copiesRow->addStretch();
    layout->addLayout(copiesRow);
    layout->addWidget(okCancel(dialog));
    // The geometry is stored after exec whether the window was accepted or cancelled.
    coreui::WindowGeometry::restore(&dialog, dialog.objectName());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    coreui::WindowGeometry::store(&dialog, dialog.objectName());
    if (!accepted) return;
    // Ticks are copied into options only after OK, before the lambda below captures options by
    // value.
    for (const auto& [box, flag] : checks)
        *flag = box->isChecked();
    // The copy count comes from the spin box, whose range above keeps it between 1 and 99.
    printer.setCopyCount(copies->value());
    runReport(
        printer, preview->isChecked(), "Lines printed",
        [docno, options](QPagedPaintDevice& device, const reports::ReportProgress& progress) {
            return reports::printEstimate(docno, options, device, progress);
        },
        parent);
}

void printPriceList(QWidget* parent, const QString& priceFile) {
    if (priceFile.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    QDialog dialog(parent);
    dialog.setObjectName("PrintPriceList");
    dialog.setWindowTitle("Print Options");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(printerRow(printer, "...", "Select a Printer",
                                 QFileInfo(priceFile).completeBaseName() + ".pdf", dialog));
    auto* group = new QGroupBox("Print Price Options");
    auto* groupLayout = new QVBoxLayout(group);
    reports::PriceListColumns columns = reports::priceListColumnsFromSettings();
    // There is one caption per column flag, in the same order, so columns.size() must not exceed
    // these five.
    const char* captions[] = {"Print Sell 1", "Print Sell 2", "Print Sell 3", "Print List",
                              "Print Cost"};
    std::vector<QCheckBox*> boxes;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto* box = new QCheckBox(captions[i]);
        box->setObjectName(QString("column%1").arg(i));
        box->setChecked(columns[i]);
        groupLayout->addWidget(box);
        boxes.push_back(box);
    }
    layout->addWidget(group);
    layout->addWidget(okCancel(dialog));
    coreui::WindowGeometry::restore(&dialog, dialog.objectName());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    coreui::WindowGeometry::store(&dialog, dialog.objectName());
    if (!accepted) return;
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = boxes[i]->isChecked();
    // The choices are saved as the new defaults before the report runs, whatever its outcome.
    reports::savePriceListColumns(columns);
    // The path is converted once, so the lambda carries its own std::string copy.
    const std::string path = priceFile.toStdString();
    runReport(
        printer, previewWanted(), "Processing Price List",
        [path, columns](QPagedPaintDevice& device, const reports::ReportProgress& progress) {
            return reports::printPriceList(path, columns, device, progress);
        },
        parent);
}

} // namespace

// Each name maps to a handler that takes the caller's parent widget and the procedure's argument
// string.
void registerPrintProcedures() {
    auto& registry = coreui::ProcedureRegistry::instance();
    registry.add("PrintOrder", printOrder);
    registry.add("PrintEstimate", printEstimate);
    registry.add("PrintPriceList", printPriceList);
}

} // namespace reportsui
