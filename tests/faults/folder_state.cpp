#include "folder_state.h"

#include <algorithm>
#include <fstream>
#include <sqlite3.h>
#include <sstream>

namespace faulttest {
namespace fs = std::filesystem;
namespace {

bool isDataFile(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
    return extension == ".TPS" && fs::is_regular_file(path);
}

std::vector<fs::path> dataFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (isDataFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A connection that rolls back a journal left behind, as the program's next open does.
class Connection {
public:
    explicit Connection(const fs::path& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Every row of `sql`, its columns joined by '|'; `error` says why when it cannot be read.
    std::vector<std::string> rows(const std::string& sql, std::string* error = nullptr) const {
        std::vector<std::string> found;
        sqlite3_stmt* statement = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            if (error) *error = m_db ? sqlite3_errmsg(m_db) : "cannot be opened";
            return found;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                row += (column ? "|" : "") +
                       std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            found.push_back(row);
        }
        if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        return found;
    }

private:
    sqlite3* m_db = nullptr;
};

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// The columns two runs are compared by: not the store's hidden position and revision (an undo
// puts a record back under a new revision), and the times an import and the price history
// note only as there.
std::string comparedColumns(const Connection& db, const std::string& table) {
    std::string columns;
    for (const std::string& column :
         db.rows("SELECT name FROM pragma_table_info('" + table + "')")) {
        if (column.starts_with("_")) continue;
        const bool time = column == "STARTED" || column == "ENDED" || column == "CHANGED";
        columns += (columns.empty() ? "" : ", ") +
                   (time ? "CASE WHEN " + quoted(column) + " = '' THEN '' ELSE 'time' END"
                         : quoted(column));
    }
    return columns.empty() ? "1" : columns;
}

// `text` with the path of the folder, or of any folder beside it, as "<folder>": the copies of
// a case's folder lie side by side and differ only there (a copy still names the folder it was
// copied from where the original named itself).
std::string withFolderNamed(std::string text, const fs::path& folder) {
    const std::string beside = fs::absolute(folder).lexically_normal().parent_path().string() + "/";
    for (std::size_t at = 0; (at = text.find(beside, at)) != std::string::npos;) {
        const std::size_t end = text.find_first_of("/\n", at + beside.size());
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, "<folder>");
        at += 8;
    }
    return text;
}

// pricedex.ini as text, less the [LastImported] section (a note of when, not a record) and
// blank lines.
std::string iniWithoutImportDates(const fs::path& folder) {
    std::ifstream in(folder / "pricedex.ini");
    std::string kept, line;
    bool dates = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') dates = line.rfind("[LastImported]", 0) == 0;
        if (!dates && !line.empty()) kept += line + "\n";
    }
    return kept;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return text;
}

// Other files: their text, or only that they are there where the text holds a time.
std::map<std::string, std::string> otherFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || isDataFile(entry.path())) continue;
        const std::string name = fs::relative(entry.path(), folder).string();
        const std::string extension = upper(entry.path().extension().string());
        if (name == "pricedex.ini" || name.ends_with("-journal") || name.ends_with("-lock"))
            continue;
        if (extension == ".PDF" || extension == ".LOG") {
            files[name] = "(there)";
            continue;
        }
        // An order file's records carry the moment it was written; a file cut short still shows.
        if (extension == ".SND" || extension == ".OLD") {
            files[name] = std::to_string(entry.file_size()) + " bytes";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

} // namespace

FolderState readFolderState(const fs::path& folder) {
    FolderState state;
    for (const fs::path& file : dataFiles(folder)) {
        const Connection db(file);
        const std::string name = fs::relative(file, folder).string();
        std::string error;
        // A full-text index's own tables hold its segments as its writes happened to merge
        // them: it is compared by its check against the table it indexes instead.
        const auto tables = db.rows("SELECT name FROM pragma_table_list WHERE type='table' AND "
                                    "schema='main' AND name NOT LIKE 'sqlite_%'",
                                    &error);
        for (const std::string& index :
             db.rows("SELECT name FROM pragma_table_list WHERE type='virtual' AND schema='main'")) {
            std::string broken;
            db.rows("INSERT INTO " + quoted(index) + " (" + quoted(index) +
                        ", rank) VALUES ('integrity-check', 1)",
                    &broken);
            state.tables[name + "/" + index] = {broken.empty() ? "whole" : "broken: " + broken};
        }
        if (!error.empty()) state.tables[name].push_back("unreadable: " + error);
        for (const std::string& table : tables) {
            auto rows =
                db.rows("SELECT " + comparedColumns(db, table) + " FROM " + quoted(table), &error);
            if (!error.empty()) rows.push_back("unreadable: " + error);
            std::sort(rows.begin(), rows.end());
            state.tables[name + "/" + table] = std::move(rows);
        }
    }
    state.ini = withFolderNamed(iniWithoutImportDates(folder), folder);
    state.files = otherFiles(folder);
    return state;
}

FolderState withoutImportLogs(FolderState state) {
    const auto isLog = [](const std::string& table) {
        return table.ends_with("IMP_LOG") || table.ends_with("PRH_FILE") ||
               table.find("_journal_") != std::string::npos;
    };
    std::erase_if(state.tables, [&](const auto& table) { return isLog(table.first); });
    // Nor the store's note of their layouts.
    for (auto& [name, rows] : state.tables)
        if (name.ends_with("/_layout"))
            std::erase_if(
                rows, [&](const std::string& row) { return isLog(row.substr(0, row.find('|'))); });
    return state;
}

FolderState withoutLeftovers(FolderState state, const FolderState& before,
                             const FolderState& complete) {
    std::erase_if(state.files, [&](const auto& file) {
        const auto& [name, text] = file;
        if (before.files.count(name)) return false;
        const auto whole = complete.files.find(name);
        return upper(fs::path(name).extension().string()) == ".LOG" ||
               (whole != complete.files.end() && whole->second == text);
    });
    std::vector<std::string> made;
    for (const auto& [name, rows] : state.tables)
        if (rows.empty() && !before.tables.count(name)) made.push_back(name);
    for (const std::string& name : made) {
        state.tables.erase(name);
        const std::string file = name.substr(0, name.rfind('/'));
        const std::string table = name.substr(name.rfind('/') + 1);
        if (auto layout = state.tables.find(file + "/_layout"); layout != state.tables.end())
            std::erase_if(layout->second, [&](const std::string& row) {
                return row.substr(0, row.find('|')) == table;
            });
    }
    return state;
}

std::string integrityProblems(const fs::path& folder) {
    std::string problems;
    for (const fs::path& file : dataFiles(folder)) {
        std::string error;
        const auto answer = Connection(file).rows("PRAGMA integrity_check", &error);
        if (!error.empty() || answer != std::vector<std::string>{"ok"})
            problems += file.filename().string() + ": " +
                        (error.empty() && !answer.empty() ? answer.front() : error) + "; ";
    }
    return problems;
}

std::string differences(const FolderState& a, const FolderState& b) {
    std::ostringstream out;
    for (const auto& [table, rows] : a.tables) {
        const auto other = b.tables.find(table);
        if (other == b.tables.end()) {
            out << table << " only in the first; ";
            continue;
        }
        std::vector<std::string> onlyA, onlyB;
        std::set_difference(rows.begin(), rows.end(), other->second.begin(), other->second.end(),
                            std::back_inserter(onlyA));
        std::set_difference(other->second.begin(), other->second.end(), rows.begin(), rows.end(),
                            std::back_inserter(onlyB));
        for (const auto& row : onlyA)
            out << table << " -" << row << "; ";
        for (const auto& row : onlyB)
            out << table << " +" << row << "; ";
    }
    for (const auto& [table, rows] : b.tables)
        if (!a.tables.count(table)) out << table << " only in the second; ";
    if (a.ini != b.ini) out << "pricedex.ini differs; ";
    for (const auto& [name, text] : a.files)
        if (!b.files.count(name) || b.files.at(name) != text)
            out << name << " differs or is gone; ";
    for (const auto& [name, text] : b.files)
        if (!a.files.count(name)) out << name << " is new; ";
    return out.str().substr(0, 2000);
}

} // namespace faulttest
