#include "documents/order_sending.h"

#include "documents/edi_suppliers.h"
#include "documents/order_files.h"
#include "documents/order_lines.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"

#include <QDir>
#include <QProcess>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace documents {
namespace {

namespace fs = std::filesystem;

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Files of `folder` whose extension is `extension`, whatever its case, in name order.
QStringList filesWithExtension(const std::string& folder, const QString& extension) {
    return QDir(QString::fromStdString(folder))
        .entryList({"*." + extension.toLower(), "*." + extension.toUpper()}, QDir::Files,
                   QDir::Name | QDir::IgnoreCase);
}

std::vector<LineRecord> linesOf(core::TableContext& context, const runtime::Decimal& docno) {
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    lines.record.DOCNO = docno;
    lines.setKeyAt(lines.key("K_D_ID"));
    std::vector<LineRecord> found;
    while (lines.next() && lines.record.DOCNO == docno)
        found.push_back(lines.record);
    return found;
}

// Writes the order in its supplier's format; empty when done, else why not.
std::string writeOrder(const OrderForFile& order, const EdiTarget& target,
                       const RemoteSettings& remote, bool last, std::string& file) {
    std::string error;
    if (target.edi.ORDERFORMAT == kStihlFormat) {
        const auto dealer = readDealerRecord(target.edi.PATH + "dealerfl.dbf", error);
        if (!dealer) return "Stihl Dealer File Not Found: " + error;
        file = target.edi.PATH + "stihl.sti";
        const store::Status written = writeOrderFile(file, stihlOrderRecords(*dealer, order), true);
        return written ? std::string() : written.text;
    }
    const auto security = readSecurityRecord(target.edi.PATH + "SECURE.DAT", error);
    if (!security) return "Dealer Security File - " + error;
    const int seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    file = target.orderFile;
    const store::Status written = writeOrderFile(
        file, industryOrderFile(*security, order, target.edi.TERMINATOR, runtime::today(), seconds),
        false);
    if (!written) return "Error Adding to Order Transfer file: " + written.text;
    if (!runRemoteTransmission(remote, target.edi.PATH, last, error)) return error;
    std::error_code removed;
    fs::remove(file, removed);
    return removed ? file + ": " + removed.message() : std::string();
}

// The order's state as the answers allow; empty when it may be sent, else why not.
std::string readyToSend(OrhRecord& order, const SendAnswers& answers) {
    if (order.STATUS == 1 && order.TRANSMITTED == 1) {
        if (!answers.retransmit || !answers.retransmit(order)) return "already transmitted";
    } else if (order.STATUS == 1) {
        order.TRANSMITTED = 1;
    } else {
        if (!answers.finalise || !answers.finalise(order)) return "not finalised";
        order.STATUS = 1;
        order.TRANSMITTED = 1;
    }
    return {};
}

SendOutcome sendOne(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
                    const SendAnswers& answers, const RemoteSettings& remote, bool last) {
    SendOutcome outcome;
    outcome.docno = orders.record.DOCNO.toScaled(0);
    const auto target = ediTargetFor(context, orders.record.SUPPID);
    if (!target) {
        outcome.reason = "its supplier has no EDI settings";
        return outcome;
    }
    if (outcome.reason = readyToSend(orders.record, answers); !outcome.reason.empty())
        return outcome;
    if (hazardousByAir(orders.record.DELIVERYMETHOD, orders.record.HAZARDOUS == 1)) {
        orders.record.STATUS = orders.record.TRANSMITTED = 0;
        orders.put();
        outcome.hazardous = true;
        outcome.reason = "hazardous items cannot go by AIR";
        return outcome;
    }
    if (const store::Status written = orders.put(); !written) {
        outcome.reason = written.text;
        return outcome;
    }
    const OrderForFile order{orders.record, linesOf(context, orders.record.DOCNO)};
    outcome.reason = writeOrder(order, *target, remote, last, outcome.file);
    outcome.sent = outcome.reason.empty();
    return outcome;
}

} // namespace

RemoteSettings remoteSettings() {
    const runtime::IniFile ini(core::appPaths().programIni);
    RemoteSettings settings;
    settings.folder =
        withSlash(ini.get("MAIN", "ABREMOTE", QDir::homePath().toStdString() + "/ABREMOTE"));
    settings.testMode = ini.get("Orders", "TestOrders", "0") == "1";
    settings.waitSeconds =
        std::clamp(std::atoi(ini.get("Orders", "RemoteWaitSeconds", "15").c_str()), 0, 600);
    return settings;
}

bool runRemoteTransmission(const RemoteSettings& remote, const std::string& orderFolder, bool last,
                           std::string& error) {
    QDir folder(QString::fromStdString(orderFolder));
    for (const QString& old : filesWithExtension(orderFolder, "old"))
        folder.remove(old);
    const QStringList sendFiles = filesWithExtension(orderFolder, "snd");
    for (const QString& file : sendFiles) {
        const QString copy = file.left(file.lastIndexOf('.')) + ".old";
        if (!QFile::copy(folder.filePath(file), folder.filePath(copy))) {
            error = "File Copy Error: " + folder.filePath(copy).toStdString();
            return false;
        }
    }
    if (!QDir(QString::fromStdString(remote.folder)).exists()) {
        error = "ABL Remote Program Not Found \nABRemote Cannot be started";
        return false;
    }
    const QString lastSend = sendFiles.isEmpty() ? QString() : sendFiles.back();
    QProcess awapi;
    awapi.setWorkingDirectory(QString::fromStdString(remote.folder));
    awapi.start(QString::fromStdString(remote.folder) + "awapi.exe",
                {"/r", "OMCLink", "P&A_ORDER",
                 "A:" + QString::fromStdString(orderFolder) + lastSend + "+DATA+128",
                 remote.testMode ? "E:*TSTORD" : "E:*ORDER"});
    if (!awapi.waitForStarted() || !awapi.waitForFinished(-1)) {
        error = "ABL Remote Program Not Found \nABRemote Cannot be started";
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(remote.waitSeconds));
    if (last)
        QProcess::startDetached(QString::fromStdString(remote.folder) + "AWLOADER.EXE",
                                {"/C", "/E-"}, QString::fromStdString(remote.folder));
    return true;
}

std::vector<SendOutcome> sendOrders(core::TableContext& context,
                                    const std::vector<std::int64_t>& docnos,
                                    const SendAnswers& answers, const RemoteSettings& remote) {
    std::vector<SendOutcome> outcomes;
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    const auto read = [&](std::int64_t docno) {
        orders.record.DOCNO = runtime::Decimal::fromScaled(docno, 0);
        return orders.get(orders.key("K_DOCNO")).ok();
    };
    // The last order there is names the supplier.
    std::string supplier;
    for (auto docno = docnos.rbegin(); docno != docnos.rend(); ++docno)
        if (read(*docno)) {
            supplier = orders.record.SUPPID;
            break;
        }
    for (std::size_t i = 0; i < docnos.size(); ++i) {
        const bool last = i + 1 == docnos.size();
        if (!read(docnos[i])) {
            outcomes.push_back({docnos[i], false, {}, "no such order", false});
        } else if (orders.record.SUPPID != supplier) {
            outcomes.push_back({docnos[i], false, {}, "not for the same supplier", false});
        } else {
            outcomes.push_back(sendOne(context, orders, answers, remote, last));
        }
    }
    return outcomes;
}

} // namespace documents
