/*
 * Builds a modal form with one wrapped label per explanation, then the labelled entry prefilled
 * with `current`, then Ok and Cancel, and returns the entry's text only when accepted.
 */
#include "import/ui/text_prompt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace importui {

std::optional<QString> askText(const TextPrompt& prompt, const QString& current, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(prompt.objectName);
    dialog.setWindowTitle(prompt.title);
    auto* layout = new QFormLayout(&dialog);
    for (const QString& line : prompt.explanations) {
        auto* text = new QLabel(line);
        text->setWordWrap(true);
        layout->addRow(text);
    }
    auto* entry = new QLineEdit(current);
    entry->setObjectName("text");
    // Typing stops at prompt.width characters.
    entry->setMaxLength(prompt.width);
    layout->addRow(prompt.label, entry);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // The widgets belong to the dialog on the stack, so `entry` can still be read after exec
    // returns.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return entry->text();
}

} // namespace importui
