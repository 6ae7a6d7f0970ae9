// The interface registry of the root object: one table by interface type and
// document type, and the conversion map keyed by (source << 16) | target.
#include "api/ZRApi_Impl.h"
#include "api/ZRLog.h"

// ---- the interface base classes

IZRApi_DevInterface::IZRApi_DevInterface(unsigned char interfaceType, ZRDocType docType)
    : m_interfaceType(interfaceType), m_docType(docType), m_supportFlags() {}

IZRApi_DevInterface::IZRApi_DevInterface(const IZRApi_DevInterface& other) = default;

IZRApi_DevInterface& IZRApi_DevInterface::operator=(const IZRApi_DevInterface& other) = default;

IZRApi_DevInterface::~IZRApi_DevInterface() = default;

void IZRApi_DevInterface::Reserved() {}

IZRApi_DevX2YInterface::IZRApi_DevX2YInterface(ZRDocType x, ZRDocType y)
    : IZRApi_DevInterface(ZRInterfaceType_CONVERT, x), m_yDocType(y) {}

IZRApi_DevX2YInterface::IZRApi_DevX2YInterface(const IZRApi_DevX2YInterface& other) = default;

IZRApi_DevX2YInterface& IZRApi_DevX2YInterface::operator=(const IZRApi_DevX2YInterface& other) = default;

IZRApi_DevX2YInterface::~IZRApi_DevX2YInterface() = default;

// ---- registration

namespace {

// False, with an error line naming the argument, for a value outside the tables.
bool Known(bool known, const char* what, int value) {
    if (!known) ZRLOG_ERROR("Unknown %s(%d)", what, value);
    return known;
}

}  // namespace

ZRErrorCode ZRApi_Impl::RegisterInterface(IZRApi_DevInterface* i) {
    ZRLOG_TRACE("ZRApi_Impl::RegisterInterface");
    if (!i) return ZR_E_INVALID_PARAM;
    const unsigned char type = i->GetInterfaceType();
    if (!Known(IsTableInterfaceType(type), "interfaceType", type)) return ZR_E_INVALID_PARAM;
    if (type == ZRInterfaceType_CONVERT) {
        IZRApi_DevX2YInterface* x2y = dynamic_cast<IZRApi_DevX2YInterface*>(i);
        if (!x2y) return ZR_E_INVALID_PARAM;
        const ZRDocType x = x2y->GetXDocType();
        const ZRDocType y = x2y->GetYDocType();
        if (!Known(ZRIsDocType(x), "xDocType", x)) return ZR_E_INVALID_PARAM;
        if (!Known(ZRIsDocType(y), "yDocType", y)) return ZR_E_INVALID_PARAM;
        IZRApi_DevX2YInterface*& slot = m_convertMap[ConvertKey(x, y)];
        if (slot) {
            ZRLOG_ERROR("Interface already exists. xDocType(%s) yDocType(%s)", GetDocTypeName(x), GetDocTypeName(y));
            return ZR_W_INTERFACE_EXISTS;
        }
        slot = x2y;
        ZRLOG_INFO("Register interface success, interfaceType(%s), xDocType(%s) yDocType(%s)",
                   GetInterfaceTypeName(type), GetDocTypeName(x), GetDocTypeName(y));
        AddConvertEdges(x2y);
        return ZR_OK;
    }
    const ZRDocType doc = i->DocType();
    if (!Known(ZRIsDocType(doc), "docType", doc)) return ZR_E_INVALID_PARAM;
    IZRApi_DevInterface*& slot = m_registry[type][doc];
    if (slot) {
        ZRLOG_ERROR("Interface already exists. interfaceType(%s) docType(%s)", GetInterfaceTypeName(type),
                    GetDocTypeName(doc));
        return ZR_W_INTERFACE_EXISTS;
    }
    slot = i;
    ZRLOG_INFO("Register interface success, interfaceType(%s), docType(%s)", GetInterfaceTypeName(type),
               GetDocTypeName(doc));
    return ZR_OK;
}

ZRErrorCode ZRApi_Impl::UnregisterInterface(IZRApi_DevInterface* i) {
    ZRLOG_TRACE("ZRApi_Impl::UnregisterInterface");
    if (!i) return ZR_E_INVALID_PARAM;
    const unsigned char type = i->GetInterfaceType();
    if (type == ZRInterfaceType_CONVERT) {
        IZRApi_DevX2YInterface* x2y = dynamic_cast<IZRApi_DevX2YInterface*>(i);
        const ZRDocType x = i->DocType();
        const ZRDocType y = x2y ? x2y->GetYDocType() : ZRDocType_Unknown;
        auto it = m_convertMap.find(ConvertKey(x, y));
        if (x2y && it != m_convertMap.end() && it->second == x2y) {
            m_convertMap.erase(it);
            // The conversion graph keeps the interface's edges.
            ZRLOG_INFO("Unregister interface success, interfaceType(%s), xDocType(%s) yDocType(%s)",
                       GetInterfaceTypeName(type), GetDocTypeName(x), GetDocTypeName(y));
            return ZR_OK;
        }
        if (x2y && it != m_convertMap.end() && it->second)
            ZRLOG_WARN("Record interface not same with param. xDocType(%s) yDocType(%s).", GetDocTypeName(x),
                       GetDocTypeName(y));
        else
            ZRLOG_WARN("Not found interface. xDocType(%s) yDocType(%s).", GetDocTypeName(x), GetDocTypeName(y));
        return ZR_W_INTERFACE_NOT_FOUND;
    }
    const ZRDocType doc = i->DocType();
    IZRApi_DevInterface* const* slot =
        IsTableInterfaceType(type) && ZRIsDocType(doc) ? &m_registry[type][doc] : nullptr;
    if (slot && *slot == i) {
        m_registry[type][doc] = nullptr;
        ZRLOG_INFO("Unregister interface success, interfaceType(%s), docType(%s)", GetInterfaceTypeName(type),
                   GetDocTypeName(doc));
        return ZR_OK;
    }
    if (slot && *slot)
        ZRLOG_WARN("Record interface not same with param. interfaceType(%s) docType(%s).",
                   GetInterfaceTypeName(type), GetDocTypeName(doc));
    else
        ZRLOG_WARN("Not found interface. interfaceType(%s) docType(%s).", GetInterfaceTypeName(type),
                   GetDocTypeName(doc));
    return ZR_W_INTERFACE_NOT_FOUND;
}

// ---- lookups

IZRApi_DevInterface* ZRApi_Impl::GetInterface(unsigned char interfaceType, ZRDocType docType) {
    ZRLOG_TRACE("ZRApi_Impl::GetInterface");
    if (!Known(IsTableInterfaceType(interfaceType), "interfaceType", interfaceType)) return nullptr;
    if (!Known(ZRIsDocType(docType), "docType", docType)) return nullptr;
    ZRLOG_TRACE("GetInterface interfaceType(%s), docType(%s)", GetInterfaceTypeName(interfaceType),
                GetDocTypeName(docType));
    IZRApi_DevInterface* i = m_registry[interfaceType][docType];
    if (!i)
        ZRLOG_ERROR("Not found interface. interfaceType(%s) docType(%s).", GetInterfaceTypeName(interfaceType),
                    GetDocTypeName(docType));
    return i;
}

IZRApi_DevInterface* ZRApi_Impl::GetX2YInterface(ZRDocType x, ZRDocType y) {
    ZRLOG_TRACE("ZRApi_Impl::GetX2YInterface");
    if (!Known(ZRIsDocType(x), "xDocType", x)) return nullptr;
    if (!Known(ZRIsDocType(y), "yDocType", y)) return nullptr;
    ZRLOG_TRACE("GetInterface, interfaceType(%s), xDocType(%s) yDocType(%s)",
                GetInterfaceTypeName(ZRInterfaceType_CONVERT), GetDocTypeName(x), GetDocTypeName(y));
    auto it = m_convertMap.find(ConvertKey(x, y));
    if (it == m_convertMap.end() || !it->second) {
        ZRLOG_ERROR("Not found interface. xDocType(%s) yDocType(%s).", GetDocTypeName(x), GetDocTypeName(y));
        return nullptr;
    }
    return it->second;
}
