#pragma once

#include "import/fixed_width/flat_reader.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;

namespace import {
class ImportMap;
}

namespace importui {

// `FlatAnalysis` ("Field Positions and Lengths"): the fields of a flat file
// against any of its records, edited by hand, saved and retrieved as layouts.
class FlatAnalysis : public QDialog {
    Q_OBJECT
public:
    FlatAnalysis(const QString& sourceFile, import::EndOfRecord end, import::ImportMap& map,
                 QWidget* parent = nullptr);
    ~FlatAnalysis() override;

    QTableWidget* fieldList() const { return m_list; }
    int recordNumber() const { return m_record + 1; }
    void showRecord(int index);
    void retrieveLayout(int id);

private:
    void editField(bool insert);
    void deleteField();
    void saveLayout();
    void refresh();
    bool readUpTo(int index);

    QString m_sourceFile;
    import::ImportMap& m_map;
    std::unique_ptr<import::FlatReader> m_reader;
    import::EndOfRecord m_end;
    std::vector<std::string> m_lines; // records read so far
    int m_record = 0;
    QLabel* m_recordLabel;
    QLabel* m_line;
    QTableWidget* m_list;
};

} // namespace importui
