#pragma once

// The start the document windows' tests share.

#include "documents/document_rules.h"
#include "documents/document_types.h"
#include "frame/startup.h"
#include "support/temp_dir.h"

#include <vector>

namespace testsupport {

// The program started on `dir` as the document windows need it: the documents' delete
// rules registered, `seeds` run and the document types seeded.
inline void startDocumentFolder(const TempDir& dir, std::vector<core::StartupSeed> seeds = {}) {
    documents::registerDeleteRules();
    seeds.push_back(documents::ensureDocumentTypes);
    core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                  core::StartupSteps{{}, {}, seeds});
}

} // namespace testsupport
