/*
 * Declares the record layouts of the document tables: order and estimate headers and lines,
 * suppliers, customers and cities, with the EDI layout listed alongside. Each layout is a
 * function-local static built once on its first call. It maps named, sized fields onto struct
 * members and then lists its keys. The first call of a layout also registers its record check, or
 * the totals rule of its line table, so any code that reaches a table through its layout has those
 * rules in place. documentTableSpecs gathers the specs for setting up a folder, and earlierOrhSpec
 * derives the previous order header from the current one.
 */
#include "documents/document_tables.h"

#include "documents/document_totals.h"
#include "documents/edi_suppliers.h"
#include "pricefile/record_rules.h"

namespace documents {
using store::Unique;

namespace {

// A contact is known by its name: lists, orders and printed documents show it.
template <class R> auto nameGiven(const char* whose) {
    // The check passes when NAME holds any character other than a space. An empty or all-blank
    // name is refused with the owner in the message, e.g. "A supplier needs a Name.".
    return [whose](const R& record) -> std::optional<core::Refusal> {
        if (record.NAME.find_first_not_of(' ') != std::string::npos) return std::nullopt;
        return core::Refusal{"REQUIRED FIELD", std::string(whose) + " needs a Name."};
    };
}

// The weight, hazard and delivery fields that close both document headers.
template <class R> store::Layout<R>& withDelivery(store::Layout<R>& layout) {
    // Appends the trailing block to a layout already holding the header's own fields, so both
    // headers end with the same delivery fields in the same order. The layout is returned by
    // reference so that the keys can be chained on after it.
    return layout.real("WEIGHT", &R::WEIGHT)
        .byte("HAZARDOUS", &R::HAZARDOUS)
        .text("DELIVERYMETHOD", 20, &R::DELIVERYMETHOD)
        .text("DEL_NAME", 35, &R::DEL_NAME)
        .text("DEL_ADD1", 35, &R::DEL_ADD1)
        .text("DEL_ADD2", 35, &R::DEL_ADD2)
        .text("DEL_ADD3", 20, &R::DEL_ADD3)
        .text("DEL_STATE", 4, &R::DEL_STATE)
        .longInt("DEL_PCODE", &R::DEL_PCODE);
}

} // namespace

const store::Layout<OrhRecord>& orhLayout() {
    using R = OrhRecord;
    // Fields come first, then withDelivery, then the keys. K_DOCNO is unique, so one header per
    // document number. K_SUPPID is the key the supplier delete rule looks orders up by.
    static const auto layout = withDelivery(store::Layout<R>("ORH_FILE", "ORH")
                                                .longInt("ID", &R::ID)
                                                .decimal("DOCNO", 7, 2, &R::DOCNO)
                                                .date("DATE", &R::DATE)
                                                .text("DOCTYPE", 10, &R::DOCTYPE)
                                                .text("SUPPID", 6, &R::SUPPID)
                                                .real("TAX", &R::TAX)
                                                .real("DISC", &R::DISC)
                                                .real("TOTAL", &R::TOTAL)
                                                .byte("STATUS", &R::STATUS)
                                                .byte("TRANSMITTED", &R::TRANSMITTED)
                                                .text("TAXEXEMPT", 10, &R::TAXEXEMPT)
                                                .byte("TAXREASON", &R::TAXREASON)
                                                .text("TAXSIGNATURE", 30, &R::TAXSIGNATURE)
                                                .text("BRANCHID", 5, &R::BRANCHID)
                                                .text("COSTRATE", 1, &R::COSTRATE))
                                   .key("K_ID", {"ID"}, Unique)
                                   .key("K_DOCNO", {"DOCNO"}, Unique)
                                   .key("K_DT_ID", {"DOCTYPE", "-ID"})
                                   .key("K_DT_N_STATUS", {"DOCTYPE", "SUPPID", "STATUS"})
                                   .key("K_D_DOCNO", {"DATE", "DOCNO"})
                                   .key("K_D_D_DOCNO", {"DOCTYPE", "DATE", "DOCNO"})
                                   .key("K_SUPPID", {"SUPPID"});
    // The reference points at the static, so a spec pointer taken from it stays valid for the rest
    // of the program.
    return layout;
}

namespace {

// Order lines and estimate lines share one field list and key set and differ only in table name
// and prefix. K_D_ID (DOCNO, ID) is the key a document's lines are walked by when its header is
// deleted.
store::Layout<LineRecord> lineLayout(const char* table, const char* prefix) {
    using R = LineRecord;
    return store::Layout<R>(table, prefix)
        .longInt("ID", &R::ID)
        .decimal("DOCNO", 7, 2, &R::DOCNO)
        .byte("TYPE", &R::TYPE)
        .text("DETAILS", 100, &R::DETAILS)
        .text("CODE", 20, &R::CODE)
        .text("DESC", 35, &R::DESC)
        .real("QTY", &R::QTY)
        .real("UNIT", &R::UNIT)
        .real("DISC", &R::DISC)
        .real("TAX", &R::TAX)
        .real("WEIGHT", &R::WEIGHT)
        .text("HAZARDOUS", 1, &R::HAZARDOUS)
        .byte("NOCHARGE", &R::NOCHARGE)
        .real("TOTAL", &R::TOTAL)
        .key("K_ID", {"ID"}, Unique)
        .key("K_D_ID", {"DOCNO", "ID"}, Unique);
}

} // namespace

// The line tables come with their rule: whoever writes lines has declared them.
const store::Layout<LineRecord>& orlLayout() {
    static const auto layout = lineLayout("ORL_FILE", "ORL");
    // The comma expression runs registerTotalsRule once, when the static is first initialised, and
    // yields true. Taking the order line layout is therefore enough to have its totals rule
    // registered.
    static const bool ruled = (registerTotalsRule("ORL_FILE"), true);
    (void)ruled;
    return layout;
}

const store::Layout<LineRecord>& eslLayout() {
    // This is the same as orlLayout, for estimate lines, whose rule follows the estimate header.
    static const auto layout = lineLayout("ESL_FILE", "ESL");
    static const bool ruled = (registerTotalsRule("ESL_FILE"), true);
    (void)ruled;
    return layout;
}

const store::Layout<LineRecord>& linesLayout(const std::string& table) {
    // Any name other than "ESL_FILE" yields the order lines, so an unknown table name is treated
    // as ORL_FILE.
    return table == "ESL_FILE" ? eslLayout() : orlLayout();
}

const store::Layout<EshRecord>& eshLayout() {
    using R = EshRecord;
    // The estimate header names a customer rather than a supplier, with K_CUSTID in place of
    // K_SUPPID. Its amount fields have their own names (TOTAL_TAX, TOTAL_DISC, DOCTOTAL).
    static const auto layout = withDelivery(store::Layout<R>("ESH_FILE", "ESH")
                                                .longInt("ID", &R::ID)
                                                .decimal("DOCNO", 7, 2, &R::DOCNO)
                                                .date("DATE", &R::DATE)
                                                .text("DOCTYPE", 10, &R::DOCTYPE)
                                                .text("CUSTID", 6, &R::CUSTID)
                                                .text("DESC", 40, &R::DESC)
                                                .text("ORDERNO", 20, &R::ORDERNO)
                                                .real("TOTAL_TAX", &R::TOTAL_TAX)
                                                .real("TOTAL_DISC", &R::TOTAL_DISC)
                                                .real("DOCTOTAL", &R::DOCTOTAL)
                                                .byte("STATUS", &R::STATUS)
                                                .byte("TRANSMITTED", &R::TRANSMITTED)
                                                .text("BRANCHID", 5, &R::BRANCHID)
                                                .text("SELLRATE", 1, &R::SELLRATE))
                                   .key("K_ID", {"ID"}, Unique)
                                   .key("K_DOCNO", {"DOCNO"}, Unique)
                                   .key("K_DT_ID", {"DOCTYPE", "-ID"})
                                   .key("K_DT_N_STATUS", {"DOCTYPE", "CUSTID", "STATUS"})
                                   .key("K_D_DOCNO", {"DATE", "DOCNO"})
                                   .key("K_D_D_DOCNO", {"DOCTYPE", "DATE", "DOCNO"})
                                   .key("K_CUSTID", {"CUSTID"});
    return layout;
}

const store::Layout<NamRecord>& namLayout() {
    using R = NamRecord;
    // K_NAME ignores case, so name lookups match whatever the capitals. K_ID is the unique
    // supplier number that orders refer to.
    static const auto layout = store::Layout<R>("NAM_FILE", "NAM")
                                   .longInt("ID", &R::ID)
                                   .text("NAME", 35, &R::NAME)
                                   .text("ADD1", 30, &R::ADD1)
                                   .text("ADD2", 35, &R::ADD2)
                                   .text("CITY", 20, &R::CITY)
                                   .text("STATE", 4, &R::STATE)
                                   .text("POSTCODE", 4, &R::POSTCODE)
                                   .text("PHONE", 15, &R::PHONE)
                                   .text("FAX", 15, &R::FAX)
                                   .text("OTHER", 15, &R::OTHER)
                                   .text("ACCNO", 15, &R::ACCNO)
                                   .memo("NOTES", 1000, &R::NOTES)
                                   .key("K_ID", {"ID"}, Unique)
                                   .key("K_NAME", {"NAME"}, store::NoCase);
    // This registers the name check once, on first use of the layout. The flag itself is never
    // read.
    [[maybe_unused]] static const bool checked =
        (core::registerRecordCheck<R>(layout, nameGiven<R>("A supplier")), true);
    return layout;
}

const store::Layout<CusRecord>& cusLayout() {
    using R = CusRecord;
    static const auto layout = store::Layout<R>("CUS_FILE", "CUS")
                                   .longInt("ID", &R::ID)
                                   .text("NAME", 35, &R::NAME)
                                   .text("ADD1", 30, &R::ADD1)
                                   .text("ADD2", 35, &R::ADD2)
                                   .text("CITY", 20, &R::CITY)
                                   .text("STATE", 4, &R::STATE)
                                   .text("POSTCODE", 4, &R::POSTCODE)
                                   .text("CONTACT", 20, &R::CONTACT)
                                   .text("PHONE", 15, &R::PHONE)
                                   .text("FAX", 15, &R::FAX)
                                   .text("OTHER", 15, &R::OTHER)
                                   .memo("NOTES", 1000, &R::NOTES)
                                   .key("K_ID", {"ID"}, Unique)
                                   .key("K_NAME", {"NAME"}, store::NoCase);
    // The customer layout gets the same blank-name check as suppliers, with "A customer" in its
    // message.
    [[maybe_unused]] static const bool checked =
        (core::registerRecordCheck<R>(layout, nameGiven<R>("A customer")), true);
    return layout;
}

const store::Layout<PcdRecord>& pcdLayout() {
    using R = PcdRecord;
    // A city is unique per state, regardless of case, so the same city name may appear once in
    // each state.
    static const auto layout = store::Layout<R>("PCD_FILE", "PCD")
                                   .text("CITY", 20, &R::CITY)
                                   .text("STATE", 4, &R::STATE)
                                   .text("PCODE", 4, &R::PCODE)
                                   .key("K_C_STATE", {"CITY", "STATE"}, Unique | store::NoCase);
    return layout;
}

std::vector<const store::TableSpec*> documentTableSpecs() {
    // Each pointer refers to a static layout, so the vector stays valid after return. Calling the
    // line layouts here also registers their totals rules.
    return {&orhLayout().spec(), &orlLayout().spec(), &eshLayout().spec(), &eslLayout().spec(),
            &namLayout().spec(), &cusLayout().spec(), &pcdLayout().spec(), &ediLayout().spec()};
}

const store::TableSpec& earlierOrhSpec() {
    // Built once: the current order header spec is copied and only SUPPID is swapped for a 4-byte
    // LONG. Every other field and key stays as it is now.
    static const store::TableSpec spec = [] {
        store::TableSpec s = orhLayout().spec();
        s.fields[static_cast<std::size_t>(s.fieldIndex("SUPPID"))] = {"SUPPID",
                                                                      store::FieldType::Long, 4, 0};
        return s;
    }();
    return spec;
}

} // namespace documents
