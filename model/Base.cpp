#include "zrofdapi/IG_Base.h"

#include "zrbase/CA_Memory.h"

IG_Base::~IG_Base() {
    CCA_MutexLock lock(&m_userData);
    CA_POSITION pos = m_userData.GetStartPosition();
    while (pos) {
        const auto* assoc = m_userData.GetNextAssoc(pos);
        if (assoc->value.owned && assoc->value.data) CA_FreeMemory(assoc->value.data);
    }
    m_userData.RemoveAll();
}

void IG_Base::SetUserData(const CCA_String& key, void* data, bool owned) {
    CCA_MutexLock lock(&m_userData);
    if (auto* assoc = m_userData.GetAssocAt(key)) {
        if (assoc->value.owned && assoc->value.data && assoc->value.data != data) CA_FreeMemory(assoc->value.data);
        assoc->value = S_UserData{owned, data};
        return;
    }
    // Ownership was handed over: data that cannot be stored is not leaked.
    if (!m_userData.SetAt(key, S_UserData{owned, data}) && owned && data) CA_FreeMemory(data);
}

void* IG_Base::GetUserData(const CCA_String& key) const {
    CCA_MutexLock lock(&m_userData);
    const auto* assoc = m_userData.GetAssocAt(key);
    return assoc ? assoc->value.data : nullptr;
}
