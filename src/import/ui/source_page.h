#pragma once

#include "import/engine/impex_options.h"
#include "import/engine/import_map.h"
#include "import/engine/import_record.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace import {
class RecordSource;
}

namespace importui {

// The part of the wizard's step 1 that belongs to one kind of source (a delimited file,
// a workbook): its own controls, the source fields of a record for "&First" and
// "&Next", and the record source the import reads.
class SourcePage : public QWidget {
public:
    using QWidget::QWidget;
    // The control the wizard sends the focus to when no file is named.
    virtual QWidget* fileControl() const = 0;
    virtual QString file() const = 0;
    // The source fields of the `index`-th record (from 0); false (after saying why
    // where the user must know) when there is no such record.
    virtual bool readRecord(int index, std::vector<import::SourceField>& fields) = 0;
    virtual std::unique_ptr<import::RecordSource> open(const import::ImportOptions& options,
                                                       const import::ImportMap& map) = 0;
    // The page's settings into the options and the stored options, and back.
    virtual void apply(import::ImportOptions& options) const = 0;
    virtual void store(import::ImpexOptions& stored) const = 0;
    virtual void restore(const import::ImpexOptions& stored) = 0;
};

} // namespace importui
