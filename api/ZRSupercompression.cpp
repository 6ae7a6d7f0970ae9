// Supercompression access of the root object: the host's object, else the one the
// "supercompression" library makes, else the built-in default (chosen once).
#include "api/ZRSupercompression.h"

#include <mutex>

#include "api/ZRApiPluginMgr.h"
#include "api/ZRApi_Impl.h"
#include "api/ZRGuard.h"
#include "api/ZRLog.h"

namespace {
const char* const kLibraryName = "supercompression";
const char* const kEntryName = "ZRInitSupercompression";
}  // namespace

void ZRApi_Impl::SetSupercompression(IZRApiSupercompression* sc) {
    if (!sc) {
        ZRLOG_ERROR("ZRApi_Impl::SetSupercompression supercom is null.");
        return;
    }
    m_supercompressionRemote.store(sc);
}

IZRApiSupercompression* ZRApi_Impl::GetSupercompression() {
    if (IZRApiSupercompression* remote = m_supercompressionRemote.load()) {
        ZRLOG_TRACE("ZRApi_Impl::GetSupercompression use remote supercompression.");
        return remote;
    }
    // Plugins call from their own threads, also while Init runs: the choice is made
    // once, under the lock Init holds.
    std::lock_guard<std::recursive_mutex> lock(m_initMutex);
    if (!m_supercompressionChosen) {
        m_supercompressionChosen = LocalSupercompression();
        if (!m_supercompressionChosen) {
            m_supercompressionDefault = new ZRSupercompressionDefault;
            m_supercompressionChosen = m_supercompressionDefault;
        }
        return m_supercompressionChosen;
    }
    ZRLOG_TRACE("ZRApi_Impl::GetSupercompression use remote supercompression.");
    return m_supercompressionChosen;
}

IZRApiSupercompression* ZRApi_Impl::LocalSupercompression() {
    ZRLoadLibrary* libraries = m_pluginMgr ? m_pluginMgr->GetPluginLib() : nullptr;
    if (!libraries) {
        ZRLOG_ERROR("ZRApi_Impl::GetSupercompression GetPluginLib error, dynamicLoadLib is null .");
        return nullptr;
    }
    for (int k = 0; k < libraries->LibraryInfoCount(); ++k) {
        ZRLibPluginInfo* library = libraries->LibraryInfo(k);
        if (!library || library->GetName() != kLibraryName) continue;
        auto entry = reinterpret_cast<ZRInitSupercompressionFn>(library->Resolve(kEntryName));
        if (!entry) {
            ZRLOG_WARN("Dynamic library(%s) not export function(ZRInitSupercompression), so it's not a plugin .",
                       kLibraryName);
            return nullptr;
        }
        ZRLOG_TRACE("ZRApi_Impl::GetSupercompression use local supercompression.");
        // What the entry throws counts as no object.
        IZRApiSupercompression* local =
            zr::Guard(kEntryName, static_cast<IZRApiSupercompression*>(nullptr), [&] { return entry(this); });
        if (local) return local;
        break;
    }
    ZRLOG_WARN("ZRApi_Impl::GetSupercompression no local supercompression.");
    return nullptr;
}

void ZRApi_Impl::ReleaseSupercompression() {
    delete m_supercompressionDefault;
    m_supercompressionDefault = nullptr;
    m_supercompressionChosen = nullptr;
}
