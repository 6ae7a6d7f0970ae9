// A root object initialised on the library's folder (which holds the stand-in
// core components), its DOM proxy and contexts, and a temp folder for generated
// packages. Contexts are closed and destroyed before the root object.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OfdWriter.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrutility/ZRJson.h"

namespace zrtest {

inline ZRSharedPtr<const ZRJson> ConstJson(const char* json) {
    ZRSharedPtr<ZRJson> o = ZRJsonFactory::Parse(json);
    return ZRSharedPtr<const ZRJson>(o);
}

class OfdCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_api = ZRApi_Create(&m_log);
        ASSERT_NE(m_api, nullptr);
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", ZR_TEST_LIBDIR);
        m_init = m_api->Init(param);
        ASSERT_TRUE(m_init);
        m_ctx = AddContext();
        m_dom = m_api->GetDom();
        ASSERT_NE(m_ctx, nullptr);
        ASSERT_NE(m_dom, nullptr);
    }
    void TearDown() override {
        for (IZRApiContext* ctx : m_contexts) {
            m_dom->Close(ctx);
            m_api->DestroyContext(ctx);
        }
        if (m_api) ZRApi_Destroy(m_api);
    }

    IZRApi_Dev* dev() const { return static_cast<IZRApi_Dev*>(m_api); }

    // A further context, closed and destroyed with the others.
    IZRApiContext* AddContext() {
        IZRApiContext* ctx = m_api->NewContext(0);
        if (ctx) m_contexts.push_back(ctx);
        return ctx;
    }
    IG_Document* Open(const std::string& path, const char* options = nullptr, IZRApiContext* ctx = nullptr) {
        return m_dom->OpenFromFile(ctx ? ctx : m_ctx, path.c_str(),
                                   options ? ConstJson(options) : ZRSharedPtr<const ZRJson>());
    }
    std::string Write(const std::string& name, const OfdWriter& w) {
        const std::string path = m_dir.path(name);
        EXPECT_TRUE(w.writeFile(path));
        return path;
    }
    std::string Error(IZRApiContext* ctx = nullptr) const {
        const char* m = (ctx ? ctx : m_ctx)->GetErrorMessage();
        return m ? m : "";
    }

    RecordingLogger m_log{false};
    TempDir m_dir;
    IZRApi* m_api = nullptr;
    ZRSharedPtr<ZRJson> m_init;
    IZRApiContext* m_ctx = nullptr;
    IZRApiDom* m_dom = nullptr;
    std::vector<IZRApiContext*> m_contexts;
};

}  // namespace zrtest
