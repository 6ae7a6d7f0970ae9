// The root object: what a host creates first and destroys last. It owns the
// proxies, the plugin manager, the registry, the configuration store, the point
// selector and the core components.
#pragma once

#include "api/ZRInternal.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "api/ConvertRoutes.h"
#include "api/DocTypes.h"
#include "modules/ZRProxyHost.h"
#include "modules/ZRProxyTable.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class ZRApiConfig_Impl;
class ZRApiContext_Impl;
class ZRApiPluginMgr;
class ZRLibrary;
class ZRSupercompressionDefault;

// Exported only in builds with tests (ZR_EXPORT_INTERNALS), whose tests reach the
// registry queries beyond IZRApi_Dev; hosts and plugins see IZRApi_Dev alone.
class ZR_INTERNAL_API ZRApi_Impl : public IZRApi_Dev, public ZRProxyHost {
public:
    static const char* const kVersion;  // "5.11.25.0303.2052"
    static const int kVersionMajor = 5;
    static const int kVersionMinor = 11;

    ZRApi_Impl();
    ~ZRApi_Impl() override;
    ZRApi_Impl(const ZRApi_Impl&) = delete;
    ZRApi_Impl& operator=(const ZRApi_Impl&) = delete;

    // ---- IZRApi
    const char* GetVersion(int* major, int* minor) override;
    ILogger* GetLogger() override;
    ZRSharedPtr<ZRJson> Init(ZRSharedPtr<ZRJson> param) override;
    const char* GetAPIDirPath() override { return m_apiDir.c_str(); }
    const char* GetPluginDir() override { return m_pluginDir.c_str(); }
    IZRApiContext* NewContext(int createValue) override;
    void DestroyContext(IZRApiContext*& ctx) override;
    // GetDom ... GetStandardCheck, GetX2Y: the module proxies of the proxy table.
#define ZR_ROOT_PROXY_ACCESSOR(I, get, P) \
    I* get() override { return m_proxies.get(); }
    ZR_PROXY_TABLE(ZR_ROOT_PROXY_ACCESSOR)
#undef ZR_ROOT_PROXY_ACCESSOR
    IZRApiDQTHandle* GetDQTHandle() override { return m_dqtHandle; }
    void SetHostObject(ZRHostObject* object) override;
    void SetHostObject2(ZRHostObject* object) override;
    void SetSupercompression(IZRApiSupercompression* sc) override;
    void SetPointSelector(IG_PointSelector* selector) override;
    void SetDigestCallback(ZRDigestCallback callback) override { m_digestCallback = callback; }
    void SetHostValue(int value) override { m_hostValue = value; }
    void SetDeviceCreatorCallback(ZRDeviceCreatorCallback fn, void* userData) override;
    const char* GetDocTypeName(ZRDocType type) override { return m_docTypes.Name(type); }
    ZRDocType GetDocTypeByName(const char* name) override { return m_docTypes.ByName(name); }
    ZRDocType GetDocTypeByExt(const char* ext) override { return m_docTypes.ByExt(ext); }
    ZRDocType GetDocTypeFromStream(ICA_StreamReader* stream) override { return DocTypeOfContent(stream); }
    ZRDocType GetDocTypeFromBuffer(const unsigned char* data, int size) override {
        return DocTypeOfBuffer(data, size);
    }
    ZRDocType GetDocTypeFromFileName(const char* fileName) override { return m_docTypes.FromFileName(fileName); }
    const char* GetInterfaceTypeName(unsigned char interfaceType) override;
    ZRSharedPtr<ZRJson> GetSupportedConversions() override;
    IZRApiConfig* GetConfig() override;
    int CheckWMFontPackage() override;

    // ---- IZRApi_Dev
    IZRApiPlugin* GetPlugin(const char* name) override;
    ZRErrorCode RegisterInterface(IZRApi_DevInterface* i) override;
    ZRErrorCode UnregisterInterface(IZRApi_DevInterface* i) override;
    IZRApi_DevInterface* GetInterface(unsigned char interfaceType, ZRDocType docType) override;
    IZRApi_DevInterface* GetX2YInterface(ZRDocType x, ZRDocType y) override;
    IZRApiSupercompression* GetSupercompression() override;
    OecPluginRegistry* GetOecPluginRegistry() override { return m_oecRegistry; }
    ZRHostObject* GetHostObject() override { return m_hostObject; }
    ZRHostObject* GetHostObject2() override { return m_hostObject2; }
    IG_PointSelector* GetPointSelector() override { return m_pointSelector; }
    ZRDigestCallback GetDigestCallback() override { return m_digestCallback; }
    int GetHostValue() override { return m_hostValue; }
    ZRDeviceCreatorCallback GetDeviceCreatorCallback() override { return m_deviceCreator; }
    ICA_Device* CreateDevice(int width, int height, CA_DibFormat format, unsigned flags) override;
    WMFontMgr* GetWMFontMgr(const char* fontName, const char* option, int value) override;
    void ReleaseWMFontMgr(WMFontMgr* mgr) override;
    bool IsDocTypeStream(ICA_StreamReader* stream, ZRDocType type) override { return IsDocTypeOfStream(stream, type); }
    bool IsDocTypeBuffer(const unsigned char* data, int size, ZRDocType type) override {
        return IsDocTypeOfBuffer(data, size, type);
    }
    bool IsDocTypeFile(const wchar_t* path, ZRDocType type) override { return IsDocTypeOfFile(path, type); }

    // ---- ZRProxyHost: used by the proxies at every call (no log lines)
    const char* ApiFolder() const override { return m_apiDir.c_str(); }
    const char* PluginFolder() const override { return m_pluginDir.c_str(); }
    IZRApi_Dev* Api() override { return this; }
    bool IsInterfaceMethodSupported(unsigned char interfaceType, ZRDocType docType,
                                    unsigned char method) const override {
        if (!IsTableInterfaceType(interfaceType) || !ZRIsDocType(docType)) return false;
        const IZRApi_DevInterface* i = m_registry[interfaceType][docType];
        return i && i->CheckSupportMethod(method);
    }
    bool IsX2YMethodSupported(ZRDocType x, ZRDocType y, unsigned char method) const override {
        if (!ZRIsDocType(x) || !ZRIsDocType(y)) return false;
        auto it = m_convertMap.find(ConvertKey(x, y));
        return it != m_convertMap.end() && it->second && it->second->CheckSupportMethod(method);
    }

    // The registry, the conversion map and the route graph as they stand, put back
    // when a component or plugin fails after registering interfaces it then frees.
    struct RegistrySnapshot {
        IZRApi_DevInterface* registry[ZRInterfaceTypeCount][ZRDocTypeCount];
        std::map<uint32_t, IZRApi_DevX2YInterface*> convertMap;
        ConvertRoutes::Snapshot routes;
    };
    RegistrySnapshot SaveRegistry() const;
    void RestoreRegistry(const RegistrySnapshot& snapshot);

    // The contexts of this root object, which closes what they still hold before it
    // unloads the components under their documents.
    void AddContext(ZRApiContext_Impl* ctx);
    void ForgetContext(ZRApiContext_Impl* ctx);

    // The lightest conversion route from (x, xMedia) to (y, yMedia) (the conversion proxy's).
    bool GetConvertRoutes(ConvertPath& out, ZRDocType x, ConvertMedia xMedia, ZRDocType y,
                          ConvertMedia yMedia) override {
        return m_convertRoutes.GetConvertRoutes(out, x, xMedia, y, yMedia);
    }

    ZRApiPluginMgr* GetPluginMgr() const { return m_pluginMgr; }

private:
    static bool IsTableInterfaceType(unsigned t) { return t >= 1 && t < static_cast<unsigned>(ZRInterfaceTypeCount); }
    static uint32_t ConvertKey(ZRDocType x, ZRDocType y) {
        return (static_cast<uint32_t>(x) << 16) | static_cast<uint32_t>(y);
    }

    // Makes the module proxies (DOM, FORM, RENDER, ANNOT, INVOICE, STANDARDCHECK,
    // SIGN, OES, OFFICIAL, DATAEXTRACTION, then the conversion proxy) and deletes them.
    void CreateProxies();
    void DeleteProxies();
    // Adds a registered conversion interface's edges to the conversion graph.
    void AddConvertEdges(IZRApi_DevX2YInterface* i);

    // Init steps, run once under the init lock.
    ZRSharedPtr<ZRJson> InitOnce(ZRSharedPtr<ZRJson> param);
    void ResolveApiDir();
    bool LoadCoreComponents(ZRJson* result);
    ZRLibrary* LoadCoreComponent(const char* name, const char* initEntry, const char* versionEntry,
                                 ZRJson* result);
    void ResolvePluginDirs();
    // Teardown: the objects that plugins may have made, released after every plugin
    // was uninitialised and before any plugin library is unloaded.
    void ReleaseOwnedObjects();
    // The supercompression library's object, null when there is none to use.
    IZRApiSupercompression* LocalSupercompression();
    void ReleaseSupercompression();
    void UnloadCoreComponent(ZRLibrary*& lib, const char* name, const char* uninitEntry);

    CCA_String m_version;
    // Held for the whole of Init, so that one caller initialises and the others see
    // "API already init"; recursive for a plugin that calls Init from its own init.
    std::recursive_mutex m_initMutex;
    CCA_String m_initResult;  // printed result of the first Init, without "ErrorCode"
    ZRApiPluginMgr* m_pluginMgr = nullptr;  // exists once Init ran
    OecPluginRegistry* m_oecRegistry = nullptr;
    ZRHostObject* m_hostObject = nullptr;
    ZRHostObject* m_hostObject2 = nullptr;
    IZRApiDQTHandle* m_dqtHandle = nullptr;  // the file-encryption handle
    IG_PointSelector* m_pointSelector = nullptr;
    // The registry: interface type x document type, and conversions by (x << 16) | y.
    // The interfaces belong to the plugins that registered them.
    IZRApi_DevInterface* m_registry[ZRInterfaceTypeCount][ZRDocTypeCount] = {};
    std::map<uint32_t, IZRApi_DevX2YInterface*> m_convertMap;
    // The conversion graph of the registered conversion interfaces and its route cache.
    ConvertRoutes m_convertRoutes;
    // The module proxies and the conversion proxy.
    ZRProxyTable m_proxies;
    ZRDocTypeTables m_docTypes;
    CCA_String m_apiDir;     // absolute, "/" separators, trailing "/"
    CCA_String m_pluginDir;  // "/" separators
    ZRSharedPtr<ZRJson> m_initJson;
    ZRLibrary* m_ofdCore = nullptr;
    ZRLibrary* m_pdfCore = nullptr;
    ZRApiConfig_Impl* m_config = nullptr;
    ZRDigestCallback m_digestCallback;
    int m_hostValue = 0;
    ZRDeviceCreatorCallback m_deviceCreator = nullptr;
    void* m_deviceCreatorUserData = nullptr;
    std::mutex m_contextsMutex;
    std::set<ZRApiContext_Impl*> m_contexts;
    // Supercompression: the object the host handed in (not owned); the object chosen
    // at the first call without one (the library's or the default, under m_initMutex);
    // the default, when that was chosen (owned).
    std::atomic<IZRApiSupercompression*> m_supercompressionRemote{nullptr};
    IZRApiSupercompression* m_supercompressionChosen = nullptr;
    ZRSupercompressionDefault* m_supercompressionDefault = nullptr;
};

// The default digest callback: the 16 bytes of the MD5 digest of `data` in `out`.
// Null when `out` is null, `size` is negative or `data` is null with a size.
CCA_String* Md5Digest(CCA_String* out, const unsigned char* data, int size);
