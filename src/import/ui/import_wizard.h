#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QTableWidget;

namespace import {
enum class Wizard;
class ImportMap;
class RecordSource;
struct ImportOptions;
} // namespace import

namespace importui {

class DestinationList;
class SourcePage;

// How the wizard ended.
enum class WizardEnd { Imported, Cancelled, GoBack };

// What the wizard is run on: the kind of source, its file, the target price
// file, and how to open the source for the import itself.
struct WizardSetup {
    QString title;      // "Data Import Options for Flat ASCII files"
    QString sourceFile; // full path
    QString priceFile;  // full path
    QString mapType;    // "ASCII", "CSV", "EXCEL"
    bool canGoBack = false;
    std::function<std::unique_ptr<import::RecordSource>(const import::ImportOptions&)> openSource;
    // The kind's own part of step 1 (delimited files, workbooks); the wizard shows it,
    // with "&First" and "&Next" on step 3, and owns it. Null for flat files.
    SourcePage* page = nullptr;
};

// The four-step import wizard: source options, duplicate checking, the mapping
// of source fields onto the part's fields, and the price settings; then the
// import with its progress window.
class ImportWizard : public QDialog {
    Q_OBJECT
public:
    ImportWizard(WizardSetup setup, import::ImportMap& map, QWidget* parent = nullptr);
    ~ImportWizard() override;

    WizardEnd end() const { return m_end; }
    QTableWidget* sourceList() const;
    DestinationList* destinationList() const;
    // Shows the map's destinations again (after a change made outside the lists).
    void showDestinations();

private:
    struct Controls;
    QWidget* sourceOptionsStep();
    QWidget* duplicatesStep();
    QWidget* mappingStep();
    QWidget* priceStep();
    void move(int step);
    void showSources();
    void showRecord(int index);
    import::Wizard wizardKind() const;
    QString sourceFile() const;
    void startImport();
    // What the import would do, read without writing; "Start Import" there imports.
    void showPreview();
    // At least one field mapped; else says so.
    bool mappingReady() const;
    void saveMap();
    void retrieveMap();
    void editOverride(int row);
    // The options of steps 1 and 4; nullopt (after telling the user, on step 4) when
    // the tax rate cannot be read.
    auto chosenOptions() -> std::optional<import::ImportOptions>;
    void done(int result) override;

    WizardSetup m_setup;
    import::ImportMap& m_map;
    std::unique_ptr<Controls> m_controls;
    WizardEnd m_end = WizardEnd::Cancelled;
    int m_record = -1; // the record on view after "&First", -1 before
};

} // namespace importui
