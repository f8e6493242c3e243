/*
 * Picks a supplier through a registered picker procedure, chosen by whether the contacts come from
 * the linked program.
 */
#include "documents/ui/supplier_choice.h"

#include "forms/ui/procedure_registry.h"

namespace documentsui {

std::optional<QStringList> chooseDocumentContact(QWidget* parent, bool fromLinkedProgram,
                                                 const QString& start) {
    const auto chosen = coreui::ProcedureRegistry::instance().lookup(
        fromLinkedProgram ? "SelectKRVSupplier" : "SelectNAM_FILE", parent, start);
    // A cancelled pick, or one giving fewer than two values, yields nothing; any values after the
    // code and name are dropped.
    if (!chosen || chosen->size() < 2) return std::nullopt;
    return QStringList{chosen->at(0), chosen->at(1)};
}

} // namespace documentsui
