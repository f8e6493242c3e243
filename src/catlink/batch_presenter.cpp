/*
 * Answers messages without a window: each message's text, prefixed by its title when it has one,
 * goes to stderr and is appended with a timestamp to the log file, and batchAnswer picks the
 * reply.
 */
#include "catlink/batch_presenter.h"

#include <QDateTime>
#include <fstream>
#include <iostream>

namespace catlink {

runtime::Button batchAnswer(const runtime::Message& message) {
    // Cancel is checked before No, so a message offering both gets Cancel.
    if (message.buttons & runtime::Cancel) return runtime::Cancel;
    if (message.buttons & runtime::No) return runtime::No;
    return message.defaultButton;
}

runtime::Button BatchPresenter::present(const runtime::Message& message) {
    const std::string text = (message.title.empty() ? "" : message.title + ": ") + message.text;
    std::cerr << text << '\n';
    std::ofstream log(m_logFile, std::ios::app);
    log << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() << ' ' << text << '\n';
    return batchAnswer(message);
}

} // namespace catlink
