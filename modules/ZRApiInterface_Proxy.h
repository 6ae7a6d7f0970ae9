// Base of the module proxies: the common order of a proxy method, run once for
// every method from a small constant description of it.
//
// Every proxy keeps its descriptions in one list of rows, `D(P, name, method,
// index, from, served, flags, variants)` (see ZR_PROXY_CONSTANT), expanded into
// named constants and into the array its Methods() answers; a static_assert with
// ZRProxyDescribesAll checks the array against the module's method list. A proxy
// method names its description and forwards:
//
//     #define ZR_DOM_PROXY_METHODS(D, P) ...
//         D(P, kGetMetadata, "GetMetadata", M::kGetMetadata, From::Document, kOfdPdfOpg, 0, ) ...
//     ZR_DOM_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiDom_Proxy::")
//
//     Json ZRApiDom_Proxy::GetMetadata(IZRApiContext* ctx, Options options) {
//         return Call(kGetMetadata, ctx, ZRProxyInput(),
//                     [&](ZRProxyCall& c) { return Dom(c)->GetMetadata(ctx, options); });
//     }
//
// The common order: trace the method's name; a null context ends the call; clear
// the calling thread's error record; find the document ("Document not open");
// take its type (or the type the description names); look the plugin interface
// up for the proxy's interface type and that type; test its support flag for the
// method ("Interface(%s) not support the method(%s) on DocType(%s)"); turn away
// types the method does not serve (nothing recorded); forward. The flags of the
// description switch single steps off or add a variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "api/ZRGuard.h"
#include "zrbase/CCA_Mutex.h"
#include "zrofdapi/ZRTypes.h"

class IZRApi_Dev;
class IZRApi_DevInterface;
class ZRProxyHost;
class IZRApiContext;
class IG_Document;
class ICA_StreamReader;
class ZRApiContext_Impl;
class ZRJson;

// Where a method takes the document type that it looks the interface up for.
enum class ZRProxyDocType : uint8_t {
    None,              // no look-up at all: the target (the context) checks on its own
    Document,          // the context's open document (required)
    Argument,          // the document argument (required)
    Fixed,             // the description's fixed type
    Option,            // the "DocType" option; a missing or unknown name gives the fixed type
    File,              // the path: extension, and the "DocType" option / content per flags
    Stream,            // the stream's content, after the "DocType" option per flags
    OptionOrDocument,  // the "DocType" option, else the open document's type, else 0
};

// Variants of the common order.
enum : uint16_t {
    ZRProxy_NeedsDocument = 1u << 0,            // require an open document whatever the type source
    ZRProxy_Quiet = 1u << 1,                    // no trace line, no clearing of the error record
    ZRProxy_NoFlagTest = 1u << 2,               // look up, but test no support flag
    ZRProxy_NoLookup = 1u << 3,                 // no look-up and no support test
    ZRProxy_SaveLock = 1u << 4,                 // hold the document's save lock from the document test on
    ZRProxy_SilentWithoutInterface = 1u << 5,   // no interface: empty result, nothing recorded
    ZRProxy_GuardBeforeTrace = 1u << 6,         // null context or missing argument: empty before the trace
    ZRProxy_RefuseOpenDocument = 1u << 7,       // an open document: empty result before the trace
    ZRProxy_SilentWithoutDocument = 1u << 8,    // no open document: empty result before clearing
    ZRProxy_UseOption = 1u << 9,                // File, Stream: the "DocType" option first
    ZRProxy_ProbeContent = 1u << 10,            // File: the content when the name tells nothing
    ZRProxy_SilentWithoutArgument = 1u << 11,   // a required argument is null: empty result before clearing
};

// The description of one proxy method; proxies keep them as constants made by
// ZRProxyDescribe, with the rare variants chained on.
struct ZRProxyMethod {
    const char* traceName;        // "ZRApiDom_Proxy::GetMetadata"
    unsigned char methodIndex;    // support flag and method name; ZRMethodNone: no support test
    ZRProxyDocType docTypeFrom;
    ZRDocType fixedDocType;       // Fixed, and the fallback of Option
    uint32_t served;              // bit per document type (ZRServed); 0: every type
    uint16_t flags;
    int emptyInt;                 // the empty result of integer methods
    ZRErrorCode missingCode;      // when set: recorded with missingText when no interface is registered
    const char* missingText;

    // A fixed type (and fallback of Option) other than OFD.
    constexpr ZRProxyMethod FixedType(ZRDocType type) const {
        ZRProxyMethod m = *this;
        m.fixedDocType = type;
        return m;
    }
    // An empty result of integer methods other than 0.
    constexpr ZRProxyMethod EmptyInt(int value) const {
        ZRProxyMethod m = *this;
        m.emptyInt = value;
        return m;
    }
    // No interface registered: `code` and `text` instead of the refusal of the support test.
    constexpr ZRProxyMethod WhenMissing(ZRErrorCode code, const char* text) const {
        ZRProxyMethod m = *this;
        m.missingCode = code;
        m.missingText = text;
        return m;
    }
    // The same description under another trace name, for methods that share one row.
    constexpr ZRProxyMethod Traced(const char* name) const {
        ZRProxyMethod m = *this;
        m.traceName = name;
        return m;
    }
};

// The description of a method: fixed type OFD, empty integer 0, the common
// refusal when no interface is registered.
constexpr ZRProxyMethod ZRProxyDescribe(const char* traceName, unsigned char methodIndex, ZRProxyDocType from,
                                        uint32_t served = 0, uint16_t flags = 0) {
    return ZRProxyMethod{traceName, methodIndex, from, ZRDocType_OFD, served, flags, 0, ZR_OK, nullptr};
}

// Expansions of a proxy's description list, whose rows are
// `D(P, name, method, index, from, served, flags, variants)`: `P` is the proxy's
// trace prefix ("ZRApiForm_Proxy::"), `method` the method's name, `variants` the
// chained rare variants (`.EmptyInt(-1)`) or nothing.
#define ZR_PROXY_CONSTANT(P, name, method, index, from, served, flags, ...) \
    constexpr ZRProxyMethod name = ZRProxyDescribe(P method, index, from, served, flags) __VA_ARGS__;
#define ZR_PROXY_ELEMENT(P, name, ...) name,

// A proxy's descriptions, for the check that they cover its module's method list.
struct ZRProxyMethodSet {
    const ZRProxyMethod* methods;
    size_t count;
};

constexpr bool ZRProxyIndexIn(unsigned char index, const unsigned char* list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (list[i] == index) return true;
    return false;
}

// The body of both ZRProxyDescribesAll: each listed index is described exactly
// when it is not one of `elsewhere`.
constexpr bool ZRProxyCovers(const ZRProxyMethod* described, size_t n, const unsigned char* listed, size_t l,
                             const unsigned char* elsewhere, size_t e) {
    for (size_t i = 0; i < l; ++i) {
        bool found = false;
        for (size_t j = 0; j < n && !found; ++j) found = described[j].methodIndex == listed[i];
        if (found == ZRProxyIndexIn(listed[i], elsewhere, e)) return false;
    }
    return true;
}

// True when every index of a module's method list has a description in `described`.
template <size_t N, size_t L>
constexpr bool ZRProxyDescribesAll(const ZRProxyMethod (&described)[N], const unsigned char (&listed)[L]) {
    return ZRProxyCovers(described, N, listed, L, nullptr, 0);
}
// The same but for the indices of `elsewhere`, which no description uses: the
// module tests them outside its proxy's descriptions, or no method uses them.
template <size_t N, size_t L, size_t E>
constexpr bool ZRProxyDescribesAll(const ZRProxyMethod (&described)[N], const unsigned char (&listed)[L],
                                   const unsigned char (&elsewhere)[E]) {
    return ZRProxyCovers(described, N, listed, L, elsewhere, E);
}

constexpr uint32_t ZRServed() { return 0; }
template <class... Rest>
constexpr uint32_t ZRServed(ZRDocType first, Rest... rest) {
    return (1u << static_cast<unsigned>(first)) | ZRServed(rest...);
}

// What a description may need from the call's arguments.
struct ZRProxyInput {
    IG_Document* document = nullptr;     // Argument
    const ZRJson* options = nullptr;     // Option, File, Stream, OptionOrDocument
    const char* utf8Path = nullptr;      // File
    const wchar_t* widePath = nullptr;   // File
    ICA_StreamReader* stream = nullptr;  // Stream
    bool argumentMissing = false;        // a required argument is null (ZRProxy_GuardBeforeTrace,
                                         // ZRProxy_SilentWithoutArgument)

    static ZRProxyInput Doc(IG_Document* d) {
        ZRProxyInput in;
        in.document = d;
        return in;
    }
    static ZRProxyInput Options(const ZRJson* o) {
        ZRProxyInput in;
        in.options = o;
        return in;
    }
    static ZRProxyInput Path(const char* p, const ZRJson* o = nullptr) {
        ZRProxyInput in;
        in.utf8Path = p;
        in.options = o;
        return in;
    }
    static ZRProxyInput Path(const wchar_t* p, const ZRJson* o = nullptr) {
        ZRProxyInput in;
        in.widePath = p;
        in.options = o;
        return in;
    }
    static ZRProxyInput Stream(ICA_StreamReader* s, const ZRJson* o = nullptr) {
        ZRProxyInput in;
        in.stream = s;
        in.options = o;
        return in;
    }
    // Arguments that must all be present.
    template <class... P>
    static ZRProxyInput Required(const P*... p) {
        ZRProxyInput in;
        in.argumentMissing = (... || (p == nullptr));
        return in;
    }
};

// State of one call that passed the checks; releases the save lock when it ends.
class ZRProxyCall {
public:
    ZRProxyCall() = default;
    ~ZRProxyCall() {
        if (m_saveLock) m_saveLock->Unlock();
    }
    ZRProxyCall(const ZRProxyCall&) = delete;
    ZRProxyCall& operator=(const ZRProxyCall&) = delete;

    ZRApiContext_Impl* Context() const { return m_context; }
    IG_Document* Document() const { return m_document; }  // null where none was asked for
    ZRDocType DocType() const { return m_docType; }
    IZRApi_DevInterface* Interface() const { return m_interface; }  // null without a look-up

private:
    friend class ZRApiInterface_Proxy;
    ZRApiContext_Impl* m_context = nullptr;
    IG_Document* m_document = nullptr;
    ZRDocType m_docType = ZRDocType_Unknown;
    IZRApi_DevInterface* m_interface = nullptr;
    const CCA_MutexObject* m_saveLock = nullptr;
};

// The empty result of a method: false, the description's integer, null, an empty
// string, a pointer holding null.
template <class R>
inline R ZRProxyEmpty(const ZRProxyMethod& m) {
    if constexpr (std::is_same<R, bool>::value) {
        return false;
    } else if constexpr (std::is_integral<R>::value || std::is_enum<R>::value) {
        return static_cast<R>(m.emptyInt);
    } else {
        (void)m;
        return R();
    }
}

class ZRApiInterface_Proxy {
public:
    ZRApiInterface_Proxy(ZRProxyHost* host, unsigned char interfaceType);

    IZRApi_Dev* Api() const { return m_api; }
    ZRProxyHost* Host() const { return m_host; }
    unsigned char InterfaceType() const { return m_interfaceType; }

    // The shared body of IsSupportMethod: the registry's answer for this interface type.
    bool SupportsMethod(ZRDocType docType, unsigned char methodIndex) const;

protected:
    // Runs the checks of `m`; on success `call` holds what the forward needs.
    bool Enter(const ZRProxyMethod& m, IZRApiContext* ctx, const ZRProxyInput& in, ZRProxyCall& call) const;

    // The whole method: checks, then `forward(call)`, or the empty result. Nothing
    // thrown below (a plugin's exception included) leaves the method: it becomes a
    // failure in the calling thread's record (ZR_E_EXCEPTION, ZR_E_OUT_OF_MEMORY), as
    // does one that a model hook swallowed below when nothing else was recorded.
    template <class Fn>
    auto Call(const ZRProxyMethod& m, IZRApiContext* ctx, const ZRProxyInput& in, Fn&& forward) const
        -> decltype(forward(std::declval<ZRProxyCall&>())) {
        using R = decltype(forward(std::declval<ZRProxyCall&>()));
        try {
            zr::FailureWatch watch;
            ZRProxyCall call;
            if (!Enter(m, ctx, in, call)) return ZRProxyEmpty<R>(m);
            R result = forward(call);
            RecordSwallowed(ctx, watch);
            return result;
        } catch (...) {
            RecordException(m, ctx);
        }
        return ZRProxyEmpty<R>(m);
    }

    // Records the refusal of the support test for `docType` in the calling thread's record.
    void RecordNotSupported(IZRApiContext* ctx, unsigned char methodIndex, ZRDocType docType) const;

private:
    // Inside a catch block: the exception as the failure of `m` in the context's record.
    static void RecordException(const ZRProxyMethod& m, IZRApiContext* ctx) noexcept;
    // A failure that a call below swallowed, when the record holds nothing else.
    static void RecordSwallowed(IZRApiContext* ctx, zr::FailureWatch& watch);
    ZRDocType ResolveDocType(const ZRProxyMethod& m, const ZRProxyInput& in, IG_Document* openDocument) const;

    ZRProxyHost* m_host;
    IZRApi_Dev* m_api;
    unsigned char m_interfaceType;
};
