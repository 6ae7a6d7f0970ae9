// The form module for hosts (interface type FORM): filling forms into the open
// document or as a job without one, reading form fields, template handles, image
// recognition and endorsements, each done by the form plugin registered for the
// document's type (for OFD where no document is needed).
//
// Every method takes the calling context first and returns its empty result on
// failure (false, 0, -1 for the job form of FillForm, a pointer holding null); the
// calling thread's error record of the context then says why. Values and pointers
// are passed to the plugin unchanged; the module never reads them. Options reach
// the plugin exactly as given. Calls may run on several threads at once, one
// context each. The object belongs to the root object (IZRApi::GetForm).
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
class ICA_StreamReader;

class ZR_API IZRApiForm : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    // Fills the open document's form from `data` (a null pointer fills nothing).
    virtual bool FillForm(IZRApiContext* ctx, void* data, intptr_t value, Options options) = 0;
    // Fills the open document's form from `reader` (a null reader fills nothing).
    virtual bool FillForm(IZRApiContext* ctx, ICA_StreamReader* reader, intptr_t value, Options options) = 0;
    // A fill job that needs no document; refused (-1) on a context holding one.
    virtual int FillForm(IZRApiContext* ctx, Options options) = 0;
    virtual Json GetFields(IZRApiContext* ctx, Options options) = 0;
    virtual int AddTemplateHandle(IZRApiContext* ctx, intptr_t handle, Options options) = 0;
    virtual Json RecognizeImage(IZRApiContext* ctx, intptr_t image, intptr_t value, Options options) = 0;
    virtual bool RemoveAllEndorsments(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    virtual bool RemoveLastEndorsment(IZRApiContext* ctx, intptr_t value, Options options) = 0;

protected:
    IZRApiForm() = default;
    ~IZRApiForm() = default;
};
