// The data-extraction module for hosts (interface type DATAEXTRACTION): the open
// document's formatted data as JSON, made by the data-extraction plugin registered
// for the document's type.
//
// GetFormatData takes the calling context first and returns a pointer holding null
// on failure; the calling thread's error record of the context then says why. The
// options reach the plugin exactly as given. Calls may run on several threads at
// once, one context each. The object belongs to the root object
// (IZRApi::GetDataExtraction).
#pragma once

#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

class ZR_API IZRApiDataExtraction : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    virtual Json GetFormatData(IZRApiContext* ctx, Options options) = 0;

protected:
    IZRApiDataExtraction() = default;
    ~IZRApiDataExtraction() = default;
};
