// Numbers orders the way the order form does, for the tests and the benchmark of
// several stations numbering at once:  number-orders DATADIR COUNT
// Prints each order number it was given; exits 2 on the first failure.
#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/messages.h"

#include <charconv>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::size_t count = 0;
    const std::string text = argc > 2 ? argv[2] : "";
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (argc != 3 || error != std::errc() || end != text.data() + text.size() ||
        count > 1'000'000) {
        std::fprintf(stderr, "usage: number-orders DATADIR COUNT\n");
        return 1;
    }
    runtime::StderrPresenter presenter;
    runtime::installPresenter(&presenter);
    core::setSystemTableNames(argv[1]);
    core::TableContext context;
    core::OpenedTable<documents::OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                                   documents::orhLayout());
    // The station keeps the document types open, as the frame's windows do.
    core::OpenedTable<documents::DtfRecord> types(context, core::systemTableName("DTF_FILE"),
                                                  documents::dtfLayout());
    for (std::size_t i = 0; i < count; ++i) {
        documents::OrhRecord header;
        const std::int64_t number = documents::nextDocumentNumber(context, documents::kOrderType);
        if (number == 0) return 2;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        header.DOCTYPE = documents::kOrderType;
        header.DATE = runtime::today();
        header.SUPPID = "0";
        header.COSTRATE = "N";
        if (!documents::addWithNextId(orders, header)) return 2;
        std::printf("%lld\n", static_cast<long long>(number));
    }
    return 0;
}
