// A context that holds a document of the fake model for services that read a
// context's document only (no root object, no plugin). Error calls are kept as
// the last code and text.
#pragma once

#include <string>

#include "zrofdapi/IZRApiContext.h"

namespace zrtest {

class DocumentContext : public IZRApiContext {
public:
    explicit DocumentContext(IG_Document* document, int createValue = 0)
        : document(document), createValue(createValue) {}

    IG_Document* document;
    int createValue;
    ZRErrorCode code = ZR_OK;
    std::string message;

    ZRErrorCode GetErrorCode() override { return code; }
    const char* GetErrorMessage() override { return message.c_str(); }
    const char* NextMessage() override { return nullptr; }
    const char* GetErrorDetail() override { return ""; }
    ZRSharedPtr<ZRJson> TakeResultJson() override { return ZRSharedPtr<ZRJson>(); }
    void SetError(ZRErrorCode c, const char* text) override {
        code = c;
        message = text ? text : "";
    }
    void SetErrorFmt(ZRErrorCode c, const char* format, ...) override { SetError(c, format); }
    void SetErrorDetail(const char*) override {}
    void SetResultError(ZRErrorCode c, const char* text) override { SetError(c, text); }
    void SetResultErrorFmt(ZRErrorCode c, const char* format, ...) override { SetError(c, format); }
    IZRApi_Dev* GetApi() override { return nullptr; }
    int GetCreateValue() override { return createValue; }
    IG_TaskMonitor* GetTaskMonitor() override { return nullptr; }
    void SetTaskMonitor(IG_TaskMonitor*, bool) override {}
    IG_Document* GetDocument() override { return document; }
    IG_Document* SwitchDocument(int, int, bool) override { return nullptr; }
    void SetUserValue(int) override {}
    int GetUserValue() override { return 0; }
};

}  // namespace zrtest
