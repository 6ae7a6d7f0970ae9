// The module proxies the root object owns: one row per module interface it hands
// out, in the order Init makes them (the conversion proxy last). A row names the
// public interface, the root object's accessor and the proxy class (ZRNoProxy
// while the module has none; its accessor then answers null). The table makes
// each proxy with `new Proxy(host)` and deletes it through its own class (the
// module interfaces have no virtual destructor).
#pragma once

#include "zrofdapi/IZRApi.h"

class ZRProxyHost;

#define ZR_PROXY_TABLE(ROW)                                                \
    ROW(IZRApiDom, GetDom, ZRApiDom_Proxy)                             \
    ROW(IZRApiForm, GetForm, ZRApiForm_Proxy)                          \
    ROW(IZRApiRender, GetRender, ZRApiRender_Proxy)                      \
    ROW(IZRApiAnnot, GetAnnot, ZRApiAnnot_Proxy)                       \
    ROW(IZRApiInvoice, GetInvoice, ZRApiInvoice_Proxy)                          \
    ROW(IZRApiStandardCheck, GetStandardCheck, ZRApiStandardCheck_Proxy)        \
    ROW(IZRApiSign, GetSign, ZRApiSign_Proxy)                          \
    ROW(IZRApiOES, GetOES, ZRApiOES_Proxy)                             \
    ROW(IZRApiOfficial, GetOfficial, ZRApiOfficial_Proxy)              \
    ROW(IZRApiDataExtraction, GetDataExtraction, ZRApiDataExtraction_Proxy) \
    ROW(IZRApiX2Y, GetX2Y, ZRApiX2Y_Proxy)

// The proxy class of a module that has none yet.
class ZRNoProxy {};

class ZRProxyTable {
public:
    ZRProxyTable() = default;
    ZRProxyTable(const ZRProxyTable&) = delete;
    ZRProxyTable& operator=(const ZRProxyTable&) = delete;

    // Makes the proxies in row order.
    void CreateAll(ZRProxyHost* host);
    // Deletes them in row order; every accessor answers null afterwards.
    void DeleteAll();

#define ZR_PROXY_ACCESSOR(I, get, P) \
    I* get() const { return m_##get; }
    ZR_PROXY_TABLE(ZR_PROXY_ACCESSOR)
#undef ZR_PROXY_ACCESSOR

private:
#define ZR_PROXY_SLOT(I, get, P) I* m_##get = nullptr;
    ZR_PROXY_TABLE(ZR_PROXY_SLOT)
#undef ZR_PROXY_SLOT
};
