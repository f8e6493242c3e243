/*
 * Provides dialogs to browse and edit discount or tax codes, using one template for both record
 * types, with CodeRateTexts supplying the parts that differ. CodeRateBrowse opens its own
 * PriceFile on the path, lists the chosen table in code order and keeps each row's stored position
 * in m_positions, in the same order as the rows. act rereads the chosen record by that position,
 * then runs CodeRateForm or a delete through RecordForm. It then reloads the list with the
 * resulting code highlighted. CodeRateForm edits the code and two rates as three-decimal pictures
 * and stays open while a save is not accepted.
 */
#pragma once

#include "core/price_file.h"
#include "core/record_form.h"
#include "core/ui/picture_text.h"
#include "core/ui/window_geometry.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

namespace coreui {

// What differs between the discount and the tax browse: their texts and table.
template <class T> struct CodeRateTexts {
    QString procedure;    // window-state section
    QString browseTitle;  // "Setup Discounts"
    QString formTitle;    // "Update Discount Records"
    QStringList headings; // list columns after "Code"
    QStringList labels;   // form labels of RATE and OTHERRATE
    int listColumns;      // rate columns shown in the list (1 or 2)
    // Picks the table out of a price file; the browse constructor calls it once and keeps the
    // reference.
    core::OpenedTable<T>& (*table)(core::PriceFile&);
};

// The form of one discount or tax code: code and two rates.
template <class T> class CodeRateForm : public QDialog {
public:
    // The fields start from whatever record the RecordForm holds for this request.
    CodeRateForm(core::TableContext& context, core::OpenedTable<T>& table,
                 core::FormRequest request, const CodeRateTexts<T>& texts, QWidget* parent)
        : QDialog(parent), m_form(context, table, request) {
        setWindowTitle(texts.formTitle + (request == core::FormRequest::Insert
                                              ? " - Record will be Added"
                                              : " - Record will be Changed"));
        auto* layout = new QFormLayout(this);
        m_code = new QLineEdit(QString::fromStdString(m_form.record().CODE));
        m_code->setObjectName("code");
        // Codes are limited to five characters at entry.
        m_code->setMaxLength(5);
        m_rate = new QLineEdit(rateText(m_form.record().RATE));
        m_rate->setObjectName("rate");
        m_other = new QLineEdit(rateText(m_form.record().OTHERRATE));
        m_other->setObjectName("otherRate");
        layout->addRow("Code", m_code);
        layout->addRow(texts.labels.value(0), m_rate);
        layout->addRow(texts.labels.value(1), m_other);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
        QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addRow(buttons);
    }

private:
    static QString rateText(double value) { return pictureText(value, "@n7.3"); }
    // If either rate text fails to parse as an @n7.3 picture, the click does nothing and the
    // dialog stays open. The code is trimmed of surrounding whitespace before the save.
    void ok() {
        const auto rate = runtime::parsePicture(m_rate->text().toStdString(), "@n7.3");
        const auto other = runtime::parsePicture(m_other->text().toStdString(), "@n7.3");
        if (!rate || !other) return;
        m_form.record().CODE = m_code->text().trimmed().toStdString();
        m_form.record().RATE = *rate;
        m_form.record().OTHERRATE = *other;
        const auto response = m_form.save();
        if (!response) {
            // Refused or replaced by the stored record: show what the form now holds.
            m_code->setText(QString::fromStdString(m_form.record().CODE));
            m_rate->setText(rateText(m_form.record().RATE));
            m_other->setText(rateText(m_form.record().OTHERRATE));
            m_code->setFocus();
            return;
        }
        // Only a Completed save accepts the dialog; any other response closes it as rejected.
        done(*response == core::FormResponse::Completed ? Accepted : Rejected);
    }

    core::RecordForm<T> m_form;
    QLineEdit* m_code;
    QLineEdit* m_rate;
    QLineEdit* m_other;
};

// The browse of a price file's discount or tax codes, in code order.
template <class T> class CodeRateBrowse : public QDialog {
public:
    // m_texts, m_context, m_file and m_table are initialised in declaration order. m_file needs
    // m_context and m_table needs m_file, so that order must be kept.
    CodeRateBrowse(const QString& path, const CodeRateTexts<T>& texts, QWidget* parent)
        : QDialog(parent), m_texts(texts), m_file(m_context, path.toStdString()),
          m_table(texts.table(m_file)) {
        setObjectName(texts.procedure);
        setWindowTitle(texts.browseTitle);
        auto* layout = new QVBoxLayout(this);
        // One Code column plus listColumns rate columns; mid drops any headings beyond the shown
        // columns.
        m_list = new QTableWidget(0, 1 + texts.listColumns);
        m_list->setObjectName("list");
        m_list->setHorizontalHeaderLabels(QStringList{"Code"} +
                                          texts.headings.mid(0, texts.listColumns));
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->verticalHeader()->hide();
        // The filter catches Insert and Delete keys on the list.
        m_list->installEventFilter(this);
        layout->addWidget(m_list);
        auto* buttons = new QHBoxLayout;
        const std::pair<const char*, core::FormRequest> actions[] = {
            {"&Insert", core::FormRequest::Insert},
            {"&Change", core::FormRequest::Change},
            {"&Delete", core::FormRequest::Delete}};
        for (const auto& [text, request] : actions) {
            auto* button = new QPushButton(text);
            button->setObjectName(QString(text).remove('&').toLower());
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, this,
                             [this, request = request] { act(request); });
            buttons->addWidget(button);
        }
        auto* close = new QPushButton("Close");
        QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        QObject::connect(m_list, &QTableWidget::cellDoubleClicked, this,
                         [this] { act(core::FormRequest::Change); });
        resize(420, 360);
        WindowGeometry::restore(this, texts.procedure);
        // An empty highlight selects the first row.
        reload({});
    }
    // Saves the geometry under the same section it was restored from.
    ~CodeRateBrowse() override { WindowGeometry::store(this, m_texts.procedure); }

    // Opens the form for `request` on the highlighted code, then re-reads the list
    // and highlights the code the form left.
    void act(core::FormRequest request) {
        const int row = m_list->currentRow();
        if (request != core::FormRequest::Insert) {
            // Change and Delete need a row that has a stored position. If that record can no
            // longer be read, the list is just reloaded.
            if (row < 0 || row >= static_cast<int>(m_positions.size())) return;
            if (!m_table.reget(m_positions[static_cast<std::size_t>(row)])) return reload({});
        }
        // keep starts as the code before editing and becomes the saved code when the form is
        // accepted. A code that is no longer listed, such as one just deleted, leaves the first
        // row highlighted.
        std::string keep =
            request == core::FormRequest::Insert ? std::string() : m_table.record.CODE;
        if (request == core::FormRequest::Delete) {
            // Delete runs straight through RecordForm, without showing the form.
            core::RecordForm<T>(m_context, m_table, request).remove();
        } else {
            CodeRateForm<T> form(m_context, m_table, request, m_texts, this);
            if (form.exec() == QDialog::Accepted) keep = m_table.record.CODE;
        }
        reload(keep);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The comma operator runs act and then returns true, so the key does not reach the
            // list.
            if (key == Qt::Key_Insert) return act(core::FormRequest::Insert), true;
            if (key == Qt::Key_Delete) return act(core::FormRequest::Delete), true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // Rebuilds the rows and m_positions from scratch by reading the K_CODE key to the end, so
    // index n of each matches row n. selected stays 0 when no code equals highlight.
    void reload(const std::string& highlight) {
        m_positions.clear();
        m_list->setRowCount(0);
        m_table.setKey(m_table.key("K_CODE"));
        int selected = 0;
        while (m_table.next()) {
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            m_list->setItem(row, 0,
                            new QTableWidgetItem(QString::fromStdString(m_table.record.CODE)));
            // Holds the two values the rate columns can show; column c+1 displays rates[c].
            const double rates[] = {m_table.record.RATE, m_table.record.OTHERRATE};
            for (int c = 0; c < m_texts.listColumns; ++c) {
                auto* item = new QTableWidgetItem(pictureText(rates[c], "@n10.3"));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_list->setItem(row, c + 1, item);
            }
            m_positions.push_back(m_table.position());
            if (m_table.record.CODE == highlight) selected = row;
        }
        if (m_list->rowCount() > 0) m_list->selectRow(selected);
    }

    CodeRateTexts<T> m_texts;
    core::TableContext m_context;
    core::PriceFile m_file;
    core::OpenedTable<T>& m_table;
    QTableWidget* m_list;
    std::vector<store::Position> m_positions;
};

// Registers "BrowseDIS_File" and "BrowseTAX_File".
void registerCodeRateProcedures();

} // namespace coreui
