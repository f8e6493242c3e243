/*
 * Collects what a flat-file import needs: the source file, its end-of-record marker, how many
 * records to analyse, how fuzzy a match may be, and the price file to import into. Choosing or
 * finishing the source path samples the file and selects the marker it detects. accept checks the
 * entry, checks that the file reads as a text list with an acceptable marker, and checks the
 * target. Only then does it store the price file, so choice() has an empty price file until the
 * window is accepted.
 */
#include "import/ui/get_ascii_file.h"

#include "forms/ui/file_dialogs.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/window_geometry.h"
#include "import/engine/source_sample.h"
#include "import/ui/dialog_rows.h"
#include "import/ui/file_viewer.h"
#include "import/ui/import_target.h"
#include "import/ui/source_problem.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "pricefile/ui/price_file_dialogs.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace importui {
GetAsciiFile::GetAsciiFile(QWidget* parent, const QString& priceFile) : QDialog(parent) {
    setObjectName("GetAsciiFile");
    setWindowTitle("Enter the name of the file to be imported");
    auto* form = new QFormLayout(this);
    m_source = new QLineEdit;
    m_source->setObjectName("sourceFile");
    m_source->setMaxLength(90);
    m_source->setMinimumWidth(360);
    auto* browse = coreui::dialogButton("...", "chooseSource");
    auto* viewButton = coreui::dialogButton("&View", "view");
    viewButton->setToolTip("View the selected file");
    form->addRow("File to import from:", dialogRow({m_source, browse, viewButton}));
    auto* marker = new QGroupBox("End of Record Marker");
    auto* markers = new QVBoxLayout(marker);
    // A doubled ampersand shows a literal & instead of marking a shortcut.
    m_crlf = new QRadioButton("Carriage Return && Line Feed");
    m_crlf->setObjectName("crlf");
    m_crlf->setChecked(true);
    m_cr = new QRadioButton("Carriage Return");
    m_cr->setObjectName("cr");
    m_lf = new QRadioButton("Line Feed");
    m_lf->setObjectName("lf");
    for (auto* button : {m_crlf, m_cr, m_lf})
        markers->addWidget(button);
    form->addRow(marker);
    m_maxRecords = new QSpinBox;
    m_maxRecords->setObjectName("maxAnalyse");
    // Up to 99999 records may be analysed, 50 by default; fuzziness is a percentage, 80 by
    // default.
    m_maxRecords->setRange(1, 99999);
    m_maxRecords->setValue(50);
    form->addRow("Maximum records to analyze (to find file format)", m_maxRecords);
    m_fuzziness = new QSpinBox;
    m_fuzziness->setObjectName("fuzziness");
    m_fuzziness->setRange(0, 100);
    m_fuzziness->setValue(80);
    form->addRow("Degree of \"fuzziness\" allowed:",
                 dialogRow({m_fuzziness, new QLabel("% (100%= perfect match)")}));
    m_target = new QLineEdit;
    m_target->setObjectName("priceFile");
    m_target->setMaxLength(50);
    m_target->setMinimumWidth(300);
    m_target->setText(priceFile);
    auto* chooseTarget = coreui::dialogButton("...", "choosePriceFile");
    auto* create = coreui::dialogButton("&New ", "newPriceFile");
    form->addRow("File to Import Into:", dialogRow({m_target, chooseTarget, create}));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &GetAsciiFile::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    connect(browse, &QPushButton::clicked, this, &GetAsciiFile::chooseSource);
    // Editing the path by hand proposes the marker again, just as browsing does.
    connect(m_source, &QLineEdit::editingFinished, this, &GetAsciiFile::proposeEndOfRecord);
    connect(viewButton, &QPushButton::clicked, this, &GetAsciiFile::view);
    connect(chooseTarget, &QPushButton::clicked, this, &GetAsciiFile::choosePriceFile);
    connect(create, &QPushButton::clicked, this, &GetAsciiFile::newPriceFile);
    coreui::WindowGeometry::restore(this, objectName());
}

GetAsciiFile::~GetAsciiFile() {
    coreui::WindowGeometry::store(this, objectName());
}

void GetAsciiFile::chooseSource() {
    // The chooser starts in the application's working directory.
    const QString file =
        coreui::chooseFileToOpen(this,
                                 {"TextImport", "Choose a File", m_source->text(),
                                  QString::fromStdString(core::appPaths().workingDir)},
                                 "All Files (*)");
    if (!file.isEmpty()) {
        m_source->setText(file);
        proposeEndOfRecord();
    }
}

void GetAsciiFile::proposeEndOfRecord() {
    const import::SourceSample sample =
        import::sampleSource(m_source->text().trimmed().toStdString());
    // When the sample detects no marker, the current choice stays.
    if (!sample.end) return;
    // Indexing by the enum value assumes its values run CrLf, Cr, Lf from 0, in the array's order.
    QRadioButton* buttons[] = {m_crlf, m_cr, m_lf};
    buttons[static_cast<int>(*sample.end)]->setChecked(true);
}

bool GetAsciiFile::sourceIsAList() {
    const std::string path = m_source->text().trimmed().toStdString();
    // A file that is not a text list stops here with false.
    if (!isTextList(path)) return false;
    const import::SourceSample sample = import::sampleSource(path);
    const import::EndOfRecord chosen = choice().analysis.end;
    // The warning compares what the sample found with the chosen marker. With no warning the file
    // is accepted at once; otherwise the user must answer Yes, and No is the default.
    const std::string warning = import::endOfRecordWarning(sample, path, chosen);
    return warning.empty() ||
           runtime::showMessage(
               {"End of Record Marker",
                warning + ".\nRead it with " + import::endOfRecordName(chosen) + " all the same?",
                runtime::Yes | runtime::No, runtime::No, runtime::Icon::Question}) == runtime::Yes;
}

void GetAsciiFile::choosePriceFile() {
    const QString file =
        coreui::choosePriceFile(this, "Choose a File", QString::fromStdString(core::dataPath()));
    if (!file.isEmpty()) m_target->setText(file);
}

void GetAsciiFile::newPriceFile() {
    const QString created = coreui::askNewPriceFile(this);
    if (!created.isEmpty()) m_target->setText(created);
}

void GetAsciiFile::view() {
    // A blank path beeps and returns focus to the field instead of opening the viewer.
    if (m_source->text().trimmed().isEmpty()) {
        QApplication::beep();
        m_source->setFocus();
        return;
    }
    // The viewer reads with the marker currently selected, even before the window is accepted.
    FileViewer viewer(m_source->text(), choice().analysis.end, this);
    viewer.exec();
}

void GetAsciiFile::accept() {
    if (!coreui::requireEntry(m_source, "Please Select A File to Import From")) return;
    // When the list check fails or its warning is declined, focus goes back to the source path.
    if (!sourceIsAList()) {
        m_source->setFocus();
        return;
    }
    const QString target = chosenImportTarget(*m_target);
    // An empty result from chosenImportTarget ends accept and keeps the window open.
    if (target.isEmpty()) return;
    m_priceFile = target;
    QDialog::accept();
}

FlatImportChoice GetAsciiFile::choice() const {
    FlatImportChoice chosen;
    // The path is trimmed, matching what the checks in accept used.
    chosen.sourceFile = m_source->text().trimmed();
    chosen.priceFile = m_priceFile;
    // When neither of the first two markers is selected, Lf is used.
    chosen.analysis.end = m_crlf->isChecked() ? import::EndOfRecord::CrLf
                          : m_cr->isChecked() ? import::EndOfRecord::Cr
                                              : import::EndOfRecord::Lf;
    chosen.analysis.maxRecords = m_maxRecords->value();
    chosen.analysis.fuzziness = m_fuzziness->value();
    return chosen;
}

} // namespace importui
