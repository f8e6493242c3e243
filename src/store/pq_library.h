#pragma once

// Internal to the store: PostgreSQL's client library, loaded when the first data file of
// a folder in a database is opened. A program that keeps its files on disk never loads it.

#include <libpq-fe.h>

namespace store::detail {

// clang-format off
#define PRICEDEX_PQ_FUNCTIONS(F) \
    F(PQclear) \
    F(PQcmdStatus) \
    F(PQcmdTuples) \
    F(PQconnectdb) \
    F(PQerrorMessage) \
    F(PQexec) \
    F(PQexecPrepared) \
    F(PQfinish) \
    F(PQftype) \
    F(PQgetisnull) \
    F(PQgetlength) \
    F(PQgetvalue) \
    F(PQntuples) \
    F(PQprepare) \
    F(PQreset) \
    F(PQresultErrorField) \
    F(PQresultErrorMessage) \
    F(PQresultStatus) \
    F(PQsetNoticeProcessor) \
    F(PQstatus) \
    F(PQtransactionStatus)
// clang-format on

struct PqLibrary {
#define PRICEDEX_PQ_MEMBER(name) decltype(&::name) name = nullptr;
    PRICEDEX_PQ_FUNCTIONS(PRICEDEX_PQ_MEMBER)
#undef PRICEDEX_PQ_MEMBER
    bool loaded = false;
};

// The library's functions; `loaded` false when it is not installed.
const PqLibrary& pq();

} // namespace store::detail
