/*
 * Expands the row table into one allocation and one typed delete per module slot, which needs the
 * proxy classes complete here.
 */
#include "modules/ZRProxyTable.h"

#include <type_traits>

#include "modules/ZRApiAnnot_Proxy.h"
#include "modules/ZRApiDataExtraction_Proxy.h"
#include "modules/ZRApiDom_Proxy.h"
#include "modules/ZRApiForm_Proxy.h"
#include "modules/ZRApiInvoice_Proxy.h"
#include "modules/ZRApiOES_Proxy.h"
#include "modules/ZRApiOfficial_Proxy.h"
#include "modules/ZRApiRender_Proxy.h"
#include "modules/ZRApiSign_Proxy.h"
#include "modules/ZRApiStandardCheck_Proxy.h"
#include "modules/ZRApiX2Y_Proxy.h"

namespace {

template <class P, class I>
void Make(I*& slot, ZRProxyHost* host) {
    // For ZRNoProxy the discarded branch is not instantiated, so that class needs no host
    // constructor and the slot stays null.
    if constexpr (!std::is_same<P, ZRNoProxy>::value) slot = new P(host);
    (void)host;
}

template <class P, class I>
void Free(I*& slot) {
    if constexpr (!std::is_same<P, ZRNoProxy>::value) delete static_cast<P*>(slot);
    // Deleting null does nothing, so a repeated DeleteAll has no effect.
    slot = nullptr;
}

}  // namespace

// Overwrites the slots without freeing them, so call DeleteAll before a second call.
void ZRProxyTable::CreateAll(ZRProxyHost* host) {
#define ZR_PROXY_MAKE(I, get, P) Make<P>(m_##get, host);
    ZR_PROXY_TABLE(ZR_PROXY_MAKE)
#undef ZR_PROXY_MAKE
}

void ZRProxyTable::DeleteAll() {
#define ZR_PROXY_FREE(I, get, P) Free<P>(m_##get);
    ZR_PROXY_TABLE(ZR_PROXY_FREE)
#undef ZR_PROXY_FREE
}
