/*
 * Maps a link definition to the paths of the linked program's files, and switches the active link
 * stored in the control record. LinkedFileSet fills its path map by program type, and activeLink
 * rebuilds one from the control record's LINKED_ID on every call. linkTo opens the stock file
 * before it stores a new ID. Each successful store raises a generation counter, which callers
 * compare to see that the link changed.
 */
#include "linked/linked_file_set.h"

#include "linked/linked_table.h"
#include "pricefile/control_table.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <atomic>

namespace linked {
namespace {

// Counts successful changes of LINKED_ID; atomic so that reads and increments do not race.
std::atomic<int> g_linkGeneration{0};

// Rewrites CTL:LINKED_ID, holding the control record while it changes.
store::Status storeLinkedId(std::int32_t id) {
    core::TableContext context;
    core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                           core::ctlLayout());
    ctl.setKey(-1);
    // The first record reached is the one rewritten. A failed read or hold returns before anything
    // is written.
    store::Status status = ctl.next();
    if (status) status = ctl.hold();
    if (!status) return status;
    ctl.record.LINKED_ID = id;
    status = ctl.put();
    // The generation rises only after put succeeds.
    if (status) ++g_linkGeneration;
    return status;
}

void linkError(const LnkRecord& link, const std::string& problem) {
    runtime::showMessage({"LINK ERROR", "Unable to Link to " + link.PROG_DESC + " " + problem,
                          runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

} // namespace

bool isTorquely(const LnkRecord& link) {
    return link.PROG_NAME == kTorquely;
}

bool isKorvo(const LnkRecord& link) {
    return link.PROG_NAME == kKorvo;
}

LinkedFileSet::LinkedFileSet(const LnkRecord& link) {
    const std::string& folder = link.DATAPATH;
    // Torquely gets only its stock file, and a type that is neither Torquely nor Korvo gets no
    // paths at all.
    if (isTorquely(link)) m_paths[LinkedFile::STK] = folder + link.STOCKNAME;
    if (!isKorvo(link)) return;
    for (const LinkedFile file : kKorvoFiles) {
        const char* name = linkedFileInfo(file).fileName;
        // The Korvo stock path takes the definition's STOCKNAME, while the other Korvo files use
        // their fixed names, all under DATAPATH.
        m_paths[file] = folder + (file == LinkedFile::ASTK ? link.STOCKNAME : std::string(name));
    }
}

std::string LinkedFileSet::path(LinkedFile file) const {
    const auto found = m_paths.find(file);
    return found == m_paths.end() ? std::string() : found->second;
}

std::optional<LinkedFile> LinkedFileSet::stockFile() const {
    // When both are present, STK is chosen over ASTK.
    if (has(LinkedFile::STK)) return LinkedFile::STK;
    if (has(LinkedFile::ASTK)) return LinkedFile::ASTK;
    return std::nullopt;
}

std::optional<LnkRecord> linkDefinition(std::int32_t id) {
    core::TableContext context;
    core::OpenedTable<LnkRecord> lnk(context, core::systemTableName("LNK_FILE"), lnkLayout());
    lnk.record.ID = id;
    if (!lnk.get(lnk.key("K_ID"))) return std::nullopt;
    return lnk.record;
}

std::optional<ActiveLink> activeLink() {
    const auto ctl = core::readControlRecord();
    if (!ctl || !core::linkedProgramInUse(*ctl)) return std::nullopt;
    const auto definition = linkDefinition(ctl->LINKED_ID);
    if (!definition) return std::nullopt;
    return ActiveLink{*definition, LinkedFileSet(*definition)};
}

std::optional<ActiveLink> activeKorvoLink() {
    auto link = activeLink();
    if (link && isKorvo(link->definition)) return link;
    return std::nullopt;
}

std::string stockFileProblem(const LnkRecord& link) {
    const LinkedFileSet files(link);
    const auto stock = files.stockFile();
    if (!stock) return {};
    std::unique_ptr<LinkedTable> table;
    const store::Status status = LinkedTable::open(*stock, files.path(*stock), table);
    // A stock file that is already open still counts as reachable, and a link with no stock file
    // passes.
    if (status || status.code == store::kFileAlreadyOpen) return {};
    // When the status carries no text, the store's own text for the code is used.
    return status.text.empty() ? store::errorText(status.code) : status.text;
}

bool linkTo(const LnkRecord& link) {
    // The comma expression shows the message and then returns false, leaving LINKED_ID unchanged.
    if (const std::string problem = stockFileProblem(link); !problem.empty())
        return linkError(link, problem), false;
    const store::Status stored = storeLinkedId(link.ID);
    if (!stored) linkError(link, stored.text);
    return stored.ok();
}

bool unlink() {
    // Storing kNotLinkedId clears the link, and no message is shown when the store fails.
    return storeLinkedId(kNotLinkedId).ok();
}

int linkGeneration() {
    return g_linkGeneration.load();
}

} // namespace linked
