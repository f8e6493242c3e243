/*
 * Describes, as constant tables, the fixed record layouts of eighteen linked files, the STK file
 * and seventeen others, and turns each into a store table spec. Each Declaration pairs a
 * LinkedFileInfo with spans over that file's Field, Key and memo arrays. kDeclarations lists them
 * in LinkedFile order, so a file's enum value is its position in the table and in the cached spec
 * vector. buildSpec maps fields to store fields, expanding arrays into numbered fields, then
 * appends memos and keys, and sets a cluster key for the two stock files. linkedSpec builds every
 * spec once on first use and caches it. declaredRecordBytes sums each field's size in the linked
 * program's own record layout, leaving memos out.
 */
#include "linked/linked_layouts.h"

#include <span>
#include <sstream>
#include <string_view>

namespace linked {
namespace {

// Storage kinds of a linked field. Each kind has a byte size in fieldBytes and a store type in
// fieldSpec: Str takes width bytes, Byte 1, Short and UShort 2, Long 4, Real 8, and Dec width/2+1.
// UShort differs from Short only when mapped to the store, where it widens to a four-byte Long.
enum Kind { Str, Byte, Short, UShort, Long, Real, Dec };

// One field of a linked record: STRING(width), DECIMAL(width, places), or a
// number; `count` elements when it is an array.
struct Field {
    // Field name as the store sees it when the field is single. An array field's elements are
    // named from it with an underscore and a one-based index, so UNIT with count 3 becomes UNIT_1,
    // UNIT_2 and UNIT_3.
    const char* name;
    // Decides both the byte size counted by fieldBytes and the store type chosen by fieldSpec.
    Kind kind;
    // Characters for Str, total digits for Dec. Every other kind ignores it, which is why number
    // fields that need a count give it as a zero placeholder, as in {"LEDGER", Long, 0, 0, 3}.
    int width = 0;
    // Digits after the point. Only Dec uses it, and fieldSpec passes it on to the store's Decimal
    // field.
    int places = 0;
    // Number of elements. A value of 1 gives one field under the plain name; anything above 1
    // gives that many numbered fields, and each element adds its full size to declaredRecordBytes.
    int count = 1;
};

// A key: its name, its fields in order ("-" before a descending one), unique or not.
struct Key {
    // Key name, handed unchanged to the store key spec.
    const char* name;
    // Space-separated field names in key order. Each must match a name the field table produces,
    // including the numbered names of array elements. A leading '-' is stripped by keySpec and
    // marks that part descending.
    const char* parts;
    // Copied into the store key spec as is. Several tables pair a non-unique key on one field with
    // a unique key on a combination of fields.
    bool unique;
};

// The linked programs' memos have no fixed size; this is the most a memo keeps.
constexpr int kMemoWidth = 10000;

// Torquely stock, 449 bytes.
constexpr Field kStkFields[] = {
    {"CODE", Str, 15},      {"DESC", Str, 35},   {"BARCODE", Str, 15},   {"UNIT", Real, 0, 0, 3},
    {"COST", Real},         {"OTHERCOST", Real}, {"AVGCOST", Real},      {"LIST", Real},
    {"GSTCODE", Str, 2},    {"DISCODE", Str, 2}, {"ALLOW_DISC", Str, 1}, {"ON_HAND", Real},
    {"MINORD", Real},       {"MAXORD", Real},    {"BIN", Str, 10},       {"STKTYP", Str, 1},
    {"GROUP", Str, 20},     {"TYPE", Str, 20},   {"DEPT", Str, 20},      {"PTDSAL_Q", Real},
    {"PTDSAL_V", Real},     {"YTDSAL_Q", Real},  {"YTDSAL_V", Real},     {"TOTSAL_Q", Real},
    {"TOTSAL_V", Real},     {"LS_CUST", Str, 6}, {"LS_DATE", Long},      {"LS_DOCNO", Long},
    {"PREFERSUPP", Str, 6}, {"LP_SUPP", Str, 6}, {"LP_DATE", Long},      {"LP_DOCNO", Str, 10},
    {"PTDPCH_Q", Real},     {"PTDPCH_V", Real},  {"YTDPCH_Q", Real},     {"YTDPCH_V", Real},
    {"TOTPCH_Q", Real},     {"TOTPCH_V", Real},  {"ONORDERQTY", Real},   {"SELLBY", Str, 1},
    {"STATUS", Str, 1},     {"TXDATE", Long},    {"DINDEX1", Str, 20},   {"DINDEX2", Str, 20},
    {"STKLINK", Str, 8},    {"ALLOCATED", Real}, {"TRACKING", Str, 1},   {"SPECIALCOST", Real},
    {"SPECIALSELL", Real},  {"SUFFIX", Str, 1},  {"LTRAN", Long}};
// STK keys. K_CODE is unique on CODE alone and is also the cluster key that buildSpec sets for
// this file. K_DESC puts CODE after DESC, so equal descriptions are ordered by code. K_G_T_CODE is
// unique on group, type and code taken together.
constexpr Key kStkKeys[] = {{"K_CODE", "CODE", true},
                            {"K_DESC", "DESC CODE", false},
                            {"K_BCODE", "BARCODE", false},
                            {"K_G_T_CODE", "GROUP TYPE CODE", true},
                            {"K_GSTCODE", "GSTCODE", false}};

// KORVO stock, 520 bytes.
constexpr Field kAstkFields[] = {{"CODE", Str, 20},
                                 {"BARCODE", Str, 20},
                                 {"DESC", Str, 40},
                                 {"TYPE", Str, 15},
                                 {"GST", Byte},
                                 {"PRICES_PER", Str, 8},
                                 {"SS_CODE", Str, 20},
                                 {"SS_AUTO", Str, 1},
                                 {"TCLASS", Str, 1},
                                 {"OR_RATE", Dec, 5, 2},
                                 {"BIN_NO", Str, 10},
                                 {"PRICE_1", Dec, 11, 3},
                                 {"PRICE_2", Dec, 11, 3},
                                 {"PRICE_3", Dec, 11, 3},
                                 {"PRICE_4", Dec, 11, 3},
                                 {"PRICE_5", Dec, 11, 3},
                                 {"PRICE_6", Dec, 11, 3},
                                 {"CAT_PRICE", Dec, 11, 3},
                                 {"RETAIL", Dec, 11, 3},
                                 {"L_COST_EXTX", Dec, 13, 4},
                                 {"L_COST_INCTX", Dec, 13, 4},
                                 {"LAST_DATE_SOLD", Long},
                                 {"LAST_DATE_PURCHASED", Long},
                                 {"S_GROUP", Str, 10},
                                 {"SUBGRP", Str, 10},
                                 {"PRICE_GRP", Str, 10},
                                 {"CATEGORY", Str, 12},
                                 {"STATUS", Str, 1},
                                 {"RO_LEVEL", Long},
                                 {"RO_QTY", Long},
                                 {"MNT_QTY", Dec, 9, 2},
                                 {"MIN_ORDER_QTY", Dec, 9, 3},
                                 {"MAX_ORDER_QTY", Dec, 9, 3},
                                 {"ORD_DIV", Str, 1},
                                 {"RO_LEAD_TIME", Short},
                                 {"BACK_ORDER", Dec, 11, 3},
                                 {"ON_HAND", Dec, 11, 3},
                                 {"ON_CONSIGNMENT", Dec, 11, 3},
                                 {"AL_ON_HAND", Dec, 11, 3},
                                 {"ON_LAYBY", Dec, 11, 3},
                                 {"NOT_INV", Dec, 11, 3},
                                 {"VAL_AV_LAST", Dec, 13, 4},
                                 {"QUANTITY_MTD", Dec, 11, 3},
                                 {"QUANTITY_YTD", Dec, 13, 3},
                                 {"PURCHQTY_MTD", Dec, 11, 3},
                                 {"PURCHQTY_YTD", Dec, 11, 3},
                                 {"MTD_SALES", Dec, 15, 3},
                                 {"YTD_SALES", Dec, 15, 3},
                                 {"MTD_PURCH", Dec, 15, 3},
                                 {"YTD_PURCH", Dec, 15, 3},
                                 {"L_SALE_PRICE", Dec, 11, 3},
                                 {"PREFSUP", Str, 6},
                                 {"AUTOORDYN", Str, 1},
                                 {"BY_VOLUME", Byte},
                                 {"DBCODE", Str, 6},
                                 {"HISTNO", Str, 10},
                                 {"OPENING_BAL", Dec, 15, 2},
                                 {"GLCODE", Long},
                                 {"RGLCODE", Long},
                                 {"EGLCODE", Long},
                                 {"IS_SERIALISED", Byte},
                                 {"HAS_COMPONENTS", Byte},
                                 {"LAST_STOCKTAKE_DATE", Long},
                                 {"LAST_STOCKTAKE_QTY", Dec, 11, 3},
                                 {"STOCKTAKE_BATCH", Long},
                                 {"RELATED_PART", Str, 20},
                                 {"RELATED_QTY", Dec, 11, 3},
                                 {"BULK_RATE", Dec, 9, 3},
                                 {"LOCK_OPEN_BALANCE", Byte},
                                 {"CREATED", Long},
                                 {"CORE_DEPOSIT_VALUE", Dec, 11, 2},
                                 {"WEIGHT", Dec, 13, 4},
                                 {"VOLUME", Dec, 11, 4},
                                 {"TRADEIN_VALUE", Dec, 11, 2},
                                 {"USER_FLAG1", Byte},
                                 {"USER_FLAG2", Byte},
                                 {"USER_FLAG3", Byte},
                                 {"USER_FLAG4", Byte},
                                 {"USER_FLAG5", Byte},
                                 {"USER_FLAG6", Byte},
                                 {"USER_FLAG7", Byte},
                                 {"USER_FLAG8", Byte},
                                 {"USER_FLAG9", Byte},
                                 {"USER_FLAG10", Byte},
                                 {"USER_FLAG11", Byte},
                                 {"USER_FLAG12", Byte},
                                 {"USER_FLAG13", Byte},
                                 {"USER_FLAG14", Byte},
                                 {"USER_FLAG15", Byte}};
// ASTK keys. CODE_KEY, unique on CODE, is the cluster key buildSpec sets. GRP_CODE is also
// declared unique, on S_GROUP then CODE. Several non-unique keys end in CODE, which orders records
// that tie on their first parts.
constexpr Key kAstkKeys[] = {{"CODE_KEY", "CODE", true},
                             {"IS_SERIALISED_KEY", "IS_SERIALISED CODE", false},
                             {"GROUP_KEY", "S_GROUP BIN_NO", false},
                             {"BIN_KEY", "BIN_NO CODE", false},
                             {"NAME_KEY", "DESC", false},
                             {"GRP_DESC", "S_GROUP DESC", false},
                             {"GRP_CODE", "S_GROUP CODE", true},
                             {"TYPE_KEY", "TYPE", false},
                             {"SUP_KEY", "PREFSUP", false},
                             {"STOCKTAKE_BATCH_KEY", "STOCKTAKE_BATCH", false},
                             {"BARCODE_KEY", "BARCODE", false},
                             {"PRICE_GRP_KEY", "PRICE_GRP CODE", false},
                             {"STOCK_CLASS_KEY", "TCLASS CODE", false}};
// ASTK's three memos. buildSpec appends them after every fixed field as Memo fields of kMemoWidth.
// declaredRecordBytes counts only fixed fields, so these add nothing to it.
constexpr const char* kAstkMemos[] = {"STNOTES", "NOTES", "Product_Notes"};

// KORVO stock per location, 80 bytes.
constexpr Field kStmFields[] = {{"CODE", Str, 20},
                                {"LOCATION", Byte},
                                {"BIN", Str, 10},
                                {"QTY", Dec, 11, 3},
                                {"LAST_STOCKTAKE_DATE", Long},
                                {"LAST_STOCKTAKE_QTY", Dec, 11, 3},
                                {"STOCKTAKE_BATCH", Long},
                                {"IS_SERIALISED", Byte},
                                {"MIN_STOCK_LEVEL", Dec, 13, 3},
                                {"MAX_STOCK_LEVEL", Dec, 13, 3},
                                {"MAINTAIN_STOCK_LEVEL", Dec, 13, 3},
                                {"LEAD_TIME", Byte},
                                {"PREF_SUPPLIER", Str, 6}};
// STM keys. CODE_KEY is unique on CODE then LOCATION, which allows one row per stock code per
// location. The other two keys start with LOCATION, so one location's rows come together, split by
// IS_SERIALISED.
constexpr Key kStmKeys[] = {{"CODE_KEY", "CODE LOCATION", true},
                            {"LOCATION_KEY", "LOCATION IS_SERIALISED CODE", false},
                            {"BIN_KEY", "LOCATION IS_SERIALISED BIN CODE", false}};

// KORVO stock locations, 424 bytes.
constexpr Field kAlocFields[] = {{"LOCATION", Byte},
                                 {"USE_LOCATION_ADDRESS_DETAILS", Byte},
                                 {"NAME", Str, 20},
                                 {"INITIALS", Str, 3},
                                 {"DEPT_ID", Str, 5},
                                 {"ADDR1", Str, 40},
                                 {"ADDR2", Str, 40},
                                 {"ADDR3", Str, 40},
                                 {"STATE", Str, 3},
                                 {"POST_CODE", Long},
                                 {"PHONE_1", Str, 15},
                                 {"PHONE_2", Str, 15},
                                 {"PHONE_3", Str, 15},
                                 {"FAX_NO", Str, 15},
                                 {"EMAIL", Str, 68},
                                 {"WEBSITE", Str, 128},
                                 {"STOCK_SALE_SUB_LEDGER", Byte},
                                 {"STOCK_SALES_LEDGER", UShort},
                                 {"STOCK_EXPENSE_SUB_LEDGER", Byte},
                                 {"STOCK_EXPENSE_LEDGER", UShort},
                                 {"REVENUE_INCOME_SUB_LEDGER", Byte},
                                 {"REVENUE_INCOME_LEDGER", UShort},
                                 {"TILL_CASH_LEDGER", UShort}};
// ALOC has one key, unique on the one-byte LOCATION, so there is one row per location number.
constexpr Key kAlocKeys[] = {{"LOCATION_KEY", "LOCATION", true}};

// KORVO creditors (suppliers), 1216 bytes.
constexpr Field kAcrFields[] = {{"CODE", Str, 6},
                                {"BILLTO", Str, 6},
                                {"ALTERNATE_CR_CODE", Str, 10},
                                {"AUTOORDYN", Str, 1},
                                {"NAME", Str, 40},
                                {"ADDRESS1", Str, 40},
                                {"ADDRESS2", Str, 40},
                                {"ADDRESS3", Str, 20},
                                {"STATE", Str, 3},
                                {"POST_CODE", Long},
                                {"PHONE", Str, 15},
                                {"PHONE2", Str, 15},
                                {"PHONE3", Str, 15},
                                {"OCONTACT", Str, 20},
                                {"ORDERSPH", Str, 15},
                                {"ORDERSFX", Str, 15},
                                {"GROUP", Str, 5},
                                {"DUE_DAYS", UShort},
                                {"DM", Str, 1},
                                {"OPI", Byte},
                                {"CNAME", Str, 35},
                                {"CPHONE", Str, 15},
                                {"CFAX", Str, 15},
                                {"CCONTACT", Str, 20},
                                {"GSTYN", Str, 1},
                                {"PRODUCTS", Str, 60},
                                {"LP_DATE", Long},
                                {"LP_AMT", Dec, 11, 2},
                                {"CONTACT", Str, 20},
                                {"ACCOUNT", Str, 20},
                                {"MTD_TURN", Dec, 11, 2},
                                {"TURNOVER", Dec, 13, 2},
                                {"OPENING_BAL", Dec, 11, 2},
                                {"LAST_YEAR", Dec, 11, 2},
                                {"B_BFWD", Dec, 11, 2},
                                {"ABN", Str, 14},
                                {"EMAIL", Str, 68},
                                {"EMAIL1", Str, 68},
                                {"EMAIL2", Str, 68},
                                {"EMAIL3", Str, 68},
                                {"WEBSITE", Str, 128},
                                {"URL_LINK", Str, 128},
                                {"LOCK_OPEN_BALANCE", Byte},
                                {"CREATED", Long},
                                {"USER_FLAG1", Byte},
                                {"USER_FLAG2", Byte},
                                {"USER_FLAG3", Byte},
                                {"USER_FLAG4", Byte},
                                {"USER_FLAG5", Byte},
                                {"USER_FLAG6", Byte},
                                {"USER_FLAG7", Byte},
                                {"USER_FLAG8", Byte},
                                {"USER_FLAG9", Byte},
                                {"USER_FLAG10", Byte},
                                {"LOCATION", Byte},
                                {"BALANCE", Dec, 11, 2, 6},
                                {"ACTUAL", Dec, 11, 2, 12},
                                {"UNALLOCATED_BALANCE", Dec, 11, 2},
                                {"POST_INTO_NEXT_MONTH", Dec, 11, 2},
                                {"LM_BALANCES", Dec, 11, 2, 6},
                                {"COST_LEVEL", Byte}};
// ACR keys. Only CODE_KEY is unique; LOCATION_KEY orders by location first and by CODE within each
// location.
constexpr Key kAcrKeys[] = {{"CODE_KEY", "CODE", true},
                            {"GROUP_KEY", "GROUP", false},
                            {"NAME_KEY", "NAME", false},
                            {"LOCATION_KEY", "LOCATION CODE", false}};
// ACR's single memo, CRNOTES. It is added after all of ACR's fixed fields, including after the
// numbered BALANCE, ACTUAL and LM_BALANCES elements.
constexpr const char* kAcrMemos[] = {"CRNOTES"};

// KORVO debtors (customers), 1371 bytes.
constexpr Field kAdbFields[] = {{"CODE", Str, 6},
                                {"BILLTO", Str, 6},
                                {"ALTERNATE_DB_CODE", Str, 10},
                                {"THIRD_PARTY_ID", Str, 10},
                                {"DTPE", Str, 1},
                                {"NAME", Str, 40},
                                {"ADDRESS1", Str, 40},
                                {"ADDRESS2", Str, 40},
                                {"ADDRESS3", Str, 20},
                                {"STATE", Str, 3},
                                {"POST_CODE", Long},
                                {"DNAME", Str, 20},
                                {"DADD1", Str, 40},
                                {"DADD2", Str, 40},
                                {"DADD3", Str, 40},
                                {"DPHON", Str, 15},
                                {"MAP", Str, 4},
                                {"MPAGE", Str, 3},
                                {"MREF", Str, 4},
                                {"OCONTACT", Str, 20},
                                {"ORDERSPH", Str, 15},
                                {"PHONE", Str, 15},
                                {"PHONE2", Str, 15},
                                {"PHONE3", Str, 15},
                                {"PHONE4", Str, 15},
                                {"CONTACT", Str, 20},
                                {"JCONTACT", Str, 20},
                                {"TYPE", Str, 5},
                                {"GROUP", Str, 5},
                                {"TERMS", Byte},
                                {"DUE_DAYS", UShort},
                                {"CUST_PRICE", Byte},
                                {"CUST_RATE", Dec, 9, 2},
                                {"STATUS", Str, 1},
                                {"TAX_TYPE", Str, 1},
                                {"ABN", Str, 14},
                                {"TAX_RATE", Dec, 5, 2},
                                {"WSALE", Str, 1},
                                {"DM", Byte},
                                {"DISC_RATE", Dec, 5, 2},
                                {"MARKUP", Dec, 7, 2},
                                {"LDISC_RATE", Dec, 5, 2},
                                {"RDISC_RATE", Dec, 5, 2},
                                {"MAIL_GROUP", Str, 5},
                                {"RECYN", Str, 1},
                                {"OPI", Dec, 7, 2},
                                {"BKFEE", Dec, 7, 2},
                                {"RATING", Str, 3},
                                {"CREDIT", Dec, 11, 2},
                                {"TERM_LIMIT", Byte},
                                {"FEE_PRECENT", Dec, 5, 2},
                                {"L_INV_NO", Long},
                                {"L_INV_DATE", Long},
                                {"L_INV_AMOUNT", Dec, 11, 2},
                                {"TURNOVER", Dec, 15, 2},
                                {"MTD_TURNOVER", Dec, 13, 2},
                                {"OPENING_BAL", Dec, 15, 2},
                                {"LAST_YEAR", Dec, 15, 2},
                                {"B_BFWD", Dec, 15, 2},
                                {"EMAIL", Str, 68},
                                {"EMAIL1", Str, 68},
                                {"EMAIL2", Str, 68},
                                {"EMAIL3", Str, 68},
                                {"WEBSITE", Str, 128},
                                {"URL_LINK", Str, 128},
                                {"LOCK_OPEN_BALANCE", Byte},
                                {"DEFAULT_GRP", Str, 5},
                                {"USER_FLAG1", Byte},
                                {"USER_FLAG2", Byte},
                                {"USER_FLAG3", Byte},
                                {"USER_FLAG4", Byte},
                                {"USER_FLAG5", Byte},
                                {"USER_FLAG6", Byte},
                                {"USER_FLAG7", Byte},
                                {"USER_FLAG8", Byte},
                                {"USER_FLAG9", Byte},
                                {"USER_FLAG10", Byte},
                                {"USER_FLAG11", Byte},
                                {"USER_FLAG12", Byte},
                                {"USER_FLAG13", Byte},
                                {"USER_FLAG14", Byte},
                                {"USER_FLAG15", Byte},
                                {"PARTS_OFFSET_SUB_LEDGER", Byte},
                                {"PARTS_OFFSET_LEDGER", UShort},
                                {"LABOUR_OFFSET_SUB_LEDGER", Byte},
                                {"LABOUR_OFFSET_LEDGER", UShort},
                                {"REVENEU_OFFSET_SUB_LEDGER", Byte},
                                {"REVENUE_OFFSET_LEDGER", UShort},
                                {"LOCATION", Byte},
                                {"DEPT_ID", Str, 5},
                                {"CREATED", Long},
                                {"BALANCE", Dec, 13, 2, 6},
                                {"ACTUAL", Dec, 13, 2, 12},
                                {"UNALLOCATED_BALANCE", Dec, 11, 2},
                                {"POST_INTO_NEXT_MONTH", Dec, 11, 2},
                                {"LM_BALANCES", Dec, 11, 2, 6},
                                {"EXPORT", Byte},
                                {"DRIVERS_LICENSE", Str, 10},
                                {"DRIVERS_LICENSE_EXPIRY_DATE", Long}};
// ADB keys. Only CODE_KEY is unique. PHONE_KEY covers PHONE alone, not PHONE2 to PHONE4.
// LOCATION_KEY orders each location's rows by code.
constexpr Key kAdbKeys[] = {{"CODE_KEY", "CODE", true},
                            {"GROUP_KEY", "GROUP", false},
                            {"NAME_KEY", "NAME", false},
                            {"PHONE_KEY", "PHONE", false},
                            {"LOCATION_KEY", "LOCATION CODE", false}};
// ADB's single memo. Like every memo, it is not part of the declared record size.
constexpr const char* kAdbMemos[] = {"DBNOTES"};

// KORVO ledger accounts, 143 bytes.
constexpr Field kAglFields[] = {{"CODE", Long},
                                {"SUB_CODE", Byte},
                                {"STATUS", Str, 1},
                                {"ALTERNATE_GL_CODE", Str, 20},
                                {"NAME", Str, 40},
                                {"ACCNT_TYPE", Str, 1},
                                {"GROUP", Byte},
                                {"SUB_GROUP", Byte},
                                {"DEPT", Str, 20},
                                {"SUB_TOTAL", Byte},
                                {"REPORT_TYPE", Byte},
                                {"UNIT_SELL_INCL_GST", Dec, 13, 4},
                                {"UNIT_SELL_EXCL_GST", Dec, 13, 4},
                                {"UNIT_COST_INCL_GST", Dec, 13, 4},
                                {"UNIT_COST_EXCL_GST", Dec, 13, 4},
                                {"UNIT_PER", Str, 8},
                                {"COST_ACC", Long},
                                {"GST_TYPE", Byte},
                                {"LOCATION", Byte},
                                {"LOCK_OPEN_BALANCE", Byte},
                                {"CREATED", Long},
                                {"USER_FLAG_1", Byte},
                                {"USER_FLAG_2", Byte},
                                {"USER_FLAG_3", Byte},
                                {"USER_FLAG_4", Byte},
                                {"USER_FLAG_5", Byte}};
// AGL keys. An account is identified by CODE and SUB_CODE together, so one CODE may carry several
// sub-codes. The two LOCATION keys repeat the code and name orders within each location.
constexpr Key kAglKeys[] = {{"CODE_KEY", "CODE SUB_CODE", true},
                            {"NAME_KEY", "NAME", false},
                            {"LOCATION_CODE_KEY", "LOCATION CODE SUB_CODE", false},
                            {"LOCATION_NAME_KEY", "LOCATION NAME", false}};

// KORVO group, sub-group and price-group codes, 73 bytes.
constexpr Field kGcdFields[] = {{"TYPE", Str, 1},
                                {"GCODE", Str, 5},
                                {"DESC", Str, 40},
                                {"DISC", Dec, 5, 2, 5},
                                {"LEDGER", Long, 0, 0, 3}};
// GCD keys. GCD_KEY is unique on TYPE then GCODE, so one GCODE may appear once under each TYPE;
// for that reason GCODE_KEY, on GCODE alone, is not unique.
constexpr Key kGcdKeys[] = {{"GCD_KEY", "TYPE GCODE", true}, {"GCODE_KEY", "GCODE", false}};

// KORVO control, 1392 bytes.
constexpr Field kActlFields[] = {{"COMPANY", Byte},
                                 {"NAME", Str, 40},
                                 {"DESC", Str, 40},
                                 {"ADDR1", Str, 40},
                                 {"ADDR2", Str, 40},
                                 {"ADDR3", Str, 40},
                                 {"STATE", Str, 3},
                                 {"POST_CODE", Long},
                                 {"EMAIL", Str, 68},
                                 {"WEBSITE", Str, 128},
                                 {"PHONE_1", Str, 15},
                                 {"PHONE_2", Str, 15},
                                 {"PHONE_3", Str, 15},
                                 {"FAX_NO", Str, 15},
                                 {"SERIAL", Long},
                                 {"ABN", Str, 14},
                                 {"HISTBYMCYN", Str, 1},
                                 {"HISTDSPACTYN", Str, 1},
                                 {"RECON", Str, 1},
                                 {"COMBLAB", Str, 1},
                                 {"RNDYN", Str, 1},
                                 {"POSHYN", Str, 1},
                                 {"AUTSUPYN", Str, 1},
                                 {"MONTH_END", Str, 1},
                                 {"MULTI", Str, 1},
                                 {"YEAR_END", Long},
                                 {"CURRENT_MTH", Byte},
                                 {"SYSVER", Dec, 5, 3, 10},
                                 {"WIN_NO", Str, 6},
                                 {"S_FLAG5", Str, 1},
                                 {"MTH_INV_NO", Long},
                                 {"S_LOOKUP", Str, 1},
                                 {"S_FLAG2", Str, 1},
                                 {"S_FLAG3", Str, 1},
                                 {"S_FLAG4", Str, 1},
                                 {"PRINT_DETAIL", Str, 1},
                                 {"ACN", Str, 6},
                                 {"AUST_C_NO", Long},
                                 {"F_PWORDS", Str, 1},
                                 {"MEN_PWD", Byte, 0, 0, 255},
                                 {"R_PROF", Dec, 9, 2},
                                 {"L_PROF", Dec, 9, 2},
                                 {"MINSPRF", Dec, 9, 2},
                                 {"L_TOTA", Str, 1},
                                 {"S_LAB", Str, 1},
                                 {"S_COD", Str, 1},
                                 {"SCLBST1", Str, 12},
                                 {"SCLBST2", Str, 12},
                                 {"SCLBST3", Str, 12},
                                 {"SCLBST4", Str, 12},
                                 {"SCLBST5", Str, 12},
                                 {"SCLBST_5", Str, 12},
                                 {"SCLBST_6", Str, 12},
                                 {"SCLBJI1", Str, 12},
                                 {"SCLBJI2", Str, 12},
                                 {"SCLBJI3", Str, 12},
                                 {"SCLBJI4", Str, 12},
                                 {"SCLBJI5", Str, 12},
                                 {"SCLBJI6", Str, 12},
                                 {"SCLBJI7", Str, 12},
                                 {"SCLBJI8", Str, 12},
                                 {"LABEL01", Str, 12},
                                 {"LABEL02", Str, 12},
                                 {"LABEL03", Str, 12},
                                 {"LABEL04", Str, 12},
                                 {"LABEL05", Str, 12},
                                 {"LABEL06", Str, 12},
                                 {"LABEL07", Str, 12},
                                 {"PHONE_LABEL_1", Str, 12},
                                 {"PHONE_LABEL_2", Str, 12},
                                 {"PHONE_LABEL_3", Str, 12},
                                 {"LABEL08", Str, 12},
                                 {"ST_NUM", Str, 1},
                                 {"TAXRATE", Dec, 7, 2},
                                 {"LAST_INV_NO", Long},
                                 {"LAST_ORD_NO", Long},
                                 {"LAST_CRT_NO", Long},
                                 {"LAST_JOB_NO", Long},
                                 {"LAST_QTE_NO", Long},
                                 {"LAST_A1BD41", Long},
                                 {"LAST_A1BD08", Long},
                                 {"LAST_EXPORT_BATCH_NO", Long},
                                 {"LAST_STOCKTAKE_BATCH", Long},
                                 {"LAST_SPARE_1", Long},
                                 {"LAST_SPARE_2", Long},
                                 {"MAX_LOCATIONS", UShort},
                                 {"CAPLINK_SUPPLIER_ID", Long},
                                 {"CAPLINK_REMOTE_IP", Str, 30},
                                 {"CAPLINK_REMOTE_PORT", Long},
                                 {"USER_FLAG1", Byte},
                                 {"USER_FLAG2", Byte},
                                 {"USER_FLAG3", Byte},
                                 {"USER_FLAG4", Byte},
                                 {"USER_FLAG5", Byte},
                                 {"USER_FLAG6", Byte},
                                 {"USER_FLAG7", Byte},
                                 {"USER_FLAG8", Byte},
                                 {"USER_FLAG9", Byte},
                                 {"USER_FLAG10", Byte},
                                 {"USER_FLAG11", Byte},
                                 {"USER_FLAG12", Byte},
                                 {"USER_FLAG13", Byte},
                                 {"USER_FLAG14", Byte},
                                 {"USER_FLAG15", Byte},
                                 {"OPTIONS", Byte, 0, 0, 150}};
// ACTL has one key, unique on COMPANY, so there is one control row per company number. MEN_PWD and
// OPTIONS are Byte arrays that buildSpec expands into 255 and 150 numbered one-byte fields.
constexpr Key kActlKeys[] = {{"COMPANY_KEY", "COMPANY", true}};

// KORVO vehicles, 508 bytes.
constexpr Field kVhFields[] = {{"AFYN", Str, 1},
                               {"AFDAYS", Short},
                               {"VEHNO", Str, 10},
                               {"VCUSTNO", Str, 6},
                               {"STATE", Str, 3},
                               {"POST_CODE", Long},
                               {"JIDNME", Str, 20},
                               {"JIDAD1", Str, 30},
                               {"JIDAD2", Str, 25},
                               {"JIDAD3", Str, 20},
                               {"JIDSTD", Str, 3},
                               {"JIDPHN", Str, 15},
                               {"BILLTO", Str, 6},
                               {"VCUSTNAME", Str, 30},
                               {"MAKE", Str, 25},
                               {"MODEL", Str, 25},
                               {"VEHICLE", Long},
                               {"VCOLOR", Str, 8},
                               {"VMFDATE", Long},
                               {"VSPEC", Str, 12},
                               {"VSKLMS", Long},
                               {"VSDATE", Long},
                               {"VWKLMS", Long},
                               {"VREGO", Long},
                               {"VSCODE", Str, 6},
                               {"VENGINE", Str, 25},
                               {"VCHASSIS", Str, 25},
                               {"VTRANS", Str, 10},
                               {"GROUP", Str, 5},
                               {"VCYL", Byte},
                               {"VLAST_JOB", Long},
                               {"VLAST_J_DATE", Long},
                               {"VLAST_J_ODO", Long},
                               {"VLAST_DESC", Str, 20},
                               {"WARR_TO", Long},
                               {"WARR_ON", Str, 35},
                               {"VJOBNO", Long},
                               {"VJINVNO", Long},
                               {"VJDATE", Long},
                               {"DESC1", UShort},
                               {"DESC2", Str, 10},
                               {"DESC3", Str, 20},
                               {"DESC4", Str, 10},
                               {"DESC5", Str, 10},
                               {"DESC6", Str, 10},
                               {"PARTS_OFFSET_LEDGER", UShort},
                               {"LABOUR_OFFSET_LEDGER", UShort},
                               {"REVENUE_OFFSET_LEDGER", UShort},
                               {"CREATED", Long},
                               {"SALE_DATE", Long},
                               {"PURCH_DATE", Long},
                               {"USER_FLAG1", Byte},
                               {"USER_FLAG2", Byte},
                               {"USER_FLAG3", Byte},
                               {"USER_FLAG4", Byte}};
// VH keys. Two are unique: VEHNO_KEY on VEHNO alone, and VCUS_VEH_KEY on VCUSTNO then VEHNO. The
// second lists each customer's vehicles in vehicle-number order.
constexpr Key kVhKeys[] = {{"VEHNO_KEY", "VEHNO", true},
                           {"VCUSTNO_KEY", "VCUSTNO", false},
                           {"VCUS_VEH_KEY", "VCUSTNO VEHNO", true},
                           {"GROUP_KEY", "GROUP", false},
                           {"VENGINE_KEY", "VENGINE", false},
                           {"VCHASSIS_KEY", "VCHASSIS", false},
                           {"VMAKE_ID", "MAKE", false},
                           {"VMODEL_KEY", "MODEL", false}};
// VH's memo, appended after the fixed fields like every memo.
constexpr const char* kVhMemos[] = {"VH_MEMO"};

// KORVO job headers, 325 bytes.
constexpr Field kBkhFields[] = {{"CUSTNO", Str, 6},
                                {"BILLTO", Str, 6},
                                {"TAX_TYPE", Str, 1},
                                {"ABN", Str, 14},
                                {"INV_TYPE", Str, 3},
                                {"OPER", Str, 3},
                                {"EMPLOYEE_NO", Long},
                                {"REGO", Str, 10},
                                {"JOBNO", Long},
                                {"JDESC", Str, 40},
                                {"INVDATE", Long},
                                {"BDATE", Long},
                                {"DUE_DATE", Long},
                                {"ORDERNO", Str, 20},
                                {"USE_PROGRESSIVE_INVOICING", Byte},
                                {"ESTIMATED_HOURS", Dec, 9, 2},
                                {"SLSINIT", Str, 3},
                                {"SALESPERSON_NO", Long},
                                {"VSDATE", Long},
                                {"TIME", Long},
                                {"TIME_OUT", Long},
                                {"CURR_KLMS", Long},
                                {"TOTAL_AMOUNT", Dec, 11, 2},
                                {"RND_AMOUNT", Dec, 5, 2},
                                {"GST_AMOUNT", Dec, 11, 2},
                                {"LOCKED_BY", Str, 3},
                                {"LOCKED_BY_EMPLOYEE", Long},
                                {"JOB_SOURCE", Str, 20},
                                {"MANAGED_BY", Str, 3},
                                {"MANAGED_BY_NO", Long},
                                {"QUOTE_DESCRPTION", Str, 20},
                                {"EXPORT", Byte},
                                {"VALID_FOR_DAYS", Byte},
                                {"MAKE", Str, 25},
                                {"MODEL", Str, 25},
                                {"LOCATION", Byte},
                                {"DELIVERY_DATE", Long},
                                {"INSURANCE_CO", Str, 20},
                                {"FINANCE_CO", Str, 20},
                                {"PHOTO_ID", Byte},
                                {"DEPOSIT_PAID", Dec, 11, 2}};
// BKH keys. Only JOBNO_KEY is unique. BKH_KEY orders by customer, then REGO, then job number.
// TYPE_JOB_KEY and LOCATION_JOBNO_KEY each order jobs by number within their first part.
constexpr Key kBkhKeys[] = {{"JOBNO_KEY", "JOBNO", true},
                            {"BKH_KEY", "CUSTNO REGO JOBNO", false},
                            {"BDATE_KEY", "BDATE", false},
                            {"REGO_KEY", "REGO", false},
                            {"TYPE_JOB_KEY", "INV_TYPE JOBNO", false},
                            {"LOCATION_JOBNO_KEY", "LOCATION JOBNO", false}};
// BKH's memo, SNOTES, stored after all fixed fields.
constexpr const char* kBkhMemos[] = {"SNOTES"};

// KORVO job lines, 361 bytes.
constexpr Field kBklFields[] = {{"JOBNO", Long},
                                {"LINO", Short},
                                {"TYPE", Str, 1},
                                {"PROGRESSIVE_INVOICE_STATUS", Byte},
                                {"PROGRESSIVE_INVOICE_NO", Long},
                                {"CODE", Str, 20},
                                {"ALCODE", Str, 20},
                                {"SERIAL_ID", Str, 20},
                                {"GL_CODE", Long},
                                {"GL_SUB_CODE", Byte},
                                {"DESC", Str, 60},
                                {"QTY", Dec, 11, 3},
                                {"AQTY", Dec, 11, 3},
                                {"LEFT_TO_SUPPLY", Dec, 11, 3},
                                {"INVOICE_QTY", Dec, 11, 3},
                                {"EMPLOYEE_CODE", Long},
                                {"EMPLOYEE_LABOUR_TYPE", UShort},
                                {"TSHEET_NUMBER", Long},
                                {"DATE", Long},
                                {"START_TIME", Long},
                                {"FINISH_TIME", Long},
                                {"SUPPLIER_CODE", Str, 10},
                                {"SUPPLIER_REFERENCE", Str, 10},
                                {"PRICE", Dec, 13, 3},
                                {"RETAIL", Dec, 11, 2},
                                {"PER", Str, 8},
                                {"COST_INCL_GST", Dec, 11, 2},
                                {"COST_GST", Dec, 11, 2},
                                {"SELL_AMOUNT", Dec, 11, 2},
                                {"DISC_AMOUNT", Dec, 11, 2},
                                {"GST_AMOUNT", Dec, 11, 2},
                                {"TOTAL_AMOUNT", Dec, 11, 2},
                                {"DISC_RATE", Dec, 5, 2},
                                {"GST_RATE", Dec, 5, 2},
                                {"GST_TYPE", Byte},
                                {"LOCATION", Byte},
                                {"ORDER_ALLOCATION_NO", Long},
                                {"ORDER_ALLOCATION_QTY", Dec, 11, 3},
                                {"ORDER_ALLOCATION_DQTY", Dec, 11, 3},
                                {"ORDER_ALLOCATION_BQTY", Dec, 11, 3},
                                {"ORDER_ALLOCATION_UQTY", Dec, 11, 3},
                                {"X_STRING", Str, 20},
                                {"X_LONG", Long},
                                {"X_DECIMAL", Dec, 11, 3},
                                {"FONT_SIZE", Byte},
                                {"FONT_STYLE", Long},
                                {"FONT_COLOUR", Long},
                                {"FONT_NAME", Str, 20},
                                {"OVERVALUE", Dec, 11, 2}};
// BKL keys. BKL_KEY is unique on JOBNO then LINO, so each line number occurs once per job and a
// job's lines come out in line order. CDEKEY finds every line that uses a code.
constexpr Key kBklKeys[] = {{"BKL_KEY", "JOBNO LINO", true},
                            {"CDEKEY", "CODE", false},
                            {"LOCATION_KEY", "LOCATION TYPE", false}};

// KORVO purchase-order headers, 152 bytes.
constexpr Field kAorhFields[] = {{"SUPPNO", Str, 6},
                                 {"BILLTO", Str, 6},
                                 {"STATUS", Str, 1},
                                 {"LOCKED_BY", Str, 3},
                                 {"LOCKED_BY_EMPLOYEE", Long},
                                 {"INV_TYPE", Str, 1},
                                 {"OPER", Str, 3},
                                 {"EMPLOYEE_NO", Long},
                                 {"ORDNO", Long},
                                 {"DESC", Str, 40},
                                 {"REFNO", Str, 10},
                                 {"ASSET_ID", Str, 10},
                                 {"KLMS", Long},
                                 {"THIRD_PARTY_REFERENCE", Str, 20},
                                 {"INVDATE", Long},
                                 {"BDATE", Long},
                                 {"DM", Byte},
                                 {"RO_PTD", Str, 1},
                                 {"EXCHANGE_RATE", Dec, 9, 4},
                                 {"TOTAL_AMOUNT", Dec, 11, 2},
                                 {"DISC_AMOUNT", Dec, 9, 2},
                                 {"GST_AMOUNT", Dec, 11, 2},
                                 {"LOCATION", Byte},
                                 {"AUTHORISED_BY", Str, 3}};
// AORH keys. ASSET_KEY is the only key in these tables with a descending part: keySpec turns
// "-INVDATE" into the part INVDATE marked descending, so within one ASSET_ID the highest INVDATE
// comes first.
constexpr Key kAorhKeys[] = {{"ORDNO_KEY", "ORDNO", true},
                             {"ORDERNO_STATUS_KEY", "STATUS ORDNO", false},
                             {"SUPP_KEY", "SUPPNO ORDNO", false},
                             {"LOCATION_ORDERNO_KEY", "LOCATION ORDNO", false},
                             {"ASSET_KEY", "ASSET_ID -INVDATE", false}};

// KORVO purchase-order lines, 306 bytes.
constexpr Field kAorlFields[] = {{"ORDNO", Long},
                                 {"SUPPNO", Str, 6},
                                 {"BILLTO", Str, 6},
                                 {"REFNO", Str, 10},
                                 {"INV_TYPE", Str, 1},
                                 {"BCKORD", Str, 1},
                                 {"TYPE", Str, 1},
                                 {"ASSET_NO", Str, 10},
                                 {"LINO", Short},
                                 {"CODE", Str, 20},
                                 {"ALCODE", Str, 20},
                                 {"ST_GROUP", Str, 5},
                                 {"BIN_NO", Str, 10},
                                 {"GLCODE", Long},
                                 {"DESC", Str, 60},
                                 {"QTY", Dec, 11, 3},
                                 {"SERIAL_ID", Str, 20},
                                 {"DQTY", Dec, 11, 3},
                                 {"BQTY", Dec, 11, 3},
                                 {"UQTY", Dec, 11, 3},
                                 {"PER", Str, 8},
                                 {"UNIT", Dec, 11, 2},
                                 {"UNIT_EX", Dec, 11, 2},
                                 {"TAX_PERCENT", Dec, 5, 2},
                                 {"TAX_AMOUNT", Dec, 11, 2},
                                 {"DISC_PERCENT", Dec, 5, 2},
                                 {"DISC_AMOUNT", Dec, 11, 2},
                                 {"TOTAL_AMOUNT", Dec, 11, 2},
                                 {"HAS_BEEN_ALLOCATED", Byte},
                                 {"ALLOCATED_JOB_NO", Long},
                                 {"ALLOCATED_JOB_QTY", Dec, 11, 3},
                                 {"ALLOCATED_PRICE", Dec, 11, 2},
                                 {"ALLOCATED_LEDGER", Long},
                                 {"ALLOCATED_TO_CUSTOMER", Str, 6},
                                 {"LOCATION", Byte},
                                 {"FONT_SIZE", Byte},
                                 {"FONT_STYLE", Long},
                                 {"FONT_COLOUR", Long},
                                 {"FONT_NAME", Str, 20},
                                 {"GST_TYPE", Byte}};
// AORL keys. ORL_KEY, unique on ORDNO then LINO, keeps one row per line number per order. The
// other five are non-unique lookups on a single field each.
constexpr Key kAorlKeys[] = {
    {"ORL_KEY", "ORDNO LINO", true},          {"BIN_KEY", "BIN_NO", false},
    {"JOBNO_KEY", "ALLOCATED_JOB_NO", false}, {"CODE_KEY", "CODE", false},
    {"LOCATION_KEY", "LOCATION", false},      {"ALLOCATED_KEY", "ALLOCATED_TO_CUSTOMER", false}};

// KORVO alternate stock codes, 138 bytes.
constexpr Field kAalFields[] = {
    {"CODE", Str, 20},         {"ALCODE", Str, 20},       {"SUP", Str, 6},
    {"BIN_NO", Str, 10},       {"PRICE_1", Dec, 11, 3},   {"PRICE_2", Dec, 11, 3},
    {"PRICE_3", Dec, 11, 2},   {"PRICE_4", Dec, 11, 2},   {"PRICE_5", Dec, 11, 2},
    {"PRICE_6", Dec, 11, 2},   {"COSTINC", Dec, 11, 3},   {"ON_HAND", Dec, 7, 2},
    {"MTD_SALES", Dec, 15, 3}, {"YTD_SALES", Dec, 15, 3}, {"MTD_PUR", Dec, 15, 3},
    {"YTD_PUR", Dec, 15, 3},   {"EXPIRY_DATE", Long}};
// AAL keys. CODE_KEY is not unique, so one stock code can have several alternates. ACODE_KEY is
// unique on ALCODE then CODE, so the same alternate code may repeat only against different stock
// codes.
constexpr Key kAalKeys[] = {{"CODE_KEY", "CODE", false}, {"ACODE_KEY", "ALCODE CODE", true}};

// KORVO catalogue parts, 119 bytes.
constexpr Field kAcatFields[] = {
    {"STOCK", Str, 20},   {"ITMPER", Str, 8},   {"NOTAX", Str, 1},     {"SS_YN", Byte},
    {"SS_CODE", Str, 20}, {"SUPPLIER", Str, 6}, {"GROUP", Str, 5},     {"DESCRIPTION", Str, 40},
    {"LIST", Dec, 11, 2}, {"COST", Dec, 11, 2}, {"RESELL", Dec, 11, 2}};
// ACAT keys. SUPPLIER_ID is unique on SUPPLIER then STOCK. STOCK_ID takes those two parts in the
// reverse order, so all suppliers of one stock code sit together.
constexpr Key kAcatKeys[] = {{"SUPPLIER_ID", "SUPPLIER STOCK", true},
                             {"GROUP_ID", "GROUP STOCK", false},
                             {"STOCK_ID", "STOCK SUPPLIER", false},
                             {"DESCRIPTION_ID", "DESCRIPTION", false}};

// KORVO catalogue suppliers, 31 bytes.
constexpr Field kAwsupFields[] = {{"SUPPLIER", Str, 6},      {"USE_LIST", Byte},
                                  {"PERCENT", Dec, 5, 2, 6}, {"DISCOUNT", Dec, 5, 2},
                                  {"INCLUDES_TAX", Byte},    {"AUTO_UPDATE", Byte},
                                  {"TAXEXEMPT", Byte}};
// AWSUP key: one row per SUPPLIER. PERCENT has six elements, which become PERCENT_1 to PERCENT_6,
// and the 31 bytes are 6 + 1 + 6×3 + 3 + 1 + 1 + 1.
constexpr Key kAwsupKeys[] = {{"SUPPLIER_ID", "SUPPLIER", true}};

// KORVO catalogue groups, 66 bytes.
constexpr Field kGrpFields[] = {
    {"GROUP", Str, 5},        {"AM_GROUP", Str, 5},   {"AM_SUBGROUP", Str, 5},
    {"DESCRIPTION", Str, 20}, {"USE_LIST", Byte},     {"PERCENT", Dec, 5, 2, 6},
    {"DISCOUNT", Dec, 5, 2},  {"INCLUDES_TAX", Byte}, {"AUTO_UPDATE_PRICES", Byte},
    {"TAXEXEMPT", Byte},      {"SUPPCODE", Str, 6}};
// GRP keys. GROUP_ID, on GROUP alone, is not unique. SUPP_ID is unique on SUPPCODE then GROUP, so
// one group code may appear once per supplier code.
constexpr Key kGrpKeys[] = {{"GROUP_ID", "GROUP", false}, {"SUPP_ID", "SUPPCODE GROUP", true}};

// One linked file: its info plus views over its constant field, key and memo tables. The spans
// refer to namespace-scope constexpr arrays, which live for the whole program, so the views stay
// valid.
struct Declaration {
    // Carries the prefix that buildSpec uses as both table name and prefix; linkedFileInfo returns
    // this member.
    LinkedFileInfo info;
    // Fixed fields in record order. buildSpec and declaredRecordBytes both walk them in this
    // order.
    std::span<const Field> fields;
    // Keys, converted one by one by keySpec and kept in this order.
    std::span<const Key> keys;
    // Defaults to empty, so declarations of files without memos can leave it out; buildSpec then
    // adds no Memo fields.
    std::span<const char* const> memos = {};
};

using enum OwnerPassword;

// All eighteen files: one STK entry followed by seventeen others. Positions must follow the
// LinkedFile enum, because declaration and linkedSpec both index by its value. The number in each
// info is the record size. For GCD it agrees with declaredRecordBytes: 1 + 5 + 40 for the text
// fields, 5×3 for DISC and 3×4 for LEDGER make 73.
const Declaration kDeclarations[] = {
    {{"STK", "", "Torquely stock", None, 449}, kStkFields, kStkKeys},
    {{"ASTK", "", "KORVO stock", Program, 520}, kAstkFields, kAstkKeys, kAstkMemos},
    {{"STM", "KVSTKLOC.TPS", "KORVO stock per location", None, 80}, kStmFields, kStmKeys},
    {{"ALOC", "KVLOCN.TPS", "KORVO stock locations", Program, 424}, kAlocFields, kAlocKeys},
    {{"ACR", "KVCREDR.TPS", "KORVO creditors", Program, 1216}, kAcrFields, kAcrKeys, kAcrMemos},
    {{"ADB", "KVDEBTR.TPS", "KORVO debtors", Program, 1371}, kAdbFields, kAdbKeys, kAdbMemos},
    {{"AGL", "KVLEDGR.TPS", "KORVO ledger accounts", Program, 143}, kAglFields, kAglKeys},
    {{"GCD", "KVCODES.TPS", "KORVO group codes", Lines, 73}, kGcdFields, kGcdKeys},
    {{"ACTL", "KVCTRL.TPS", "KORVO control", Control, 1392}, kActlFields, kActlKeys},
    {{"VH", "KVVEHCL.TPS", "KORVO vehicles", Program, 508}, kVhFields, kVhKeys, kVhMemos},
    {{"BKH", "KVJOBHDR.TPS", "KORVO job headers", Program, 325}, kBkhFields, kBkhKeys, kBkhMemos},
    {{"BKL", "KVJOBLIN.TPS", "KORVO job lines", Program, 361}, kBklFields, kBklKeys},
    {{"AORH", "KVPOHDR.TPS", "KORVO purchase-order headers", Program, 152}, kAorhFields, kAorhKeys},
    {{"AORL", "KVPOLIN.TPS", "KORVO purchase-order lines", Lines, 306}, kAorlFields, kAorlKeys},
    {{"AAL", "KVALTSTK.TPS", "KORVO alternate stock codes", Lines, 138}, kAalFields, kAalKeys},
    {{"ACAT", "KVCATPRT.TPS", "KORVO catalogue parts", None, 119}, kAcatFields, kAcatKeys},
    {{"AWSUP", "KVCATSUP.TPS", "KORVO catalogue suppliers", None, 31}, kAwsupFields, kAwsupKeys},
    {{"GRP", "KVCATGRP.TPS", "KORVO catalogue groups", None, 66}, kGrpFields, kGrpKeys}};

// Turns the enum value straight into a table position. The value must therefore be one of the
// eighteen entries in kDeclarations.
const Declaration& declaration(LinkedFile file) {
    return kDeclarations[static_cast<std::size_t>(file)];
}

// Maps one element of a linked field to a store field named `name`. Width and places are kept only
// where the kind has them; number kinds get fixed byte sizes.
store::FieldSpec fieldSpec(const Field& field, const std::string& name) {
    switch (field.kind) {
    case Str:
        // Text keeps the declared width, and places stay zero.
        return {name, store::FieldType::Text, field.width, 0};
    case Byte:
        // A Byte field is one byte whatever width the table gives.
        return {name, store::FieldType::Byte, 1, 0};
    case Short:
        return {name, store::FieldType::Short, 2, 0};
    case UShort: // kept whole: a SHORT would wrap values above 32767
    case Long:
        return {name, store::FieldType::Long, 4, 0};
    // Real is an eight-byte floating value, stored as the store's Real.
    case Real:
        return {name, store::FieldType::Real, 8, 0};
    case Dec:
        // Dec leaves the switch and is built by the return below, the only path that passes places
        // on.
        break;
    }
    // Example: {"PRICE_1", Dec, 11, 3} becomes a Decimal field of width 11 with 3 places.
    return {name, store::FieldType::Decimal, field.width, field.places};
}

// Turns a Key into a store key spec by splitting its parts string into named parts, each with its
// sort direction.
store::KeySpec keySpec(const Key& key) {
    // Name and uniqueness come from the Key; the parts list starts empty and is filled by the
    // loop.
    store::KeySpec spec{key.name, {}, key.unique, true, {}};
    // Extraction with >> skips any run of whitespace, so extra spaces never make empty parts and
    // every part read has at least one character.
    std::istringstream parts(key.parts);
    for (std::string part; parts >> part;) {
        // Reading front() is valid here because the loop body only runs on a non-empty token.
        const bool descending = part.front() == '-';
        // The '-' is dropped from the name, so "-INVDATE" becomes the part INVDATE marked
        // descending; a part without it is ascending.
        spec.parts.push_back({descending ? part.substr(1) : part, descending});
    }
    return spec;
}

// Builds the store table spec for one declaration in this order: fields in declared order, then
// memos, then keys, then the cluster key for the two stock files.
store::TableSpec buildSpec(const Declaration& declaration) {
    store::TableSpec spec;
    // Both the table name and the prefix are the file's prefix, for example "ACR" for both.
    spec.name = spec.prefix = declaration.info.prefix;
    for (const Field& field : declaration.fields) {
        // A single field keeps its bare name.
        if (field.count == 1) spec.fields.push_back(fieldSpec(field, field.name));
        // Arrays expand in element order with one-based suffixes. For ACR, BALANCE with count 6
        // adds BALANCE_1 to BALANCE_6, each a Decimal of 11 and 2, before ACTUAL_1 to ACTUAL_12.
        // The count > 1 test stops a single field from also getting a numbered copy.
        for (int i = 1; field.count > 1 && i <= field.count; ++i)
            spec.fields.push_back(
                fieldSpec(field, std::string(field.name) + "_" + std::to_string(i)));
    }
    // Memos come after every fixed field, so the fixed fields keep their declared order at the
    // front of the spec.
    for (const char* memo : declaration.memos)
        spec.fields.push_back({memo, store::FieldType::Memo, kMemoWidth, 0});
    // Keys keep their declared order, so the first key listed in a table is the first key in the
    // spec.
    for (const Key& key : declaration.keys)
        spec.keys.push_back(keySpec(key));
    // Stock files are kept in code order, as the price files are: an export or price
    // update that walks a price file by code then rewrites each page about once.
    if (declaration.info.prefix == std::string_view("STK")) spec.clusterKey = "K_CODE";
    // ASTK's cluster key is CODE_KEY. These two tests are the only places a cluster key is set, so
    // every other file keeps whatever TableSpec holds by default.
    if (declaration.info.prefix == std::string_view("ASTK")) spec.clusterKey = "CODE_KEY";
    return spec;
}

// Size of one element of a field in the linked program's record; declaredRecordBytes multiplies it
// by count.
int fieldBytes(const Field& field) {
    switch (field.kind) {
    case Str:
        return field.width;
    case Byte:
        return 1;
    case Short:
    case UShort:
        // UShort counts two bytes here, although fieldSpec stores it as a four-byte Long: this
        // size follows the linked record, not the store.
        return 2;
    case Long:
        return 4;
    case Real:
        return 8;
    case Dec:
        break;
    }
    // Dec takes width/2+1 bytes with integer division, so width 11 gives 6, 13 gives 7, 5 gives 3,
    // and 15 gives 8.
    return field.width / 2 + 1;
}

} // namespace

// Sums the fixed fields of one file, counting every element. For STK the sum is 449, with UNIT
// counted as three 8-byte elements. Memos and keys add nothing.
int declaredRecordBytes(LinkedFile file) {
    int bytes = 0;
    for (const Field& field : declaration(file).fields)
        bytes += fieldBytes(field) * field.count;
    return bytes;
}

// Returns a reference into the constant kDeclarations table, which stays valid for the whole
// program.
const LinkedFileInfo& linkedFileInfo(LinkedFile file) {
    return declaration(file).info;
}

// Store spec for one file, built by buildSpec and cached for every later call.
const store::TableSpec& linkedSpec(LinkedFile file) {
    // The function-local static is built on the first call, and C++ guarantees this happens once
    // even when threads call together; later calls reuse the vector.
    static const auto specs = [] {
        std::vector<store::TableSpec> all;
        // Specs are built in kDeclarations order, so each spec's position equals its file's enum
        // value.
        for (const Declaration& declaration : kDeclarations)
            all.push_back(buildSpec(declaration));
        return all;
    }();
    // The returned reference stays valid because the static vector is never changed after it is
    // built.
    return specs[static_cast<std::size_t>(file)];
}

} // namespace linked
