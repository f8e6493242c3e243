/*
 * Sends a list of purchase orders, each as one supplier order file, and reports a SendOutcome for
 * every number in the list instead of throwing. sendOrders takes the supplier from the last order
 * it can read, then passes each order for that supplier to sendOne. sendOne checks the EDI
 * settings, finalises the order through the caller's answers, refuses hazardous goods by air and
 * stores the header before transmit writes the file. Industry-format files are held, appended to
 * and handed to runRemoteTransmission, which renews the folder's .old copies, runs the remote
 * sender, waits for it, and starts the loader after the last order.
 */
#include "documents/order_sending.h"

#include "documents/edi_suppliers.h"
#include "documents/order_file_writer.h"
#include "documents/order_files.h"
#include "documents/order_lines.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace documents {
namespace {

namespace fs = std::filesystem;

// Adds '/' only when the path is non-empty and does not already end with one: "C:/x" becomes
// "C:/x/", and "" stays "" rather than becoming the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Files of `folder` whose extension is `extension`, whatever its case, in name order.
QStringList filesWithExtension(const std::string& folder, const QString& extension) {
    // Both the lower-case and upper-case patterns are listed so that ".snd" and ".SND" both match
    // where the name filter is case-sensitive; IgnoreCase here affects only the sort.
    return QDir(QString::fromStdString(folder))
        .entryList({"*." + extension.toLower(), "*." + extension.toUpper()}, QDir::Files,
                   QDir::Name | QDir::IgnoreCase);
}

// The order's lines in line order; a read error (a table held too long by another
// station, say) stops the send rather than send a short order.
store::Status readLines(core::TableContext& context, const runtime::Decimal& docno,
                        std::vector<LineRecord>& found) {
    // The K_D_ID key is set with only DOCNO filled, so next() starts at this order's first line
    // and walks forward through its lines in line order.
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    lines.record.DOCNO = docno;
    lines.setKeyAt(lines.key("K_D_ID"));
    store::Status read;
    // The loop ends on the first failed read or on the first record of another order; running off
    // the end of the table gives kNoMoreRecords.
    while ((read = lines.next()) && lines.record.DOCNO == docno)
        found.push_back(lines.record);
    // Ending on another order's line leaves `read` ok, and ending at the table's end gives
    // kNoMoreRecords; both count as success, so only a real read error reaches the caller.
    return read.ok() || read.code == store::kNoMoreRecords ? store::Status{} : read;
}

// File, table and program failures all share the "FILE ERROR" title; only the text tells them
// apart.
SendStop fileError(const std::string& text) {
    return {"FILE ERROR", text};
}

// This format needs the dealer record from dealerfl.dbf under the EDI path first; the message
// tells a missing file from a file without details by checking whether it exists. Records are only
// appended to stihl.sti here: nothing is transmitted or removed.
std::optional<SendStop> writeStihlOrder(const OrderForFile& order, const EdiTarget& target,
                                        std::string& file) {
    std::string error;
    const std::string dealerFile = target.edi.PATH + "dealerfl.dbf";
    const auto dealer = readDealerRecord(dealerFile, error);
    if (!dealer)
        return SendStop{"SECURITY FILE ERROR",
                        (fs::exists(dealerFile) ? "Stihl Dealer Details Missing\n"
                                                : "Stihl Dealer File Not Found \n") +
                            std::string("Contact Stihl Support\n\n") + error};
    HeldOrderFile stihl(target.edi.PATH + "stihl.sti");
    // `file` is set before hold() so that the outcome names the file even when holding it fails.
    file = stihl.path();
    if (const store::Status held = stihl.hold(); !held) return fileError(held.text);
    if (const store::Status written = stihl.append(stihlOrderRecords(*dealer, order)); !written)
        return fileError("Error Adding to Order Transfer file\n" + written.text);
    return std::nullopt;
}

// Written, handed over and removed while held; a step that fails leaves the file as
// it was, so that no order goes out later, with another, while marked unsent.
std::optional<SendStop> writeIndustryOrder(const OrderForFile& order, const EdiTarget& target,
                                           const RemoteSettings& remote, bool last,
                                           std::string& file, std::string& warning) {
    std::string error;
    // Without a security record no file is held or written, so a failure here leaves the order
    // file untouched.
    const auto security = readSecurityRecord(target.edi.PATH + "SECURE.DAT", error);
    if (!security)
        return fileError("Dealer Security File - " + error +
                         "\nOrder/s Cannot be Processed and Sent     \n\nContact OMC Support");
    HeldOrderFile industry(target.orderFile);
    file = industry.path();
    if (const store::Status held = industry.hold(); !held) return fileError(held.text);
    // Seconds since midnight go into the file's records: 13:05:30 gives 46800 + 300 + 30 = 47130.
    const int seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    const std::string records =
        industryOrderFile(*security, order, target.edi.TERMINATOR, runtime::today(), seconds);
    if (const store::Status written = industry.append(records); !written)
        return fileError("Error Adding to Order Transfer file\n" + written.text);
    // When the handover fails the appended records are undone; if undo also fails, its text is
    // added to the stop so that both problems are shown.
    if (auto stop = runRemoteTransmission(remote, file, last)) {
        if (const store::Status undone = industry.undo(); !undone) stop->text += "\n" + undone.text;
        return stop;
    }
    // Once handed over, the order counts as sent even if removal fails; the warning then makes the
    // outcome failed while `sent` stays true.
    if (const store::Status removed = industry.remove(); !removed)
        warning =
            removed.text + "\nRemove it before the next order is sent, or this one goes again.";
    return std::nullopt;
}

// Finalises the order as the answers allow; empty when it may be sent, else why not.
std::string readyToSend(OrhRecord& order, const SendAnswers& answers) {
    // A finalised, transmitted order needs a yes to retransmit; an open order needs a yes to
    // finalise; a finalised order not yet transmitted is ready without asking. A missing callback
    // counts as no.
    if (order.STATUS == 1 && order.TRANSMITTED == 1) {
        if (!answers.retransmit || !answers.retransmit(order)) return "already transmitted";
    } else if (order.STATUS != 1) {
        if (!answers.finalise || !answers.finalise(order)) return "not finalised";
        // STATUS changes only in memory here; sendOne stores it with put() after the hazardous
        // check.
        order.STATUS = 1;
    }
    return {};
}

// `failed` marks a file, program or table problem; refusals set only `reason`, so failed stays
// false for them.
void stopWith(SendOutcome& outcome, const SendStop& stop) {
    outcome.title = stop.title;
    outcome.reason = stop.text;
    outcome.failed = true;
}

// Writes the order's file and marks the order transmitted once it went.
void transmit(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
              const EdiTarget& target, const RemoteSettings& remote, bool last,
              SendOutcome& outcome) {
    // The header is copied from the record just read; the lines start empty and are filled by
    // readLines.
    OrderForFile order{orders.record, {}};
    if (const store::Status read = readLines(context, order.header.DOCNO, order.lines); !read)
        return stopWith(outcome, fileError("Reading Order Lines File\n" + read.text));
    std::string warning;
    // Any ORDERFORMAT other than kStihlFormat takes the industry route, including the remote
    // handover.
    const auto stop = target.edi.ORDERFORMAT == kStihlFormat
                          ? writeStihlOrder(order, target, outcome.file)
                          : writeIndustryOrder(order, target, remote, last, outcome.file, warning);
    if (stop) return stopWith(outcome, *stop);
    // `sent` is set before the header is stored, so a failed put() still reports the order as
    // sent, with the warning as its failure.
    outcome.sent = true;
    orders.record.TRANSMITTED = 1;
    if (const store::Status marked = orders.put(); !marked)
        warning = "It was sent but could not be marked transmitted: " + marked.text;
    // Both a failed removal and a failed marking end here as a failed outcome that is still sent.
    if (!warning.empty()) stopWith(outcome, fileError(warning));
}

SendOutcome sendOne(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
                    const SendAnswers& answers, const RemoteSettings& remote, bool last) {
    SendOutcome outcome;
    // DOCNO is a decimal with no places; toScaled(0) gives its whole number.
    outcome.docno = orders.record.DOCNO.toScaled(0);
    store::Status settingsRead;
    // A failed settings read comes back in settingsRead, apart from a supplier that simply has no
    // settings (an empty target).
    const auto target = ediTargetFor(context, orders.record.SUPPID, settingsRead);
    if (!settingsRead) {
        stopWith(outcome, fileError("Reading EDI Settings File\n" + settingsRead.text));
        return outcome;
    }
    // No EDI settings is a refusal: only the reason is set, and the order is neither changed nor
    // stored.
    if (!target) {
        outcome.reason = "its supplier has no EDI settings";
        return outcome;
    }
    if (outcome.reason = readyToSend(orders.record, answers); !outcome.reason.empty())
        return outcome;
    // A hazardous order by air has STATUS and TRANSMITTED both reset to 0 and stored, so it goes
    // back to open even if readyToSend just finalised it in memory.
    if (hazardousByAir(orders.record.DELIVERYMETHOD, orders.record.HAZARDOUS == 1)) {
        orders.record.STATUS = orders.record.TRANSMITTED = 0;
        outcome.hazardous = true;
        outcome.reason = "hazardous items cannot go by AIR";
        if (const store::Status setBack = orders.put(); !setBack)
            stopWith(outcome, fileError(outcome.reason +
                                        "; it could not be set back to open: " + setBack.text));
        return outcome;
    }
    // The finalised state is stored before transmitting, so any later stop leaves the order
    // finalised but not transmitted.
    if (const store::Status finalised = orders.put(); !finalised) {
        stopWith(outcome, fileError(finalised.text));
        return outcome;
    }
    transmit(context, orders, *target, remote, last, outcome);
    return outcome;
}

// Builds the failed outcome for an order whose header could not be read, as opposed to one that
// does not exist.
SendOutcome unreadable(std::int64_t docno, const store::Status& read) {
    SendOutcome outcome;
    outcome.docno = docno;
    stopWith(outcome, fileError("Reading Order File\n" + read.text));
    return outcome;
}

// suffix() is the text after the last dot, compared case-blind: "a.SND" and "a.snd" pass,
// "a.snd.bak" does not.
bool isSendFile(const std::string& file) {
    return QFileInfo(QString::fromStdString(file)).suffix().compare("snd", Qt::CaseInsensitive) ==
           0;
}

// Used both when the remote folder is missing and when the sender does not start or finish.
SendStop remoteNotFound() {
    return {"ABL Program Error", "ABL Remote Program Not Found \nABRemote Cannot be started"};
}

} // namespace

// A missing ABREMOTE falls back to ABREMOTE in the home folder, always given a trailing '/'.
// TestOrders is on only for exactly "1". RemoteWaitSeconds goes through atoi and is clamped to
// 0..600: "abc" gives 0, "900" gives 600 and "-5" gives 0.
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

std::optional<SendStop> runRemoteTransmission(const RemoteSettings& remote,
                                              const std::string& orderFile, bool last) {
    // awapi.exe is told which file to send; it takes only ".SND" files.
    if (!isSendFile(orderFile))
        return SendStop{"PROCESS ERROR", orderFile +
                                             " is not a .SND file: the remote sender takes only "
                                             ".SND files, so the order was not sent"};
    // The order's own folder is the one whose .old and .snd files are renewed, not the remote
    // folder.
    const QFileInfo order(QString::fromStdString(orderFile));
    QDir folder = order.absoluteDir();
    const std::string orderFolder = withSlash(folder.path().toStdString());
    // Every .old file is removed first because QFile::copy does not overwrite an existing file, so
    // the copies below would fail otherwise.
    for (const QString& old : filesWithExtension(orderFolder, "old"))
        folder.remove(old);
    for (const QString& file : filesWithExtension(orderFolder, "snd")) {
        // Each .snd file in the folder gets a copy with the same base name: "ORDER.SND" becomes
        // "ORDER.old".
        const QString copy = file.left(file.lastIndexOf('.')) + ".old";
        if (!QFile::copy(folder.filePath(file), folder.filePath(copy)))
            return SendStop{"FILE ERROR",
                            "File Copy Error: " + folder.filePath(copy).toStdString()};
    }
    // The remote folder is checked only after the copies are made, so a missing folder still
    // leaves the .old copies in place.
    if (!QDir(QString::fromStdString(remote.folder)).exists()) return remoteNotFound();
    QProcess awapi;
    awapi.setWorkingDirectory(QString::fromStdString(remote.folder));
    // Arguments go as a list, so a path with spaces stays one argument; the order's path is
    // embedded in the "A:" argument, and testMode picks which "E:" argument is passed.
    awapi.start(QString::fromStdString(remote.folder) + "awapi.exe",
                {"/r", "OMCLink", "P&A_ORDER", "A:" + order.filePath() + "+DATA+128",
                 remote.testMode ? "E:*TSTORD" : "E:*ORDER"});
    // waitForFinished(-1) waits with no time limit, blocking the caller until the sender ends.
    if (!awapi.waitForStarted() || !awapi.waitForFinished(-1)) return remoteNotFound();
    // A crash or a non-zero exit code means the order was not handed over, and the caller undoes
    // the written records.
    if (awapi.exitStatus() != QProcess::NormalExit || awapi.exitCode() != 0)
        return SendStop{"ABL Program Error", "awapi.exe ended with code " +
                                                 std::to_string(awapi.exitCode()) +
                                                 ": the order was not handed over"};
    // The pause of 0 to 600 seconds follows only a successful run and blocks this thread.
    std::this_thread::sleep_for(std::chrono::seconds(remote.waitSeconds));
    // Only the last order of the list starts the loader: it is started detached in the remote
    // folder and not waited for.
    if (last)
        QProcess::startDetached(QString::fromStdString(remote.folder) + "AWLOADER.EXE",
                                {"/C", "/E-"}, QString::fromStdString(remote.folder));
    return std::nullopt;
}

std::vector<SendOutcome> sendOrders(core::TableContext& context,
                                    const std::vector<std::int64_t>& docnos,
                                    const SendAnswers& answers, const RemoteSettings& remote) {
    std::vector<SendOutcome> outcomes;
    // One table handle is shared: each read() leaves the found header in orders.record, which
    // sendOne then works on and stores.
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    const auto read = [&](std::int64_t docno) {
        orders.record.DOCNO = runtime::Decimal::fromScaled(docno, 0);
        return orders.get(orders.key("K_DOCNO"));
    };
    // The last order there is names the supplier; a table that cannot be read stops them all,
    // rather than name another supplier or send an order as missing.
    std::string supplier;
    // The list is walked from the back, skipping missing orders, so the last existing order names
    // the supplier. Any other read error stops the whole list with an unreadable outcome for every
    // number. If none exist, the supplier stays empty and every order is later reported as
    // missing.
    for (auto docno = docnos.rbegin(); docno != docnos.rend(); ++docno) {
        const store::Status found = read(*docno);
        if (found) {
            supplier = orders.record.SUPPID;
            break;
        }
        if (found.code != store::kRecordNotFound) {
            for (const std::int64_t stopped : docnos)
                outcomes.push_back(unreadable(stopped, found));
            return outcomes;
        }
    }
    for (std::size_t i = 0; i < docnos.size(); ++i) {
        // `last` is by position in the list, so when the final order is refused or fails, the
        // loader is not started for this list.
        const bool last = i + 1 == docnos.size();
        if (const store::Status found = read(docnos[i]); found.code == store::kRecordNotFound) {
            // The fields in order are docno, sent, file, reason, title, failed and hazardous; a
            // missing order is a refusal, not a failure.
            outcomes.push_back({docnos[i], false, {}, "no such order", {}, false, false});
        } else if (!found) {
            outcomes.push_back(unreadable(docnos[i], found));
        } else if (orders.record.SUPPID != supplier) {
            outcomes.push_back(
                {docnos[i], false, {}, "not for the same supplier", {}, false, false});
        } else {
            outcomes.push_back(sendOne(context, orders, answers, remote, last));
        }
    }
    return outcomes;
}

} // namespace documents
