/*
 * Loads libpq at run time and looks up each function PRICEDEX_PQ_FUNCTIONS names; loaded is true
 * only when the library opened and every symbol was found.
 */
#include "store/pq_library.h"

#include <dlfcn.h>

namespace store::detail {
namespace {

PqLibrary load() {
    PqLibrary library;
    void* handle = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return library;
    bool whole = true;
#define PRICEDEX_PQ_LOAD(name)                                                                     \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                      \
    whole = whole && library.name != nullptr;
    PRICEDEX_PQ_FUNCTIONS(PRICEDEX_PQ_LOAD)
#undef PRICEDEX_PQ_LOAD
    library.loaded = whole;
    return library;
}

} // namespace

const PqLibrary& pq() {
    // A static local is initialised once, safely across threads, so a failed load is kept and
    // never retried.
    static const PqLibrary library = load();
    return library;
}

} // namespace store::detail
