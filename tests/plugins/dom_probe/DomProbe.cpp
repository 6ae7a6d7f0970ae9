// The DOM probe plugin (see DomProbe.h).
#include "DomProbe.h"

#include <atomic>
#include <map>
#include <mutex>

#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/ZRExport.h"

namespace {

// ---- a package with one empty document of the probe's type

class ProbeDocument : public IG_Document {
public:
    ProbeDocument(ZRDocType type, IG_Package* package, int index)
        : IG_Document(index, 0), m_type(type), m_package(package) {}
    // Closed here rather than in the base destructor, where the overrides of this class are no
    // longer reachable.
    ~ProbeDocument() override { CloseAllPage(); }

    ZRDocType DocType() override { return m_type; }
    IG_Package* Package() override { return m_package; }
    int VersionCount() override { return 1; }
    CCA_String FilePath() override { return CCA_String(); }
    // There are no pages, so no index has an id and no id has an index; 0 and -1 are the answers
    // for "none".
    unsigned PageID(int) override { return 0; }
    int PageIndexByID(unsigned) override { return -1; }
    IG_TextSearch* CreateSearch(const IG_TextSearchOptions&, ZRSharedPtr<const ZRJson>) override { return nullptr; }
    bool CanModifyPages() override { return false; }
    bool IsModified() override { return false; }
    void FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>&, unsigned) override {}

protected:
    bool _ParseDocument() override { return true; }
    bool _LoadSignature() override { return true; }
    int _PageCount() override { return 0; }
    IG_Page* _LoadPage(int) override { return nullptr; }

private:
    ZRDocType m_type;
    IG_Package* m_package;
};

class ProbePackage : public IG_Package {
public:
    explicit ProbePackage(ZRDocType type) : m_type(type) { SetDocumentCount(1); }
    // The document holds a bare pointer to this package, so it has to go first.
    ~ProbePackage() override { CloseAllDocument(); }


protected:
    IG_Document* _LoadDocument(int docIndex, int, ZRSharedPtr<ZRJson>) override {
        return new ProbeDocument(m_type, this, docIndex);
    }
    IG_Document* _AddDocument(int docIndex) override { return new ProbeDocument(m_type, this, docIndex); }

private:
    ZRDocType m_type;
};

// ---- the record of calls

class Probe : public DomProbeControl {
public:
    // Hands over the calls and empties the list under one lock, so a call is delivered by exactly
    // one take, even when others are recorded meanwhile.
    std::vector<DomProbeCall> TakeCalls() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<DomProbeCall> out;
        out.swap(m_calls);
        return out;
    }
    // Needs no lock, as the flag is atomic. A call that has already passed the check in Record is
    // still recorded.
    void SetRecording(bool on) override { m_recording.store(on); }
    // Null for a type whose interface was not registered. The pointer is borrowed: the plugin's
    // uninit entry clears this table and unregisters the interfaces.
    IZRApiDom_Dev* Interface(ZRDocType docType) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_interfaces.find(docType);
        return it == m_interfaces.end() ? nullptr : it->second;
    }
    // An empty function switches the hook off. A call that has already copied the old hook may
    // still run it afterwards.
    void SetHook(std::function<void(const DomProbeCall&)> hook) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }

    // Notes one operation and then runs the hook on the calling thread, so a slow or blocking hook
    // holds up that operation.
    void Record(int position, const char* name, ZRDocType docType, const void* options) {
        // Relaxed order is enough: the flag guards no other data, and the list and the hook are
        // read under the mutex.
        if (!m_recording.load(std::memory_order_relaxed)) return;
        // Only the address of the options is kept, not a share in them. It serves to compare
        // identity and may dangle once the operation has returned.
        const DomProbeCall call{position, name, docType, options};
        std::function<void(const DomProbeCall&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stored before the hook runs, so a hook that calls TakeCalls finds its own call in
            // the result.
            m_calls.push_back(call);
            hook = m_hook;
        }
        // Runs on a copy with the mutex released. The mutex is not recursive, so a hook that
        // called TakeCalls, Interface or SetHook under the lock would deadlock.
        if (hook) hook(call);
    }
    void Add(ZRDocType docType, IZRApiDom_Dev* i) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interfaces[docType] = i;
    }
    // Goes back to the state of a fresh probe: no interfaces, calls or hook, and recording
    // switched on again.
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interfaces.clear();
        m_calls.clear();
        m_hook = nullptr;
        m_recording.store(true);
    }

private:
    std::mutex m_mutex;
    std::vector<DomProbeCall> m_calls;
    std::map<ZRDocType, IZRApiDom_Dev*> m_interfaces;
    std::function<void(const DomProbeCall&)> m_hook;
    std::atomic<bool> m_recording{true};
};

// One object for the whole library, shared by the interfaces of every document type; the type
// stored with a call tells them apart.
Probe g_probe;

// ---- the DOM interface: every operation records itself and answers

class ProbeDom : public IZRApiDom_Dev {
public:
    explicit ProbeDom(ZRDocType type) : IZRApiDom_Dev(type) {
        // Flags the methods from 1 to kMethodFlagCount - 1 as supported, so no operation below is
        // held back for want of its flag.
        for (int m = 1; m < kMethodFlagCount; ++m) SetSupportMethod(static_cast<unsigned char>(m));
    }

    // The first argument of the helper is the position that identifies the operation in the
    // record. Names alone would not do, since overloads share them.
    IG_Package* OpenPackage(IZRApiContext*, const wchar_t*, Options options) override {
        return Package(2, "OpenPackage", options);
    }
    IG_Package* OpenPackageFromStream(IZRApiContext*, ICA_StreamReader*, Options options) override {
        return Package(3, "OpenPackageFromStream", options);
    }
    IG_Package* OpenPackageFromNetStream(IZRApiContext*, void*, Options options) override {
        return Package(4, "OpenPackageFromNetStream", options);
    }
    IG_Package* CreatePackage(IZRApiContext*, void*, Options options) override {
        return Package(5, "CreatePackage", options);
    }
    IG_Package* CreatePackageAtPath(IZRApiContext*, const wchar_t*, Options options) override {
        return Package(6, "CreatePackageAtPath", options);
    }
    // Records the call but has no document to give, so callers must expect null here.
    IG_Document* ExtractDocument(IZRApiContext*, IG_Document*, Options options) override {
        Hit(7, "ExtractDocument", options);
        return nullptr;
    }
    bool SplitDocument(IZRApiContext*, IG_Document*, Options options) override {
        return Hit(8, "SplitDocument", options);
    }
    bool Close(IZRApiContext*) override { return Hit(9, "Close"); }
    bool Save(IZRApiContext*, Options options) override { return Hit(10, "Save", options); }
    bool SaveAs(IZRApiContext*, const wchar_t*, Options options) override { return Hit(11, "SaveAs", options); }
    bool SaveToFile(IZRApiContext*, const wchar_t*, Options options) override {
        return Hit(12, "SaveToFile", options);
    }
    bool SaveToStream(IZRApiContext*, ICA_StreamWriter*, Options options) override {
        return Hit(13, "SaveToStream", options);
    }
    Json GetMetadata(IZRApiContext*, Options options) override { return Answer(14, "GetMetadata", options); }
    Json GetPageInfo(IZRApiContext*, int, Options options) override { return Answer(15, "GetPageInfo", options); }
    bool ConvertToSearchableDoc(IZRApiContext*, Options options) override {
        return Hit(16, "ConvertToSearchableDoc", options);
    }
    bool PtVector(IZRApiContext*, Options options) override { return Hit(17, "PtVector", options); }
    bool Encrypt(IZRApiContext*, IG_SecType, IG_SecAlg, const CCA_String&, Options options) override {
        return Hit(18, "Encrypt", options);
    }
    // Recorded as "Encrypt" like the overload above; only position 19 against 18 separates them.
    bool Encrypt(IZRApiContext*, IG_SecType, Options options) override { return Hit(19, "Encrypt", options); }
    bool DecryptToFile(IZRApiContext*, const CCA_String&, Options options) override {
        return Hit(20, "DecryptToFile", options);
    }
    bool Desensitization(IZRApiContext*, Options options) override { return Hit(21, "Desensitization", options); }
    bool EncryptToFile(IZRApiContext*, const CCA_String&, IG_SecType, IG_SecAlg, const CCA_String&,
                       Options options) override {
        return Hit(22, "EncryptToFile", options);
    }
    bool Decrypt(IZRApiContext*, const CCA_String&, Options options) override { return Hit(23, "Decrypt", options); }
    CCA_String GetAbstract(IZRApiContext*, IG_SecType) override { return Text(24, "GetAbstract"); }
    CCA_String GetRandKey(IZRApiContext*) override { return Text(25, "GetRandKey"); }
    // The operation takes no options, so an empty Options stands in for them in the record.
    Json GetSecExtendProperty(IZRApiContext*, IG_SecType) override {
        return Answer(26, "GetSecExtendProperty", Options());
    }
    Json GetSecProperty(IZRApiContext*, IG_SecType) override { return Answer(27, "GetSecProperty", Options()); }
    CCA_String GetDecryptSeed(IZRApiContext*, IG_SecType) override { return Text(28, "GetDecryptSeed"); }
    // The answer is the position itself, 29, cast to the enum. It need not be a named value, but
    // it shows which operation produced it.
    IG_SecType GetFileType(IZRApiContext*) override {
        Hit(29, "GetFileType");
        return static_cast<IG_SecType>(29);
    }
    IG_SecMode GetDecryptMode(IZRApiContext*) override {
        Hit(30, "GetDecryptMode");
        return static_cast<IG_SecMode>(30);
    }
    bool NeedDecryptSeed(IZRApiContext*) override { return Hit(31, "NeedDecryptSeed"); }
    int QuerySecurity(IZRApiContext*, int, int, int) override {
        Hit(32, "QuerySecurity");
        return 32;
    }
    bool GetDocSecAttribute(IZRApiContext*, ICA_StreamReader*, Options options) override {
        return Hit(33, "GetDocSecAttribute", options);
    }
    bool GetDocSecAttribute(IZRApiContext*, const char*, Options options) override {
        return Hit(34, "GetDocSecAttribute", options);
    }
    Json DocTextractor(IZRApiContext*, Options options) override { return Answer(35, "DocTextractor", options); }
    bool EnhanceImage(IZRApiContext*, Options options) override { return Hit(36, "EnhanceImage", options); }
    // The answer goes out through certInfo, replacing what the caller had there; the return value
    // only reports success.
    bool GetEncDocCertInfo(IZRApiContext*, const CCA_String&, Json& certInfo) override {
        certInfo = Answer(37, "GetEncDocCertInfo", Options());
        return true;
    }
    bool OptimizeToFile(IZRApiContext*, const CCA_String&, const CCA_String&, Options options) override {
        return Hit(38, "OptimizeToFile", options);
    }
    bool ProcessFile(IZRApiContext*, const CCA_String&, const CCA_String&, IG_SecType, int,
                     const CCA_String&) override {
        return Hit(39, "ProcessFile");
    }
    bool SplitPage(IZRApiContext*, const CCA_String&, const CCA_String&) override { return Hit(40, "SplitPage"); }
    bool AddEdition(IZRApiContext*, Options options) override { return Hit(41, "AddEdition", options); }
    bool AddEditionByMode(IZRApiContext*, Options options) override {
        return Hit(42, "AddEditionByMode", options);
    }

private:
    // Common path of the operations. It returns true whether or not recording is on, so the bool
    // operations can return its result directly.
    bool Hit(int position, const char* name, const Options& options = Options()) {
        g_probe.Record(position, name, DocType(), options.get());
        return true;
    }
    // Puts the operation's name under "Op" in a new object, so a caller can check that the answer
    // came from the operation it meant.
    Json Answer(int position, const char* name, const Options& options) {
        Hit(position, name, options);
        Json answer = ZRJsonFactory::CreateObject();
        answer->SetString("Op", name);
        return answer;
    }
    CCA_String Text(int position, const char* name) {
        Hit(position, name);
        return CCA_String(name);
    }
    // Builds a new package on each call, of the same document type as this interface; the probe
    // keeps no pointer to it.
    IG_Package* Package(int position, const char* name, const Options& options) {
        Hit(position, name, options);
        return new ProbePackage(DocType());
    }
};

}  // namespace

extern "C" {

ZR_API ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    // Checked before the reset, so a call with a null argument leaves the present record
    // untouched.
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    g_probe.Reset();
    IZRApiPluginCommon* self = new IZRApiPluginCommon(api, "zr_dom_probe");
    // One interface per type, so calls for different document types arrive at different objects
    // but in one common record.
    for (ZRDocType type : {ZRDocType_OFD, ZRDocType_PDF, ZRDocType_OPG, ZRDocType_CEB}) {
        ProbeDom* dom = new ProbeDom(type);
        // A refused interface stays with the caller and is freed here. It is not added to the
        // probe either, so Interface answers null for its type while the other types carry on.
        if (ZRFailed(self->RegisterInterface(dom))) {
            delete dom;
            continue;
        }
        g_probe.Add(type, dom);
    }
    *plugin = self;
    // Success even when interfaces were refused; ask Interface which types are present.
    return ZR_OK;
}

ZR_API void ZRUninitPlugin(IZRApiPlugin* plugin) {
    // Comes first, so that the probe forgets its interface pointers before the interfaces are
    // unregistered. It also runs for a null plugin.
    g_probe.Reset();
    if (!plugin) return;
    plugin->UnregisterAllInterface();
    delete plugin;
}

// Points to a static object that the caller must not delete; it is valid only while the library
// stays loaded.
ZR_API DomProbeControl* DomProbe_Control() { return &g_probe; }

}  // extern "C"
