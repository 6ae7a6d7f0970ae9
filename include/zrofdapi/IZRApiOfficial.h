// The official-document module for hosts (interface type OFFICIAL): recognition
// fed piece by piece without a document (StartRecognize, any number of AddData,
// EndRecognize, by the plugin registered for OFD), and recognition, reading and
// writing of the official-document data of the context's open document.
//
// Every method takes the calling context first and returns its empty result on
// failure (false, 0, a pointer holding null); the calling thread's error record of
// the context then says why. Values are passed to the plugin unchanged; the module
// keeps no state between the recognition steps. Calls may run on several threads
// at once, one context each. The object belongs to the root object
// (IZRApi::GetOfficial).
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

class ZR_API IZRApiOfficial : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    virtual int StartRecognize(IZRApiContext* ctx, Options options) = 0;
    virtual bool AddData(IZRApiContext* ctx, intptr_t data, intptr_t size, Options options) = 0;
    virtual Json EndRecognize(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    virtual Json RecognizeDocument(IZRApiContext* ctx, Options options) = 0;
    virtual Json GetOfficialFromMetadata(IZRApiContext* ctx, Options options) = 0;
    virtual bool UpdateOfficialMetadata(IZRApiContext* ctx, Options options) = 0;

protected:
    IZRApiOfficial() = default;
    ~IZRApiOfficial() = default;
};
