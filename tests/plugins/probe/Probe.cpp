// The probe plugin (see tests/kit/Probe.h). Each module interface it serves is
// one class whose operations are expanded from the module's operation list.
#include "Probe.h"

#include "PlainModel.h"

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <mutex>
#include <type_traits>
#include <utility>

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiAnnot_Dev.h"
#include "zrofdapi/IZRApiDataExtraction_Dev.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiForm_Dev.h"
#include "zrofdapi/IZRApiInvoice_Dev.h"
#include "zrofdapi/IZRApiOES_Dev.h"
#include "zrofdapi/IZRApiOfficial_Dev.h"
#include "zrofdapi/IZRApiSign_Dev.h"
#include "zrofdapi/IZRApiStandardCheck_Dev.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"

using zrtest::ProbeCall;
using zrtest::ProbeControl;

namespace {

// ---- the record of calls

class Probe : public ProbeControl {
public:
    std::vector<ProbeCall> TakeCalls() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<ProbeCall> out;
        out.swap(m_calls);
        return out;
    }
    void SetRecording(bool on) override { m_recording.store(on); }
    IZRApi_DevInterface* Interface(unsigned char interfaceType, ZRDocType docType) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_interfaces.find(std::make_pair(interfaceType, docType));
        return it == m_interfaces.end() ? nullptr : it->second;
    }
    void SetHook(std::function<void(const ProbeCall&)> hook) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }

    void ScriptSignInfos(const CCA_ObjArrayTemplate<SignInfo>& infos, bool answer) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signInfos = infos;
        m_signAnswer = answer;
    }
    // Appends the scripted signatures; the scripted answer.
    bool TakeSignInfos(CCA_ObjArrayTemplate<SignInfo>& out) {
        std::lock_guard<std::mutex> lock(m_mutex);
        out.Append(m_signInfos);
        return m_signAnswer;
    }

    bool Recording() const { return m_recording.load(std::memory_order_relaxed); }
    void Record(ProbeCall call) {
        std::function<void(const ProbeCall&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (Recording()) m_calls.push_back(call);
            hook = m_hook;
        }
        if (hook) hook(call);
    }
    void Add(IZRApi_DevInterface* i) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interfaces[std::make_pair(i->GetInterfaceType(), i->DocType())] = i;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interfaces.clear();
        m_calls.clear();
        m_hook = nullptr;
        m_signInfos.RemoveAll();
        m_signAnswer = true;
        m_recording.store(true);
    }

private:
    std::mutex m_mutex;
    std::vector<ProbeCall> m_calls;
    std::map<std::pair<unsigned char, ZRDocType>, IZRApi_DevInterface*> m_interfaces;
    std::function<void(const ProbeCall&)> m_hook;
    std::atomic<bool> m_recording{true};
    CCA_ObjArrayTemplate<SignInfo> m_signInfos;
    bool m_signAnswer = true;
};

Probe g_probe;

// ---- arguments as text

std::string Text(const char* s) { return s ? s : "nullptr"; }
std::string Text(const wchar_t* s) { return s ? CCA_StringConverter::unicode_to_utf8(s).c_str() : "nullptr"; }
std::string Text(const CCA_String& s) { return s.c_str(); }
[[maybe_unused]] std::string Text(bool b) { return b ? "true" : "false"; }
template <class T>
std::string Text(const ZRSharedPtr<T>& json) {
    return json ? ZRJsonFactory::Print(json.get()).c_str() : "null";
}
std::string Text(ZRStandardCheckCallback callback) { return callback ? "callback" : "nullptr"; }
template <class T>
std::string Text(T* p) {
    if (!p) return "nullptr";
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(p));
    return text;
}
template <class T, class = typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value>::type>
std::string Text(T value) {
    return std::to_string(static_cast<long long>(value));
}

std::string Text(const CCA_ObjArrayTemplate<SignInfo>& infos) { return "signinfos:" + Text(infos.GetSize()); }
// Invoice records as their JSON form; lists of texts as [a,b].
std::string Text(const G_InvoiceInfoData& d) { return d.ToString().c_str(); }
std::string Text(const CCA_ObjArrayTemplate<CCA_String>& list) {
    std::string out = "[";
    for (int i = 0; i < list.GetSize(); ++i) out += (i ? "," : "") + Text(list[i]);
    return out + "]";
}

// The seal system's records: a few fields show they arrived whole.
std::string Text(const OESVerifyInfo& v) { return "verify:" + Text(v.text1) + "/" + Text(v.text8) + "/" + Text(v.flag); }
std::string Text(const OESDrawImageInfo& d) {
    return "draw:" + Text(d.text1) + "/" + Text(d.number1) + "/" + Text(d.number8) + "/" + Text(d.flag5);
}

void Capture(ProbeCall& call, bool& seen, const ZRSharedPtr<const ZRJson>& options) {
    if (seen) return;
    seen = true;
    call.options = options.get();
}
// The seal system passes its options as writable JSON.
void Capture(ProbeCall& call, bool& seen, const ZRSharedPtr<ZRJson>& options) {
    if (seen) return;
    seen = true;
    call.options = options.get();
}
template <class T>
void Capture(ProbeCall&, bool&, const T&) {}

// JSON out-arguments are filled.
void Fill(ZRSharedPtr<ZRJson>& out, const char* name) {
    out = ZRJsonFactory::CreateObject();
    out->SetString("Op", name);
}
// Invoice records to fill get the operation's name as invoice number.
void Fill(G_InvoiceInfoData& out, const char* name) { out.InvoiceNo = name; }
template <class T>
void Fill(T&&, const char*) {}

void TakeScripted(CCA_ObjArrayTemplate<SignInfo>& out, bool& answer) { answer = g_probe.TakeSignInfos(out); }
template <class T>
void TakeScripted(T&&, bool&) {}

template <class T>
constexpr bool kIsSignInfos = std::is_same<typename std::decay<T>::type, CCA_ObjArrayTemplate<SignInfo>>::value;

// ---- answers by result type

template <class R>
struct Result {
    static R Make(IZRApi_DevInterface&, int slot, const char* name) {
        if constexpr (std::is_same<R, bool>::value) {
            return true;
        } else if constexpr (std::is_integral<R>::value || std::is_enum<R>::value) {
            return static_cast<R>(slot);
        } else if constexpr (std::is_same<R, CCA_String>::value) {
            return CCA_String(name);
        } else if constexpr (std::is_same<R, ZRSharedPtr<ZRJson>>::value) {
            R answer;
            Fill(answer, name);
            return answer;
        } else {
            return R();
        }
    }
};

template <>
struct Result<IG_Package*> {
    static IG_Package* Make(IZRApi_DevInterface& self, int, const char*) { return new PlainPackage(self.DocType()); }
};

// Lists of texts: the operation's name alone.
template <>
struct Result<CCA_ObjArrayTemplate<CCA_String>> {
    static CCA_ObjArrayTemplate<CCA_String> Make(IZRApi_DevInterface&, int, const char* name) {
        CCA_ObjArrayTemplate<CCA_String> list;
        list.Add(CCA_String(name));
        return list;
    }
};

// The body of every operation: records the call, fills out-arguments, answers.
template <class R>
struct Answer {
    Answer(IZRApi_DevInterface* self, int slot, const char* name) : m_self(self), m_slot(slot), m_name(name) {}

    template <class... A>
    R operator()(IZRApiContext*, A&&... args) const {
        if (g_probe.Recording()) {
            ProbeCall call{m_self->GetInterfaceType(), m_slot, m_name, m_self->DocType(), nullptr, {}};
            bool seen = false;
            (Capture(call, seen, args), ...);
            (void)seen;
            (call.args.push_back(Text(args)), ...);
            g_probe.Record(std::move(call));
        }
        (Fill(std::forward<A>(args), m_name), ...);
        if constexpr (std::is_same<R, bool>::value && (kIsSignInfos<A> || ...)) {
            // GetSignInfo: the scripted signatures.
            bool answer = true;
            (TakeScripted(args, answer), ...);
            return answer;
        } else {
            return Result<R>::Make(*m_self, m_slot, m_name);
        }
    }

private:
    IZRApi_DevInterface* m_self;
    int m_slot;
    const char* m_name;
};

#define ZR_PROBE_OPERATION(slot, R, op, params, args) \
    R op params override { return Answer<R>(this, slot, #op) args; }

void SupportEveryMethod(IZRApi_DevInterface& i) {
    for (int m = 1; m < IZRApi_DevInterface::kMethodFlagCount; ++m) i.SetSupportMethod(static_cast<unsigned char>(m));
}

// ---- one class per module

class ProbeDom : public IZRApiDom_Dev {
public:
    explicit ProbeDom(ZRDocType type) : IZRApiDom_Dev(type) { SupportEveryMethod(*this); }
    ZR_DOM_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeAnnot : public IZRApiAnnot_Dev {
public:
    explicit ProbeAnnot(ZRDocType type) : IZRApiAnnot_Dev(type) { SupportEveryMethod(*this); }
    ZR_ANNOT_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeForm : public IZRApiForm_Dev {
public:
    explicit ProbeForm(ZRDocType type) : IZRApiForm_Dev(type) { SupportEveryMethod(*this); }
    ZR_FORM_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeInvoice : public IZRApiInvoice_Dev {
public:
    explicit ProbeInvoice(ZRDocType type) : IZRApiInvoice_Dev(type) { SupportEveryMethod(*this); }
    ZR_INVOICE_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeOfficial : public IZRApiOfficial_Dev {
public:
    explicit ProbeOfficial(ZRDocType type) : IZRApiOfficial_Dev(type) { SupportEveryMethod(*this); }
    ZR_OFFICIAL_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeSign : public IZRApiSign_Dev {
public:
    explicit ProbeSign(ZRDocType type) : IZRApiSign_Dev(type) { SupportEveryMethod(*this); }
    ZR_SIGN_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeOES : public IZRApiOES_Dev {
public:
    explicit ProbeOES(ZRDocType type) : IZRApiOES_Dev(type) { SupportEveryMethod(*this); }
    ZR_OES_DEV_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeStandardCheck : public IZRApiStandardCheck_Dev {
public:
    explicit ProbeStandardCheck(ZRDocType type) : IZRApiStandardCheck_Dev(type) { SupportEveryMethod(*this); }
    // The one operation without a context.
    void SetStandardCheckCallback(ZRStandardCheckCallback callback, void* userData) override {
        Answer<void>(this, 2, "SetStandardCheckCallback")(nullptr, callback, userData);
    }
    ZR_STANDARDCHECK_OPERATIONS(ZR_PROBE_OPERATION)
};

class ProbeDataExtraction : public IZRApiDataExtraction_Dev {
public:
    explicit ProbeDataExtraction(ZRDocType type) : IZRApiDataExtraction_Dev(type) { SupportEveryMethod(*this); }
    ZR_DATAEXTRACTION_OPERATIONS(ZR_PROBE_OPERATION)
};

template <class I>
void RegisterProbes(IZRApiPluginCommon* self, std::initializer_list<ZRDocType> types = {ZRDocType_OFD, ZRDocType_PDF,
                                                                                         ZRDocType_OPG, ZRDocType_CEB}) {
    for (ZRDocType type : types) {
        I* i = new I(type);
        if (ZRFailed(self->RegisterInterface(i))) {
            delete i;
            continue;
        }
        g_probe.Add(i);
    }
}

}  // namespace

extern "C" {

ZR_API ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    g_probe.Reset();
    IZRApiPluginCommon* self = new IZRApiPluginCommon(api, "zr_probe");
    RegisterProbes<ProbeDom>(self);
    RegisterProbes<ProbeForm>(self);
    RegisterProbes<ProbeInvoice>(self);
    RegisterProbes<ProbeAnnot>(self);
    RegisterProbes<ProbeOfficial>(self);
    RegisterProbes<ProbeOES>(self, {ZRDocType_ANY});
    RegisterProbes<ProbeStandardCheck>(self);
    RegisterProbes<ProbeSign>(self, {ZRDocType_OFD, ZRDocType_PDF, ZRDocType_CEB});
    RegisterProbes<ProbeDataExtraction>(self);
    *plugin = self;
    return ZR_OK;
}

ZR_API void ZRUninitPlugin(IZRApiPlugin* plugin) {
    g_probe.Reset();
    if (!plugin) return;
    plugin->UnregisterAllInterface();
    delete plugin;
}

ZR_API ProbeControl* Probe_Control() { return &g_probe; }

}  // extern "C"
