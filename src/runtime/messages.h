#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace runtime {

// Every message box of the program goes through this interface: the windows
// install a presenter that shows a dialog, the command line one that writes to
// stderr, and tests one that records the texts and returns scripted answers.
enum Button : unsigned { Ok = 1, Cancel = 2, Yes = 4, No = 8, Retry = 16, Ignore = 32 };
enum class Icon { None, Information, Question, Warning, Critical };

struct Message {
    std::string title;
    std::string text;
    unsigned buttons = Ok;
    Button defaultButton = Ok;
    Icon icon = Icon::Warning;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows `message` and returns the button chosen (one of message.buttons).
    virtual Button present(const Message& message) = 0;
};

// Shows a message through the installed presenter.
Button showMessage(const Message& message);
// Installs `presenter` for the whole process; returns the one it replaces.
MessagePresenter* installPresenter(MessagePresenter* presenter);

// Thrown by a message that ends the program; main() shows `what()` and exits non-zero.
class ProgramEnd : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Ends the program after a message that said so: through the installed handler
// when there is one (a window program cannot unwind through its event loop), else
// by throwing ProgramEnd.
[[noreturn]] void endProgram(const std::string& lastText);
// The handler must not return.
using ProgramEndHandler = void (*)(const std::string& lastText);
void installProgramEndHandler(ProgramEndHandler handler);

// Answers with the default button and writes "title: text" to stderr.
class StderrPresenter : public MessagePresenter {
public:
    Button present(const Message& message) override;
};

// Records every message and answers from a script; with the script empty, the default button.
class ScriptedPresenter : public MessagePresenter {
public:
    ScriptedPresenter();
    ~ScriptedPresenter() override;
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    void answerNext(Button answer) { m_answers.push_back(answer); }
    const std::vector<Message>& shown() const { return m_shown; }
    Button present(const Message& message) override;

private:
    MessagePresenter* m_previous;
    std::deque<Button> m_answers;
    std::vector<Message> m_shown;
};

} // namespace runtime
