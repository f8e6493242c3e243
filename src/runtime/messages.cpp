/*
 * Keeps the process-wide presenter and end handler in atomics, so any thread can show a message or
 * end the program. Installing null falls back to the stderr presenter. A ScriptedPresenter
 * installs itself when built and restores the previous presenter when destroyed, so nested ones
 * unwind in reverse order.
 */
#include "runtime/messages.h"

#include <atomic>
#include <iostream>

namespace runtime {
namespace {
StderrPresenter g_fallback;
std::atomic<MessagePresenter*> g_presenter{&g_fallback};
std::atomic<ProgramEndHandler> g_endHandler{nullptr};
} // namespace

Button showMessage(const Message& message) {
    return g_presenter.load()->present(message);
}

MessagePresenter* installPresenter(MessagePresenter* presenter) {
    // Null restores the fallback, so showMessage always has a presenter to call.
    return g_presenter.exchange(presenter ? presenter : &g_fallback);
}

void endProgram(const std::string& lastText) {
    if (const ProgramEndHandler handler = g_endHandler.load()) handler(lastText);
    // Reached only when no handler is installed or the handler returned.
    throw ProgramEnd(lastText);
}

void installProgramEndHandler(ProgramEndHandler handler) {
    g_endHandler = handler;
}

Button StderrPresenter::present(const Message& message) {
    std::cerr << (message.title.empty() ? "" : message.title + ": ") << message.text << '\n';
    return message.defaultButton;
}

ScriptedPresenter::ScriptedPresenter() : m_previous(installPresenter(this)) {}

ScriptedPresenter::~ScriptedPresenter() {
    installPresenter(m_previous);
}

Button ScriptedPresenter::present(const Message& message) {
    m_shown.push_back(message);
    // Once the scripted answers run out, every message gets its default button.
    if (m_answers.empty()) return message.defaultButton;
    const Button answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace runtime
