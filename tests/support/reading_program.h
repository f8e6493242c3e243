#pragma once

// Another program reading a data file, as the linked program does while it shows a
// list: its read transaction keeps any writer from committing until it ends.

#include <sqlite3.h>
#include <string>

namespace testsupport {

class ReadingProgram {
public:
    explicit ReadingProgram(const std::string& path) {
        m_ok = sqlite3_open(path.c_str(), &m_db) == SQLITE_OK &&
               sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    }
    ~ReadingProgram() {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    ReadingProgram(const ReadingProgram&) = delete;
    ReadingProgram& operator=(const ReadingProgram&) = delete;

    // True while it holds the file.
    bool reading() const { return m_ok; }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

} // namespace testsupport
