#include "protection/DQTJson.h"

#include <openssl/crypto.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

rapidjson::Value& Member(rapidjson::Document& doc, const char* name) {
    if (!doc.IsObject()) doc.SetObject();
    auto it = doc.FindMember(name);
    if (it != doc.MemberEnd()) return it->value;
    doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), rapidjson::Value(), doc.GetAllocator());
    return (doc.MemberEnd() - 1)->value;
}

}  // namespace

bool JsonFromString(const std::string& text, rapidjson::Document& doc) {
    if (text.empty()) {
        doc.SetObject();
        return true;
    }
    doc.Parse(text.data(), text.size());
    return !doc.HasParseError();
}

void JsonSetString(rapidjson::Document& doc, const char* name, const std::string& value) {
    rapidjson::Value& v = Member(doc, name);
    v.SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), doc.GetAllocator());
}

void JsonSetInt(rapidjson::Document& doc, const char* name, int value) { Member(doc, name).SetInt(value); }

std::string JsonToString(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    std::string out(buffer.GetString(), buffer.GetSize());
    OPENSSL_cleanse(const_cast<char*>(buffer.GetString()), buffer.GetSize());
    return out;
}

void JsonWipeStrings(rapidjson::Value& value) {
    if (value.IsString()) {
        OPENSSL_cleanse(const_cast<char*>(value.GetString()), value.GetStringLength());
    } else if (value.IsObject()) {
        for (auto& m : value.GetObject()) JsonWipeStrings(m.value);
    } else if (value.IsArray()) {
        for (auto& e : value.GetArray()) JsonWipeStrings(e);
    }
}
