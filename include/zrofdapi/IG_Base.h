// Common base of documents and annotations: user data stored under string keys.
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"

class ZR_API IG_Base {
public:
    // One entry of the user data. Owned data was allocated with CA_AllocMemory and
    // is freed with CA_FreeMemory by the object.
    struct S_UserData {
        bool owned;
        void* data;
    };

    // Frees every owned data pointer.
    virtual ~IG_Base();
    // Stores `data` under `key`. Owned data that the key held before is freed first
    // (unless it is `data` itself).
    virtual void SetUserData(const CCA_String& key, void* data, bool owned);
    // The data stored under `key`, null when the key is absent.
    virtual void* GetUserData(const CCA_String& key) const;

    // A copy would free owned data twice.
    IG_Base(const IG_Base&) = delete;
    IG_Base& operator=(const IG_Base&) = delete;

protected:
    IG_Base() = default;

private:
    CCA_ObjMapObj<CCA_String, S_UserData> m_userData;
};
