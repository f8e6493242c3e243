/*
 * Lets the user set a flat file's field start positions and lengths while viewing any record of
 * it. Records are read forward on demand by readUpTo and cached in m_lines, so stepping back never
 * rereads the file. Every edit writes straight into the caller's ImportMap. refresh then sorts the
 * source fields by start and rebuilds the table, so table row n is m_map.sources[n]. Cancel
 * therefore does not undo edits already made. Layouts are saved and listed under the CAT_FILE
 * table name.
 */
#include "import/ui/flat_analysis_window.h"

#include "forms/ui/window_geometry.h"
#include "import/fixed_width/flat_analysis.h"
#include "import/engine/import_map.h"
#include "import/engine/saved_maps.h"
#include "import/ui/saved_map_browse.h"
#include "import/ui/text_prompt.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace importui {
namespace {

// Table name under which field layouts are saved and from which saved layouts are offered.
constexpr const char* kDestinationTable = "CAT_FILE";

QPushButton* button(const QString& text, const QString& name, const QString& tip) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Without auto-default, none of these buttons becomes the default when focused, so Enter does
    // not trigger them.
    b->setAutoDefault(false);
    return b;
}

// `UpdAnalysis` ("Update the Source File"): one field's start and length.
bool editFieldDialog(import::SourceField& field, bool adding, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("UpdAnalysis");
    dialog.setWindowTitle(QString("Update the Source File - ") +
                          (adding ? "Record Will Be Added" : "Record Will Be Changed"));
    auto* form = new QFormLayout(&dialog);
    auto* contents = new QLineEdit(QString::fromStdString(field.DESC));
    contents->setMaxLength(60);
    contents->setReadOnly(true);
    auto* start = new QSpinBox;
    start->setObjectName("start");
    // Start and length are both limited to the range from 1 to the reader's record limit.
    start->setRange(1, static_cast<int>(import::FlatReader::kRecordLimit));
    start->setValue(field.STARTPOS);
    start->setToolTip("Start of field");
    auto* length = new QSpinBox;
    length->setObjectName("length");
    length->setRange(1, static_cast<int>(import::FlatReader::kRecordLimit));
    length->setValue(field.LENGTH);
    length->setToolTip("Lenghth of field");
    form->addRow("Field Contents", contents);
    form->addRow("Starting Position", start);
    form->addRow("Length", length);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // On Cancel the field is left untouched; only OK copies the two spin values back.
    if (dialog.exec() != QDialog::Accepted) return false;
    field.STARTPOS = start->value();
    field.LENGTH = length->value();
    return true;
}

} // namespace

FlatAnalysis::FlatAnalysis(const QString& sourceFile, import::EndOfRecord end,
                           import::ImportMap& map, QWidget* parent)
    : QDialog(parent), m_sourceFile(sourceFile), m_map(map), m_end(end) {
    setObjectName("FlatAnalysis");
    setWindowTitle("Field Positions and Lengths");
    auto* layout = new QVBoxLayout(this);
    m_recordLabel = new QLabel;
    m_recordLabel->setObjectName("recordNumber");
    m_line = new QLabel;
    m_line->setObjectName("dataRecord");
    m_line->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_recordLabel);
    layout->addWidget(m_line);
    m_list = new QTableWidget(0, 3);
    m_list->setObjectName("fields");
    m_list->setHorizontalHeaderLabels({"Start Position", "Length", "Contents of record"});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* records = new QHBoxLayout;
    auto* previous = button("&Previous", "previousRecord", "Read Previous Record");
    auto* next = button("&Next", "nextRecord", "Read Next Record");
    auto* insert = button("&Insert", "insert", "Insert a Field");
    auto* change = button("&Change", "change", "Change Highlighted field Start and End Positions");
    auto* remove = button("&Delete", "delete", "Delete the Highlighted field");
    for (auto* b : {previous, next, insert, change, remove})
        records->addWidget(b);
    layout->addLayout(records);
    auto* stages = new QHBoxLayout;
    auto* save = button("&Save Layout", "saveLayout", "Save the current settings for future use");
    auto* retrieve = button("&Retrieve a Layout", "retrieveLayout",
                            "Retrieve a saved layout of field start positions/lengths");
    auto* nextStage = button("&Next Stage", "nextStage",
                             "Move on to the next stage (when fields are correctly entered)");
    auto* cancel = button("C&ancel", "cancel", "");
    for (auto* b : {save, retrieve, nextStage, cancel})
        stages->addWidget(b);
    layout->addLayout(stages);
    // Previous and Next may pass an index past either end to showRecord, which clamps it.
    connect(previous, &QPushButton::clicked, this, [this] { showRecord(m_record - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showRecord(m_record + 1); });
    connect(insert, &QPushButton::clicked, this, [this] { editField(true); });
    connect(change, &QPushButton::clicked, this, [this] { editField(false); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { editField(false); });
    connect(remove, &QPushButton::clicked, this, &FlatAnalysis::deleteField);
    connect(save, &QPushButton::clicked, this, &FlatAnalysis::saveLayout);
    connect(retrieve, &QPushButton::clicked, this, [this] {
        // A zero id is skipped, so a layout is retrieved only for a nonzero choice.
        if (const int id = selectFlatLayout(kDestinationTable, this)) retrieveLayout(id);
    });
    connect(nextStage, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 520);
    coreui::WindowGeometry::restore(this, objectName());
    // Reads the first record and fills the field table before the window is shown.
    showRecord(0);
}

FlatAnalysis::~FlatAnalysis() {
    coreui::WindowGeometry::store(this, objectName());
}

bool FlatAnalysis::readUpTo(int index) {
    // The reader is opened on first use and afterwards only moves forward.
    if (!m_reader)
        m_reader = std::make_unique<import::FlatReader>(m_sourceFile.toStdString(), m_end, false);
    std::string line;
    // Reads just enough records to cache `index`. With 2 cached and index 4 it reads up to 3 more,
    // or fewer if the file ends.
    while (static_cast<int>(m_lines.size()) <= index && m_reader->next(line))
        m_lines.push_back(line);
    return index < static_cast<int>(m_lines.size());
}

// Past the last record it beeps and stays on the last one.
void FlatAnalysis::showRecord(int index) {
    if (index < 0) index = 0;
    // When the record is missing, the last cached one is shown, or index 0 of an empty file. The
    // beep is skipped for index 0, so an empty file opens silently.
    if (!readUpTo(index)) {
        if (index > 0) QApplication::beep();
        index = std::max(0, static_cast<int>(m_lines.size()) - 1);
    }
    m_record = index;
    refresh();
}

void FlatAnalysis::refresh() {
    const std::string line = m_record < static_cast<int>(m_lines.size())
                                 ? m_lines[static_cast<std::size_t>(m_record)]
                                 : std::string();
    // Sorting the map itself keeps table rows and source indices aligned for editField and
    // deleteField.
    std::sort(m_map.sources.begin(), m_map.sources.end(),
              [](const auto& a, const auto& b) { return a.STARTPOS < b.STARTPOS; });
    import::describeFields(m_map.sources, line);
    // The record label is 1-based, and the record text is cut to its first 200 characters.
    m_recordLabel->setText(QString("Contents of Record: %1").arg(m_record + 1));
    m_line->setText(QString::fromStdString(line).left(200));
    // The selected row survives the rebuild, clamped to the new size. Row 5 of a list cut to 4
    // rows becomes row 3, and no selection (-1) becomes row 0.
    const int keep = m_list->currentRow();
    m_list->setRowCount(static_cast<int>(m_map.sources.size()));
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const auto& field = m_map.sources[static_cast<std::size_t>(row)];
        m_list->setItem(row, 0, new QTableWidgetItem(QString::number(field.STARTPOS)));
        m_list->setItem(row, 1, new QTableWidgetItem(QString::number(field.LENGTH)));
        m_list->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(field.DESC)));
    }
    if (m_list->rowCount() > 0) m_list->selectRow(std::clamp(keep, 0, m_list->rowCount() - 1));
}

void FlatAnalysis::editField(bool insert) {
    const int row = m_list->currentRow();
    // Change needs a selected row; Insert works without one.
    if (!insert && (row < 0 || row >= static_cast<int>(m_map.sources.size()))) return;
    import::SourceField field;
    if (insert) {
        // A new field gets a SEQ one above the highest in use, so SEQs 1, 2 and 5 give 6. Its
        // defaults are start 1 and length 10.
        int highest = 0;
        for (const auto& f : m_map.sources)
            highest = std::max(highest, f.SEQ);
        field.SEQ = highest + 1;
        field.STARTPOS = 1;
        field.LENGTH = 10;
    } else {
        field = m_map.sources[static_cast<std::size_t>(row)];
    }
    if (!editFieldDialog(field, insert, this)) return;
    // An inserted field is appended, and refresh then sorts it into place by start.
    if (insert)
        m_map.sources.push_back(field);
    else
        m_map.sources[static_cast<std::size_t>(row)] = field;
    refresh();
}

void FlatAnalysis::deleteField() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_map.sources.size())) return;
    // The field's SEQ is taken before erasing so that every destination linked to it can be
    // unlinked.
    const int number = m_map.sources[static_cast<std::size_t>(row)].SEQ;
    m_map.sources.erase(m_map.sources.begin() + row);
    for (auto& destination : m_map.destinations)
        if (destination.DESTFSEQ == number) m_map.unlink(destination.SEQ);
    refresh();
}

void FlatAnalysis::saveLayout() {
    const auto description = askText({"LayoutDescription",
                                      "Please Enter Flat ASCII Layout Description",
                                      {},
                                      "Structure Description:",
                                      50},
                                     {}, this);
    // Cancelling the prompt or giving a blank description saves nothing.
    if (!description || description->trimmed().isEmpty()) return;
    store::Status status;
    // The header holds the table name, the source path in upper case, an empty third value and the
    // description.
    const import::SavedMapHeader header{kDestinationTable, m_sourceFile.toUpper().toStdString(), "",
                                        description->toStdString()};
    // A failure is reported only when the save returns 0 and the status tests false.
    if (import::saveFlatLayout(m_map.sources, header, numberingRetry("FlatLayT", "layout"),
                               status) == 0 &&
        !status)
        reportSaveFailure("FlatLayT", status);
}

// The chosen layout replaces every field; record 1 is shown.
void FlatAnalysis::retrieveLayout(int id) {
    std::vector<import::SourceField> fields;
    // If loading fails, the current fields stay as they are.
    if (!import::loadFlatLayout(id, fields)) return;
    m_map.sources = std::move(fields);
    showRecord(0);
}

} // namespace importui
