/*
 * Runs one search request off the interface thread and emits the rows and any problems the search
 * reported. A result is dropped whenever the shared generation counter has moved past the
 * request's own generation.
 */
#include "finder/ui/search_worker.h"

namespace finderui {

SearchWorker::SearchWorker(std::vector<std::string> priceFiles,
                           std::shared_ptr<const std::atomic<int>> generation)
    : m_search(std::move(priceFiles)), m_generation(std::move(generation)) {}

void SearchWorker::find(const QString& text, int limit, int generation) {
    // The same check goes into PartSearch::find as well, so the search can consult it while it
    // runs.
    const auto overtaken = [this, generation] { return *m_generation != generation; };
    if (overtaken()) return;
    auto rows = std::make_shared<std::vector<finder::FoundPart>>(
        m_search.find(text.toStdString(), limit, overtaken));
    if (overtaken()) return;
    QString problems;
    for (const auto& problem : m_search.problems())
        problems += QString::fromStdString(problem) + "\n";
    emit found(generation, std::move(rows), problems.trimmed());
}

} // namespace finderui
