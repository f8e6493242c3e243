#pragma once

#include <QStringList>
#include <optional>

class QWidget;

namespace documentsui {

// The supplier picker of the order windows: the linked program's creditors when it
// is KORVO (`fromLinkedProgram`), else the name-and-address list, starting at the
// name `start` where the list can. {code, name}.
std::optional<QStringList> chooseDocumentContact(QWidget* parent, bool fromLinkedProgram,
                                                 const QString& start = {});

} // namespace documentsui
