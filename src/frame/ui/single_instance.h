#pragma once

#include <QObject>

class QLocalServer;

namespace coreui {

// One running copy per user and data path. The first copy listens on a local
// socket named after both; a later copy asks it to come to the front and ends.
// A socket left by a crashed copy is cleared, unlike a lock file.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    // True when this is the only copy; false when another runs (it was asked to show itself).
    bool claim(const QString& dataPath);

signals:
    void activationRequested();

private:
    QLocalServer* m_server = nullptr;
};

} // namespace coreui
