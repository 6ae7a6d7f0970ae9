// The JSON forms of the value records: every record reads the input (any JSON, or
// no JSON at all), and what it then writes reads back into a new record of its
// class as the same text. New record kinds join the table.
#include <functional>
#include <memory>

#include "FuzzTarget.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/G_BackgroundOption.h"
#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_Records.h"
#include "zrofdapi/G_TextRecords.h"
#include "zrutility/ZRJson.h"

namespace {

typedef std::function<G_Object*()> Maker;

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        [] { return new G_Dest; },          [] { return new G_ActionGoto; },       [] { return new G_ActionURI; },
        [] { return new G_ActionSound; },   [] { return new G_ActionMovie; },      [] { return new G_ActionGotoA; },
        [] { return new G_ActionScript; },  [] { return new G_ActionGoTo3DView; }, [] { return new G_ActionRestForm; },
        [] { return new G_ActionSubmitForm; }, [] { return new G_ActionGoToView; }, [] { return new G_ActionRendition; },
        [] { return new G_Bookmark; },      [] { return new G_OutlineItem; },      [] { return new G_CustomTagItem; },
        [] { return new G_PageObjRef; },    [] { return new G_PageObjInfo; },      [] { return new G_MetaDatas; },
        [] { return new G_AttachmentInfo; }, [] { return new G_MultiMediaInfo; },  [] { return new G_Font; },
        [] { return new G_TextCode; },      [] { return new G_Transform; },        [] { return new G_BackgroundOption; },
    };
    return makers;
}

// The printed form; the metadata map's order follows its hash table, so its
// entries are compared as a set.
CCA_String Comparable(const G_Object& record) {
    ZRSharedPtr<ZRJson> json = record.ToJson();
    ZR_FUZZ_CHECK(json && json->IsObject());
    if (auto* meta = dynamic_cast<const G_MetaDatas*>(&record)) {
        json->RemoveMember("CustomMetaDatas");
        json->SetInt("#entries", meta->CustomMetaDatas.GetCount());
    }
    return ZRJsonFactory::Print(json.get());
}

int Run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Maker& make : Makers()) {
        std::unique_ptr<G_Object> record(make());
        record->FromString(text.c_str());
        const CCA_String printed = record->ToString();
        std::unique_ptr<G_Object> again(make());
        again->FromString(printed.c_str());
        ZR_FUZZ_CHECK(Comparable(*again) == Comparable(*record));
        if (auto* meta = dynamic_cast<const G_MetaDatas*>(record.get())) {
            auto* back = dynamic_cast<const G_MetaDatas*>(again.get());
            CA_POSITION pos = meta->CustomMetaDatas.GetStartPosition();
            while (pos) {
                CCA_String name;
                CCA_String value;
                meta->CustomMetaDatas.GetNextAssoc(pos, name, value);
                CCA_String found;
                ZR_FUZZ_CHECK(back->CustomMetaDatas.Lookup(name, found) && found == value);
            }
        }
    }
    return 0;
}

// Each record filled with values other than its defaults, printed.
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds = {"{}", "[]", "null", "{\"EventType\":\"DBCLICK\",\"Dest\":{\"PageID\":3}}"};
    for (const Maker& make : Makers()) seeds.push_back(std::unique_ptr<G_Object>(make())->ToString().str());
    seeds.push_back(R"({"EventType":"CLICK","ActionType":"Goto","Dest":{"DestType":"FitR","PageID":7,)"
                    R"("PageIndex":2,"Left":1.5,"Right":-1e30,"Top":3,"Bottom":4,"Zoom":0.25},"BookMark":"b"})");
    G_OutlineItem outline;
    outline.Text = "\xE7\xAC\xAC\xE4\xB8\x80";
    outline.Actions.Add(new G_ActionGoto);
    outline.Actions.Add(new G_ActionURI);
    seeds.push_back(outline.ToString().c_str());
    G_CustomTagItem tag;
    tag.ObjData.Add("d");
    auto* ref = new G_PageObjRef;
    ref->ObjRef.Add(7);
    tag.PageObjRef.Add(ref);
    seeds.push_back(tag.ToString().c_str());
    G_MetaDatas meta;
    meta.CustomMetaDatas.SetAt("k", "v");
    meta.CustomMetaDatas.SetAt("k2", "v2");
    seeds.push_back(meta.ToString().c_str());
    G_TextCode code;
    code.TextCode = L"\u4E2D\U0001F600";
    code.XPos.Add(1.5f);
    seeds.push_back(code.ToString().c_str());
    G_ActionMovie movie;
    movie.Operator = G_ActionMovie::OperatorPause;
    seeds.push_back(movie.ToString().c_str());
    G_Font font;
    font.Bold = true;
    seeds.push_back(font.ToString().c_str());
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(records, Run, Seeds);
