#include "records/RecordJson.h"

namespace zr {

int32_t EnumTable::FromName(const CCA_String& name) const {
    for (size_t i = 0; i < count; ++i)
        if (name.Compare(rows[i].name) == 0) return rows[i].value;
    return fallbackValue;
}

const char* EnumTable::ToName(int32_t value) const {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].value == value) return rows[i].name;
    return fallbackName;
}

JsonIn::JsonIn(const ZRSharedPtr<const ZRJson>& json)
    : m_json(json), m_obj(json && json->IsObject() ? json.get() : nullptr) {}

CCA_String JsonIn::StringOf(const ZRJson* value) {
    if (!value || !value->IsString()) return CCA_String();
    return CCA_String(std::string(value->AsString(), value->AsStringLength()));
}

CCA_String JsonIn::String(const char* key) const { return StringOf(m_obj->Member(key)); }

CCA_WString JsonIn::WString(const char* key) const {
    const CCA_String text = String(key);
    return CCA_StringConverter::utf8_to_unicode(text.c_str(), text.GetLength());
}

int32_t JsonIn::Int(const char* key, int32_t def) const { return m_obj->GetInt(key, def); }
uint32_t JsonIn::UInt(const char* key, uint32_t def) const { return m_obj->GetUInt(key, def); }
float JsonIn::Float(const char* key, float def) const { return m_obj->GetFloat(key, def); }
double JsonIn::Double(const char* key, double def) const { return m_obj->GetDouble(key, def); }
bool JsonIn::Bool(const char* key, bool def) const { return m_obj->GetBool(key, def); }
int32_t JsonIn::Enum(const char* key, const EnumTable& table) const { return table.FromName(String(key)); }

ZRSharedPtr<const ZRJson> JsonIn::Object(const char* key) const {
    const ZRJson* child = m_obj->GetObject(key);
    return child ? ZRSharedPtr<const ZRJson>(m_json, child) : ZRSharedPtr<const ZRJson>();
}

JsonOut::JsonOut() : m_json(ZRJsonFactory::ParseJsonString("{}")) {}

namespace {
void SetText(ZRJson* node, const CCA_String& value) {
    node->SetStringValue(value.c_str(), static_cast<size_t>(value.GetLength()));
}
}  // namespace

JsonOut& JsonOut::String(const char* key, const CCA_String& value) {
    SetText(m_json->SetString(key, ""), value);
    return *this;
}

JsonOut& JsonOut::WString(const char* key, const CCA_WString& value) {
    return String(key, CCA_StringConverter::unicode_to_valid_utf8(value.c_str(), value.GetLength()));
}

JsonOut& JsonOut::Int(const char* key, int32_t value) {
    m_json->SetInt(key, value);
    return *this;
}

JsonOut& JsonOut::UInt(const char* key, uint32_t value) {
    m_json->SetUInt(key, value);
    return *this;
}

JsonOut& JsonOut::Float(const char* key, float value) {
    m_json->SetFloat(key, value);
    return *this;
}

JsonOut& JsonOut::Double(const char* key, double value) {
    m_json->SetDouble(key, value);
    return *this;
}

JsonOut& JsonOut::Bool(const char* key, bool value) {
    m_json->SetBool(key, value);
    return *this;
}

JsonOut& JsonOut::Enum(const char* key, const EnumTable& table, int32_t value) {
    m_json->SetString(key, table.ToName(value));
    return *this;
}

JsonOut& JsonOut::Record(const char* key, const G_Object& record) {
    const ZRSharedPtr<ZRJson> child = record.ToJson();
    if (child)
        m_json->Set(key, *child);
    else
        m_json->ObjectMember(key);
    return *this;
}

JsonOut& JsonOut::Map(const char* key, const CCA_ObjMapObj<CCA_String, CCA_String>& map) {
    ZRJson* object = m_json->ObjectMember(key);
    CA_POSITION pos = map.GetStartPosition();
    while (pos) {
        CCA_String name;
        CCA_String value;
        map.GetNextAssoc(pos, name, value);
        SetText(object->SetString(name.c_str(), ""), value);
    }
    return *this;
}

ZRJson* JsonOut::Array(const char* key) { return m_json->ArrayMember(key); }
ZRJson* JsonOut::Object(const char* key) { return m_json->ObjectMember(key); }

void JsonOut::AppendString(ZRJson* array, const CCA_String& value) { SetText(array->AppendString(""), value); }

void JsonOut::AppendRecord(ZRJson* array, const G_Object& record) {
    const ZRSharedPtr<ZRJson> child = record.ToJson();
    if (child)
        array->Append(*child);
    else
        array->AppendObject();
}

}  // namespace zr
