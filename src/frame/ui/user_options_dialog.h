#pragma once

#include "frame/user_option_boxes.h"

#include <QDialog>
#include <memory>

class QCheckBox;

namespace coreui {

// "Setup Options": the per-installation options of the control record.
class UserOptions : public QDialog {
    Q_OBJECT
public:
    explicit UserOptions(QWidget* parent = nullptr);
    ~UserOptions() override;

    QCheckBox* box(const QString& objectName) const;

    void accept() override;

signals:
    // After OK: the options as stored, for the frame to apply.
    void optionsSaved(const core::UserOptionBoxes& boxes);

protected:
    void done(int result) override;

private:
    QCheckBox* addBox(const QString& name, const QString& text);
    core::UserOptionBoxes edited() const;

    struct Tables;
    std::unique_ptr<Tables> m_tables;
    core::UserOptionBoxes m_opened;
};

} // namespace coreui
