#pragma once

#include "finder/found_part.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;
class QThread;

namespace finderui {

class SearchWorker;

// What the window asks of the catalogue window of a found part's price file.
enum class PartAction { Show, PartsDetails, Tag, QuickOrder };

// "Find Part (all price files)": one entry; as the clerk types, the parts of every
// price file of the data folder whose code starts with the text or whose description
// has words starting with each typed word, best first, 200 at a time and more as the
// list scrolls to its end. The search runs off the GUI thread; a new keystroke stops
// the search still running.
class FindPart : public QWidget {
    Q_OBJECT
public:
    // `frame` is where the catalogue windows of the found parts open. Whoever shows the
    // window restores its place (WindowGeometry, "FindPart"); it stores it as it closes.
    FindPart(std::vector<std::string> priceFiles, QWidget* frame, QWidget* parent = nullptr);
    ~FindPart() override;

    QLineEdit* entry() const { return m_entry; }
    QTableWidget* list() const { return m_list; }
    QLabel* status() const { return m_status; }
    const std::vector<finder::FoundPart>& rows() const { return m_rows; }
    // Whether a search is still to answer.
    bool searching() const { return m_pending; }

    // Opens the catalogue window of the highlighted part's price file on it.
    void act(PartAction action);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void showRows(std::shared_ptr<const std::vector<finder::FoundPart>> rows);
    void showMoreWhenAtEnd(int value);
    void showPopup(const QPoint& where);
    int highlightedRow() const;

    QPointer<QWidget> m_frame;
    QLineEdit* m_entry;
    QTableWidget* m_list;
    QLabel* m_status;
    QThread* m_thread;
    SearchWorker* m_worker;
    std::shared_ptr<std::atomic<int>> m_generation;
    std::vector<finder::FoundPart> m_rows;
    int m_limit;
    bool m_pending = false;
    bool m_linkedColumn = false;
    std::size_t m_files;
};

} // namespace finderui
