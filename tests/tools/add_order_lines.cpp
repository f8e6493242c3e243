// Adds lines to one order the way the line forms do, for the test of several
// stations writing one order at once:  add-order-lines DATADIR DOCNO COUNT
// Line n has a total of n.01 and a tax of n.07 cents' worth; exits 2 on the first failure.
#include "documents/document_numbers.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: add-order-lines DATADIR DOCNO COUNT\n");
        return 1;
    }
    runtime::StderrPresenter presenter;
    runtime::installPresenter(&presenter);
    core::setSystemTableNames(argv[1]);
    const long long docno = std::atoll(argv[2]);
    const int count = std::atoi(argv[3]);
    core::TableContext context;
    core::OpenedTable<documents::LineRecord> lines(context, core::systemTableName("ORL_FILE"),
                                                   documents::orlLayout());
    for (int i = 1; i <= count; ++i) {
        documents::LineRecord line;
        line.DOCNO = runtime::Decimal::fromScaled(docno, 0);
        line.TYPE = documents::kPartsLine;
        line.CODE = "L" + std::to_string(i);
        line.QTY = 1;
        line.TOTAL = i + 0.01;
        line.TAX = i * 0.07;
        if (const store::Status added = documents::addWithNextId(lines, line); !added) {
            std::fprintf(stderr, "%s\n", added.text.c_str());
            return 2;
        }
    }
    return 0;
}
