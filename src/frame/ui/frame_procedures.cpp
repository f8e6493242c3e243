/*
 * Registers the frame's own procedures by name: the Preferences dialog, Help and About. Saved
 * preferences take effect at once, switching tooltips and print preview on the frame that opened
 * the dialog.
 */
#include "frame/ui/frame_procedures.h"

#include "forms/ui/procedure_registry.h"
#include "frame/ui/help_window.h"
#include "frame/ui/main_app_frame.h"
#include "frame/ui/tooltip_switch.h"
#include "frame/ui/user_options_dialog.h"

namespace coreui {

void registerFrameProcedures() {
    auto& registry = ProcedureRegistry::instance();
    registry.add("UserOptions", [](QWidget* frame, const QString&) {
        UserOptions dialog(frame);
        // The frame is the connection's context, so the handler goes when the frame does; print
        // preview is the inverse of its "disable" box.
        QObject::connect(&dialog, &UserOptions::optionsSaved, frame,
                         [frame](const core::UserOptionBoxes& boxes) {
                             TooltipSwitch::instance().setDisabled(boxes.disableTooltips);
                             if (auto* main = qobject_cast<MainAppFrame*>(frame))
                                 main->setPrintPreview(!boxes.disablePrintPreview);
                         });
        dialog.exec();
    });
    registry.add("Help", [](QWidget* frame, const QString& page) {
        // Each call opens another help window rather than reusing one; an empty page opens the
        // contents.
        auto* help = new HelpWindow(page.isEmpty() ? "contents" : page, frame);
        help->setWindowFlag(Qt::Window);
        help->show();
    });
    registry.add("About", [](QWidget* frame, const QString&) { showAbout(frame); });
}

} // namespace coreui
