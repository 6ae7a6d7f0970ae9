// The root interface for hosts (IZRApi), its extension for plugins and the
// library's own modules (IZRApi_Dev), and the two exported factory functions.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/ILogger.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class ICA_StreamReader;
class ICA_Device;
class IZRApiContext;
class IZRApiDom;
class IZRApiForm;
class IZRApiRender;
class IZRApiAnnot;
class IZRApiInvoice;
class IZRApiSign;
class IZRApiOES;
class IZRApiX2Y;
class IZRApiOfficial;
class IZRApiDataExtraction;
class IZRApiStandardCheck;
class IZRApiDQTHandle;
class IZRApiSupercompression;
class IZRApiConfig;
class IZRApiPlugin;
class IZRApi_DevInterface;
class IG_PointSelector;
class OecPluginRegistry;
class WMFontMgr;
enum CA_DibFormat : int;

// An object the host hands to plugins; the root object deletes it.
class ZR_API ZRHostObject {
public:
    virtual ~ZRHostObject() = default;
};

// Digest of `size` bytes into `out`; answers `out`.
typedef CCA_String* (*ZRDigestCallback)(CCA_String* out, const unsigned char* data, int size);
// Makes a drawing device for plugins.
typedef ICA_Device* (*ZRDeviceCreatorCallback)(int width, int height, CA_DibFormat format, unsigned flags,
                                               void* userData);

// Threads: Init, the Set* calls and the destructor run on one thread, before and
// after any concurrent use; everything else (contexts, module accessors, type
// queries) may run on several threads at once. Ownership: contexts from
// NewContext are the caller's, given back with DestroyContext before the root
// object goes; module objects and returned texts belong to the root object.
class ZR_API IZRApi {
public:
    virtual ~IZRApi() = default;
    virtual const char* GetVersion(int* major, int* minor) = 0;
    virtual ILogger* GetLogger() = 0;
    virtual ZRSharedPtr<ZRJson> Init(ZRSharedPtr<ZRJson> param) = 0;
    virtual const char* GetAPIDirPath() = 0;
    virtual const char* GetPluginDir() = 0;
    virtual IZRApiContext* NewContext(int createValue) = 0;
    virtual void DestroyContext(IZRApiContext*& ctx) = 0;
    virtual IZRApiDom* GetDom() = 0;
    virtual IZRApiForm* GetForm() = 0;
    virtual IZRApiRender* GetRender() = 0;
    virtual IZRApiAnnot* GetAnnot() = 0;
    virtual IZRApiInvoice* GetInvoice() = 0;
    virtual IZRApiSign* GetSign() = 0;
    virtual IZRApiOES* GetOES() = 0;
    virtual IZRApiX2Y* GetX2Y() = 0;
    virtual IZRApiOfficial* GetOfficial() = 0;
    virtual IZRApiDataExtraction* GetDataExtraction() = 0;
    virtual IZRApiStandardCheck* GetStandardCheck() = 0;
    virtual IZRApiDQTHandle* GetDQTHandle() = 0;
    virtual void SetHostObject(ZRHostObject* object) = 0;
    virtual void SetHostObject2(ZRHostObject* object) = 0;
    virtual void SetSupercompression(IZRApiSupercompression* sc) = 0;
    virtual void SetPointSelector(IG_PointSelector* selector) = 0;
    virtual void SetDigestCallback(ZRDigestCallback callback) = 0;
    virtual void SetHostValue(int value) = 0;
    // Also hands both on to the seal kit, which holds one creator for the process.
    virtual void SetDeviceCreatorCallback(ZRDeviceCreatorCallback fn, void* userData) = 0;
    virtual const char* GetDocTypeName(ZRDocType type) = 0;
    virtual ZRDocType GetDocTypeByName(const char* name) = 0;
    virtual ZRDocType GetDocTypeByExt(const char* ext) = 0;
    virtual ZRDocType GetDocTypeFromStream(ICA_StreamReader* stream) = 0;
    virtual ZRDocType GetDocTypeFromBuffer(const unsigned char* data, int size) = 0;
    virtual ZRDocType GetDocTypeFromFileName(const char* fileName) = 0;
    virtual const char* GetInterfaceTypeName(unsigned char interfaceType) = 0;
    virtual ZRSharedPtr<ZRJson> GetSupportedConversions() = 0;
    virtual IZRApiConfig* GetConfig() = 0;
    virtual int CheckWMFontPackage() = 0;
};

// Plugins call RegisterInterface and UnregisterInterface from ZRInitPlugin and
// ZRUninitPlugin only (inside Init and the destructor); the look-ups may run on
// several threads at once. Registered interfaces stay the plugin's.
class ZR_API IZRApi_Dev : public IZRApi {
public:
    virtual IZRApiPlugin* GetPlugin(const char* name) = 0;
    virtual ZRErrorCode RegisterInterface(IZRApi_DevInterface* i) = 0;
    virtual ZRErrorCode UnregisterInterface(IZRApi_DevInterface* i) = 0;
    virtual IZRApi_DevInterface* GetInterface(unsigned char interfaceType, ZRDocType docType) = 0;
    virtual IZRApi_DevInterface* GetX2YInterface(ZRDocType x, ZRDocType y) = 0;
    virtual IZRApiSupercompression* GetSupercompression() = 0;
    virtual OecPluginRegistry* GetOecPluginRegistry() = 0;
    virtual ZRHostObject* GetHostObject() = 0;
    virtual ZRHostObject* GetHostObject2() = 0;
    virtual IG_PointSelector* GetPointSelector() = 0;
    virtual ZRDigestCallback GetDigestCallback() = 0;
    virtual int GetHostValue() = 0;
    virtual ZRDeviceCreatorCallback GetDeviceCreatorCallback() = 0;
    virtual ICA_Device* CreateDevice(int width, int height, CA_DibFormat format, unsigned flags) = 0;
    virtual WMFontMgr* GetWMFontMgr(const char* fontName, const char* option, int value) = 0;
    virtual void ReleaseWMFontMgr(WMFontMgr* mgr) = 0;
    virtual bool IsDocTypeStream(ICA_StreamReader* stream, ZRDocType type) = 0;
    virtual bool IsDocTypeBuffer(const unsigned char* data, int size, ZRDocType type) = 0;
    virtual bool IsDocTypeFile(const wchar_t* path, ZRDocType type) = 0;
};

extern "C" {
// Null logger gives null. Otherwise the logger becomes the process-wide logger:
// the latest one handed in serves every root object of the process, with the core
// components and plugins they load (a plugin may keep the logger of its init). A
// logger must stay valid until every root object created since it was handed in,
// its own included, has been destroyed; with several root objects, simplest is one
// logger that outlives them all.
ZR_API IZRApi* ZRApi_Create(ILogger* logger);
// Deletes the root object and nulls the caller's pointer.
ZR_API void ZRApi_Destroy(IZRApi*& api);
}
