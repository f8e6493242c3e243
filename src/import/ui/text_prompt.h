#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace importui {

// A small window asking for one line of text: its title, explanations above the
// entry, the entry's label and width. nullopt when cancelled.
struct TextPrompt {
    QString objectName;
    QString title;
    QStringList explanations;
    QString label;
    int width = 60;
};
std::optional<QString> askText(const TextPrompt& prompt, const QString& current, QWidget* parent);

} // namespace importui
