// JSON forms of the value records: every kind reads the text, and what it writes
// reads back into a fresh record unchanged. New record kinds join the table.
#include <functional>

#include "FuzzTarget.h"
#include "zrofdapi/G_Action.h"

namespace {

typedef std::function<std::unique_ptr<G_Object>()> Make;

template <class T>
Make Kind() {
    return [] { return std::unique_ptr<G_Object>(new T); };
}

const std::vector<Make>& Kinds() {
    static const std::vector<Make> kinds = {
        Kind<G_Dest>(),           Kind<G_ActionGoto>(),       Kind<G_ActionURI>(),
        Kind<G_ActionSound>(),    Kind<G_ActionMovie>(),      Kind<G_ActionGotoA>(),
        Kind<G_ActionScript>(),   Kind<G_ActionGoTo3DView>(), Kind<G_ActionRestForm>(),
        Kind<G_ActionSubmitForm>(), Kind<G_ActionGoToView>(), Kind<G_ActionRendition>(),
    };
    return kinds;
}

int Run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Make& make : Kinds()) {
        std::unique_ptr<G_Object> record = make();
        record->FromString(text.c_str());
        const CCA_String written = record->ToString();
        std::unique_ptr<G_Object> again = make();
        again->FromString(written.c_str());
        ZR_FUZZ_CHECK(again->ToString() == written);
    }
    return 0;
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds = {"{}", "[]", "null"};
    for (const Make& make : Kinds()) seeds.push_back(make()->ToString().str());
    seeds.push_back(R"({"EventType":"CLICK","ActionType":"Goto","Dest":{"DestType":"FitR","PageID":7,)"
                    R"("PageIndex":2,"Left":1.5,"Right":-1e30,"Top":3,"Bottom":4,"Zoom":0.25},"BookMark":"b"})");
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(records, Run, Seeds);
