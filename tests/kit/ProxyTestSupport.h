// A fixture for the module proxies' tests: the library started on the probe, a
// context, documents of a chosen type opened in it, and the checks of an earlier
// error that a call must keep or clear.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ProbeHost.h"
#include "RecordingLogger.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrutility/ZRJson.h"

namespace zrtest {

inline ZRSharedPtr<const ZRJson> ConstJson(const char* text) { return ZRSharedPtr<const ZRJson>(ZRJsonFactory::Parse(text)); }

// The refusal of the support test: "Interface(MODULE) not support the method(NAME) on DocType(TYPE)".
inline std::string NotSupportedMessage(const char* module, const char* method, const char* type) {
    return std::string("Interface(") + module + ") not support the method(" + method + ") on DocType(" + type + ")";
}

// A result as text: "true"/"false", a number, a string, the "Op" member of a JSON
// answer of the probe or "null".
inline std::string Shown(bool b) { return b ? "true" : "false"; }
inline std::string Shown(int i) { return std::to_string(i); }
inline std::string Shown(const CCA_String& s) { return s.c_str(); }
inline std::string Shown(const ZRSharedPtr<ZRJson>& j) { return j ? j->GetString("Op", "?") : "null"; }
inline std::string Shown(const void* p) { return p ? "pointer" : "null"; }

// Calls `run` (a lambda) with one value per parameter: each is made empty and
// then handed to `give` (a generic lambda) to fill as the test wants.
template <class F>
struct LambdaParameters;
template <class L, class R, class... A>
struct LambdaParameters<R (L::*)(A...) const> {
    using Values = std::tuple<std::decay_t<A>...>;
};
template <class Run, class Give>
void CallWithArguments(const Run& run, const Give& give) {
    typename LambdaParameters<decltype(&Run::operator())>::Values values{};
    std::apply([&](auto&... v) { (give(v), ...); }, values);
    std::apply(run, values);
}

// One row of a proxy's outcome table: what is set up, the call, and what it must
// leave: the earlier error kept (nothing forwarded), an error recorded after the
// record was cleared, or the call forwarded (to the interface of `message`'s type).
enum class ProxyExpect { Kept, Recorded, Forwarded };

class ProxyFixture;

template <class I>
struct ProxyOutcome {
    const char* label;
    std::function<void(ProxyFixture&)> setup;
    std::function<std::string(I*, IZRApiContext*)> call;
    bool traced;
    ProxyExpect expect;
    std::string message;  // Recorded: the error message; Forwarded: the type name of the interface that ran
    const char* answer;
    ZRErrorCode code = ZR_E_NOT_SUPPORTED;  // Recorded: the error code
};

template <class I>
void PrintTo(const ProxyOutcome<I>& c, std::ostream* os) {
    *os << c.label;
}

class ProxyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.reset(new ProbeHost(&m_log));
        probe = m_host->probe;
        ctx = m_host->api->NewContext(0);
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override {
        for (IZRApiContext* c : {ctx, m_other}) {
            if (!c) continue;
            if (c->GetDocument()) m_host->dom->Close(c);
            m_host->api->DestroyContext(c);
        }
        m_host.reset();
    }

public:
    // Opens an empty document of `type` in the context and forgets the calls that made it.
    void Open(const char* type) {
        const std::string options = std::string("{\"DocType\":\"") + type + "\"}";
        ASSERT_NE(m_host->dom->OpenFromFile(ctx, m_host->File("doc.bin").c_str(), ConstJson(options.c_str())), nullptr)
            << type;
        probe->TakeCalls();
    }
    // Removes the probe's interface of `interfaceType` for `docType` from the registry.
    void Unregister(unsigned char interfaceType, ZRDocType docType) {
        ASSERT_EQ(m_host->dev()->UnregisterInterface(probe->Interface(interfaceType, docType)), ZR_OK);
    }
    void ClearFlag(unsigned char interfaceType, ZRDocType docType, unsigned char method) {
        probe->Interface(interfaceType, docType)->SetSupportMethod(method, false);
    }

protected:
    // An error the call under test may clear or must keep, in `c` (else the context).
    void RecordEarlierError(IZRApiContext* c = nullptr) {
        if (!c) c = ctx;
        c->SetError(ZR_W_NOT_SAVED, "queued");
        c->SetError(ZR_E_INVALID_PARAM, "earlier");
    }
    void ExpectEarlierErrorKept(IZRApiContext* c = nullptr) {
        if (!c) c = ctx;
        EXPECT_EQ(c->GetErrorCode(), ZR_E_INVALID_PARAM);
        EXPECT_STREQ(c->GetErrorMessage(), "earlier");
        const char* queued = c->NextMessage();
        EXPECT_STREQ(queued ? queued : "(none)", "queued");
    }
    // After a call that cleared the record: `code` and `message` alone.
    void ExpectRecorded(ZRErrorCode code, const std::string& message) {
        EXPECT_EQ(ctx->GetErrorCode(), code);
        EXPECT_EQ(std::string(ctx->GetErrorMessage()), message);
        EXPECT_EQ(ctx->NextMessage(), nullptr) << "the earlier queue is cleared";
    }
    // The trace lines written since the log was last cleared that begin with `prefix`.
    std::vector<std::string> Traces(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& t : m_log.Texts(Level::Trace))
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    // Runs one outcome row on `module`; `tracePrefix` is the proxy's ("ZRApiForm_Proxy::").
    template <class I>
    void RunOutcome(I* module, const ProxyOutcome<I>& c, const std::string& tracePrefix) {
        if (c.setup) c.setup(*this);
        RecordEarlierError();
        m_log.Clear();
        EXPECT_EQ(c.call(module, ctx), c.answer);
        EXPECT_EQ(Traces(tracePrefix).size(), c.traced ? 1u : 0u);
        const std::vector<ProbeCall> calls = probe->TakeCalls();
        switch (c.expect) {
            case ProxyExpect::Kept:
                ExpectEarlierErrorKept();
                EXPECT_TRUE(calls.empty());
                break;
            case ProxyExpect::Recorded:
                ExpectRecorded(c.code, c.message);
                EXPECT_TRUE(calls.empty());
                break;
            case ProxyExpect::Forwarded:
                ExpectRecorded(ZR_OK, "");
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(m_host->api->GetDocTypeName(calls[0].docType), c.message);
                break;
        }
    }

    IZRApiContext* Other() {
        if (!m_other) m_other = m_host->api->NewContext(0);
        return m_other;
    }

    RecordingLogger m_log;
    std::unique_ptr<ProbeHost> m_host;
    ProbeControl* probe = nullptr;
    IZRApiContext* ctx = nullptr;

private:
    IZRApiContext* m_other = nullptr;
};

}  // namespace zrtest
