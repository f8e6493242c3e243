#pragma once

#include "import/delimited/csv_reader.h"
#include "import/ui/source_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

namespace import {
class Workbook;
}

namespace importui {

// Step 1 of the delimited-file wizard: the file, "&View File", quoting, the first
// record's column names, the separator, and "&Detect", which fills them from the file.
class CsvSourcePage : public SourcePage {
public:
    explicit CsvSourcePage(QWidget* parent = nullptr);
    QWidget* fileControl() const override;
    QString file() const override;
    bool readRecord(int index, std::vector<import::SourceField>& fields) override;
    std::unique_ptr<import::RecordSource> open(const import::ImportOptions& options,
                                               const import::ImportMap& map) override;
    void apply(import::ImportOptions& options) const override;
    void store(import::ImpexOptions& stored) const override;
    void restore(const import::ImpexOptions& stored) override;
    // Fills the controls from what the file's start suggests.
    void detect();

private:
    import::CsvFormat format(bool oem) const;

    QLineEdit* m_file;
    QCheckBox* m_quoted;
    QCheckBox* m_skipFirst;
    QComboBox* m_separator;
    QLabel* m_detected;
};

// Step 1 of the workbook wizard: the file and "Skip first record".
class ExcelSourcePage : public SourcePage {
public:
    explicit ExcelSourcePage(QWidget* parent = nullptr);
    ~ExcelSourcePage() override;
    QWidget* fileControl() const override;
    QString file() const override;
    bool readRecord(int index, std::vector<import::SourceField>& fields) override;
    std::unique_ptr<import::RecordSource> open(const import::ImportOptions& options,
                                               const import::ImportMap& map) override;
    void apply(import::ImportOptions& options) const override;
    void store(import::ImpexOptions& stored) const override;
    void restore(const import::ImpexOptions& stored) override;

private:
    QLineEdit* m_file;
    QCheckBox* m_skipFirst;
    std::unique_ptr<import::Workbook> m_workbook; // for "&First" and "&Next" only
    QString m_loaded;                             // the file it was loaded from
};

} // namespace importui
