// The DOM interface for OFD that the core component registers: opens packages
// from paths and streams, closes them, writes copies and describes pages.
#pragma once

#include "zrofdapi/IZRApiDom_Dev.h"

namespace ofdcore {

class OfdDocument;

class OfdDom : public IZRApiDom_Dev {
public:
    OfdDom();

    IG_Package* OpenPackage(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    IG_Package* OpenPackageFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) override;
    bool Close(IZRApiContext* ctx) override;
    // Save writes the package back in place, which a reader cannot do: not supported.
    bool SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) override;
    // {"PageIndex", "PageID", "Width", "Height" (millimetres), "Text"} of one page.
    Json GetPageInfo(IZRApiContext* ctx, int pageIndex, Options options) override;
    // The structured text of the document (stored in it as well), with the
    // context's task monitor.
    Json DocTextractor(IZRApiContext* ctx, Options options) override;

private:
    // The context's document when this interface opened it; records an error otherwise.
    static OfdDocument* OpenDocument(IZRApiContext* ctx);
    static bool CopyToFile(IZRApiContext* ctx, const wchar_t* path);
};

}  // namespace ofdcore
