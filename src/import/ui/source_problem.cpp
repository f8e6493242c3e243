/*
 * Reports, under "FILE ERROR", why a source file cannot be imported after sampling it.
 */
#include "import/ui/source_problem.h"

#include "import/engine/source_sample.h"
#include "runtime/messages.h"

namespace importui {

void showSourceProblem(const std::string& problem) {
    runtime::showMessage({"FILE ERROR", problem + ".", runtime::Ok});
}

bool isTextList(const std::string& path) {
    // An empty problem means the file is usable; otherwise the problem is shown.
    const std::string problem = import::sourceProblem(import::sampleSource(path), path);
    if (!problem.empty()) showSourceProblem(problem);
    return problem.empty();
}

} // namespace importui
