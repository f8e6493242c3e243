/*
 * Shows a file's lines, read through a FlatReader, in a list view. Lines load in slices from the
 * event loop, so the window appears at once and stays responsive. The constructor schedules the
 * first slice. Each slice reads up to 20000 lines, cuts each to 255 characters and moves them into
 * LineModel, and it schedules another slice only when it filled up. Find, F3 and Print work on
 * whatever lines are loaded so far. The last search's text and options are kept so that F3 can
 * repeat it.
 */
#include "import/ui/file_viewer.h"

#include "forms/ui/window_geometry.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace importui {

// Lines are cut to this many characters before they are stored, so search and print also see only
// the first 255.
constexpr int kShownWidth = 255;
// Lines read per event-loop turn; a slice that reaches this count is taken to mean more may
// follow.
constexpr int kLinesPerSlice = 20000;

// The file's lines, as loaded so far.
class LineModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& = {}) const override {
        return static_cast<int>(m_lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return line(index.row());
    }
    QString line(int row) const {
        return QString::fromStdString(m_lines[static_cast<std::size_t>(row)]);
    }
    // Moves the strings out of `lines` and clears it. An empty batch returns early because an
    // insert range needs last >= first. With 3 rows held and 2 appended, rows 3 to 4 are
    // announced.
    void append(std::vector<std::string>& lines) {
        if (lines.empty()) return;
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(lines.size()) - 1);
        for (auto& line : lines)
            m_lines.push_back(std::move(line));
        endInsertRows();
        lines.clear();
    }

private:
    std::vector<std::string> m_lines;
};

FileViewer::FileViewer(const QString& path, import::EndOfRecord end, QWidget* parent)
    : QDialog(parent),
      m_reader(std::make_unique<import::FlatReader>(path.toStdString(), end, false)),
      m_model(new LineModel) {
    setObjectName("ViewAsciiFile");
    setWindowTitle("Viewing File to Import");
    // The model is created without a parent and adopted here, so the dialog deletes it.
    m_model->setParent(this);
    auto* layout = new QVBoxLayout(this);
    m_view = new QListView;
    m_view->setObjectName("lines");
    m_view->setModel(m_model);
    m_view->setUniformItemSizes(true);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_progress = new QProgressBar;
    m_progress->setRange(0, 100);
    layout->addWidget(m_view);
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    auto* findButton = new QPushButton("&Find...");
    auto* printButton = new QPushButton("&Print");
    auto* close = new QPushButton("&Close");
    connect(findButton, &QPushButton::clicked, this, &FileViewer::askFind);
    connect(printButton, &QPushButton::clicked, this, &FileViewer::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    for (auto* button : {findButton, printButton, close})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    auto* again = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(again, &QShortcut::activated, this,
            [this] { find(m_lastFind, m_lastWhole, m_lastCase, m_lastDown); });
    resize(820, 520);
    coreui::WindowGeometry::restore(this, objectName());
    // A zero timer runs the first slice after the constructor returns, once the event loop is
    // running.
    QTimer::singleShot(0, this, &FileViewer::loadSlice);
}

FileViewer::~FileViewer() {
    coreui::WindowGeometry::store(this, objectName());
}

int FileViewer::lineCount() const {
    return m_model->rowCount();
}
int FileViewer::currentLine() const {
    return m_view->currentIndex().row();
}

void FileViewer::loadSlice() {
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < kLinesPerSlice && m_reader->next(line)) {
        if (line.size() > kShownWidth) line.resize(kShownWidth);
        lines.push_back(line);
    }
    // A file of exactly 20000 lines fills the first slice, so one more slice runs, reads nothing
    // and then marks the load done.
    const bool more = static_cast<int>(lines.size()) == kLinesPerSlice;
    m_model->append(lines);
    m_progress->setValue(static_cast<int>(m_reader->fraction() * 100));
    // Returning here keeps the progress bar shown and m_loaded false until a short slice arrives.
    if (more) return QTimer::singleShot(0, this, &FileViewer::loadSlice);
    m_loaded = true;
    m_progress->hide();
}

bool FileViewer::find(const QString& text, bool wholeWord, bool matchCase, bool down) {
    // An empty text, as from F3 before any search, returns false without storing options or
    // beeping.
    if (text.isEmpty()) return false;
    m_lastFind = text;
    m_lastWhole = wholeWord;
    m_lastCase = matchCase;
    m_lastDown = down;
    // The text is escaped so it matches literally; whole-word mode wraps it in \b word boundaries.
    const QRegularExpression pattern((wholeWord ? "\\b" : "") + QRegularExpression::escape(text) +
                                         (wholeWord ? "\\b" : ""),
                                     matchCase ? QRegularExpression::NoPatternOption
                                               : QRegularExpression::CaseInsensitiveOption);
    const int step = down ? 1 : -1;
    // The search starts one line past the current one and covers only lines loaded so far. With no
    // current line, currentLine() is -1, so going down starts at row 0 and going up finds nothing.
    for (int row = currentLine() + step; row >= 0 && row < lineCount(); row += step)
        if (pattern.match(m_model->line(row)).hasMatch()) {
            m_view->setCurrentIndex(m_model->index(row));
            m_view->scrollTo(m_model->index(row));
            return true;
        }
    QApplication::beep();
    return false;
}

void FileViewer::askFind() {
    QDialog dialog(this);
    dialog.setWindowTitle("Searching Text...");
    auto* form = new QFormLayout(&dialog);
    auto* what = new QLineEdit(m_lastFind);
    // The search text is capped at 20 characters and starts as the last search.
    what->setMaxLength(20);
    auto* whole = new QCheckBox("Match &Whole Word Only");
    auto* matchCase = new QCheckBox("Match &Case");
    auto* direction = new QGroupBox("Direction");
    auto* directions = new QHBoxLayout(direction);
    auto* up = new QRadioButton("Up");
    auto* down = new QRadioButton("Down");
    down->setChecked(true);
    directions->addWidget(up);
    directions->addWidget(down);
    form->addRow("Find What:", what);
    form->addRow(whole);
    form->addRow(matchCase);
    form->addRow(direction);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("Find", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted)
        find(what->text(), whole->isChecked(), matchCase->isChecked(), down->isChecked());
}

void FileViewer::print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    painter.setFont(m_view->font());
    const int height = painter.fontMetrics().height();
    // Lines per page come from the viewport height and the font height, with at least 1. A
    // 1000-pixel viewport with 20-pixel lines gives 50, so row 50 starts page 2.
    const int perPage = std::max(1, painter.viewport().height() / height);
    for (int row = 0; row < lineCount(); ++row) {
        if (row > 0 && row % perPage == 0) printer.newPage();
        // drawText takes a baseline, so the first line on each page sits one line height down.
        painter.drawText(0, (row % perPage + 1) * height, m_model->line(row));
    }
}

} // namespace importui
