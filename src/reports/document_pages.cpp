#include "reports/document_pages.h"

#include "runtime/picture.h"

namespace reports {

QString printedMoney(double value, const char* picture) {
    return QString::fromStdString(runtime::formatPicture(value, picture)).trimmed();
}

ReportOutcome drawDocumentLines(
    ReportPages& pages, const std::vector<documents::LineRecord>& lines, double height,
    const std::function<void(QPainter&, double top, const documents::LineRecord&)>& draw,
    const ReportProgress& progress) {
    ReportOutcome outcome;
    if (!pages.begin()) {
        outcome.error = "The report cannot be written to its printer or file.";
        return outcome;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        pages.detail(height, [&](QPainter& p, double top) { draw(p, top, lines[i]); });
        if (progress && !progress(static_cast<long long>(i + 1),
                                  static_cast<int>((i + 1) * 100 / lines.size()))) {
            outcome.cancelled = true;
            break;
        }
    }
    pages.end();
    outcome.pages = pages.page();
    return outcome;
}

} // namespace reports
