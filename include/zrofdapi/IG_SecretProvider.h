// Answers about a protected document, asked of the DOM plugin interface that is
// registered for OFD, so that code holding only a context reaches the plugin that
// knows the document's security.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

// Bound to a context (not owned; copies share it). Each question goes to the OFD
// DOM interface whatever the type of the context's document. Without a context the
// answer is the default (empty, 0 or false); without an OFD DOM interface it is the
// default too, and the context records 0x2000005 "Absent plugin interface".
class ZR_API IG_SecretProvider {
public:
    explicit IG_SecretProvider(IZRApiContext* context = nullptr);
    IG_SecretProvider(const IG_SecretProvider&) = default;
    IG_SecretProvider& operator=(const IG_SecretProvider&) = default;
    virtual ~IG_SecretProvider();

    // True.
    virtual bool Begin();
    // Nothing.
    virtual void End();
    // A derived provider's own; the library calls none of them.
    virtual bool Operation1() = 0;
    virtual bool Operation2() = 0;
    virtual bool Operation3() = 0;

    // The algorithm is not passed on to the plugin.
    CCA_String GetAbstract(IG_SecType type, IG_SecAlg alg);
    CCA_String GetDecryptSeed(IG_SecType type);
    ZRSharedPtr<ZRJson> GetExtendProperty(IG_SecType type);
    ZRSharedPtr<ZRJson> GetProperty(IG_SecType type);
    IG_SecType GetFileType();
    IG_SecMode GetDecryptMode();
    bool NeedDecryptSeed();

protected:
    IZRApiContext* m_context;
};
