#pragma once

#include "import/fixed_width/flat_reader.h"

#include <QDialog>
#include <memory>

class QListView;
class QProgressBar;

namespace importui {

class LineModel;

// "Viewing File to Import": the lines of a file in a fixed-pitch font (each up
// to 255 characters), loaded a slice at a time so that a big file neither
// freezes the window nor has to be read before the first lines show; Find,
// Find Next (F3), Print and Close.
class FileViewer : public QDialog {
    Q_OBJECT
public:
    FileViewer(const QString& path, import::EndOfRecord end, QWidget* parent = nullptr);
    ~FileViewer() override;

    bool loaded() const { return m_loaded; }
    int lineCount() const;
    int currentLine() const;
    // Finds `text` from the line after the current one (or before, going up);
    // false when it is not found.
    bool find(const QString& text, bool wholeWord, bool matchCase, bool down);

private:
    void loadSlice();
    void askFind();
    void print();

    std::unique_ptr<import::FlatReader> m_reader;
    LineModel* m_model;
    QListView* m_view;
    QProgressBar* m_progress;
    bool m_loaded = false;
    QString m_lastFind;
    bool m_lastWhole = false, m_lastCase = false, m_lastDown = true;
};

} // namespace importui
