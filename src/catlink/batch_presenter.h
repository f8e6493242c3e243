#pragma once

#include "runtime/messages.h"

#include <string>

namespace catlink {

// The answer a run gives a message: Cancel or No where it offers one (no endless
// retries), else its default.
runtime::Button batchAnswer(const runtime::Message& message);

// Messages of a run started by PartSmart, which waits for the program and must never
// find a window waiting for an answer: each goes to stderr and to `logFile`, and a
// question is answered with Cancel or No where it offers one (no endless retries).
class BatchPresenter : public runtime::MessagePresenter {
public:
    explicit BatchPresenter(std::string logFile) : m_logFile(std::move(logFile)) {}
    runtime::Button present(const runtime::Message& message) override;

private:
    std::string m_logFile;
};

} // namespace catlink
