// The base library's process-wide context: made once, looked up, destroyed.
#pragma once

#include "zrbase/CCA_Object.h"
#include "zrbase/ZRBaseExport.h"

class ZRBASE_API CCA_Context : public CCA_Object {
public:
    // Makes the context when there is none and answers it (the existing one
    // otherwise); `created`, when given, tells whether this call made it. Null
    // only when memory runs out.
    static CCA_Context* Create(bool* created = nullptr);
    // The context, null when none exists.
    static CCA_Context* Get();
    // Destroys the context (nothing when none exists).
    static void Destroy();

    CCA_Context(const CCA_Context&) = delete;
    CCA_Context& operator=(const CCA_Context&) = delete;

private:
    CCA_Context() = default;
    ~CCA_Context() override = default;
};
