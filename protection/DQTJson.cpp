#include "protection/DQTJson.h"

#include <openssl/crypto.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>

namespace {

// Builds the document from the reader's events and refuses a container nested
// deeper than kMaxJsonDepth, which ends the parse with an error.
class BoundedBuilder {
public:
    explicit BoundedBuilder(rapidjson::Document& doc) : m_doc(doc) {}
    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned u) { return m_doc.Uint(u); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_doc.Uint64(u); }
    bool Double(double d) { return m_doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.Key(s, n, copy); }
    bool StartObject() { return Open() && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return Close() && m_doc.EndObject(n); }
    bool StartArray() { return Open() && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return Close() && m_doc.EndArray(n); }

private:
    bool Open() { return ++m_depth <= kMaxJsonDepth; }
    bool Close() {
        --m_depth;
        return true;
    }

    rapidjson::Document& m_doc;
    int m_depth = 0;
};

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
    // Iterative, so that no nesting costs stack; the builder bounds the depth.
    bool parsed = false;
    auto generate = [&text, &parsed](rapidjson::Document& target) {
        BoundedBuilder builder(target);
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        rapidjson::Reader reader;
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(in, builder).IsError();
        return parsed;
    };
    doc.SetNull();
    doc.Populate(generate);
    return parsed;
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
