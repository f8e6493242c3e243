#pragma once

#include "finder/found_part.h"
#include "finder/part_search.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <vector>

namespace finderui {

using FoundRows = std::shared_ptr<const std::vector<finder::FoundPart>>;

// The search of the Find Part window, living on a thread of its own with its own
// connections to the price files. Each request carries the generation it was made
// in: one overtaken by a newer request (a new keystroke) is dropped or stopped.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    SearchWorker(std::vector<std::string> priceFiles,
                 std::shared_ptr<const std::atomic<int>> generation);

    void find(const QString& text, int limit, int generation);

signals:
    void found(int generation, finderui::FoundRows rows, QString problems);

private:
    finder::PartSearch m_search;
    std::shared_ptr<const std::atomic<int>> m_generation;
};

} // namespace finderui

Q_DECLARE_METATYPE(finderui::FoundRows)
