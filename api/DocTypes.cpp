#include "api/DocTypes.h"

#include <cstring>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi.h"
#include "zrutility/ZRJson.h"

namespace {

const char* const kDocTypeNames[ZRDocTypeCount] = {
    "Unknown", "ANY", "OFD", "PDF", "CEB", "CEBX", "HTML", "SEP", "DOC", "PPT", "XLS",
    "S2", "PS", "IMAGE", "AFT", "OPG", "SVG", "CAJ", "EDC", "AIP", "JSON",
};

struct ExtEntry {
    const char* ext;
    ZRDocType type;
};

const ExtEntry kExtensions[] = {
    {".OFD", ZRDocType_OFD},   {".MFD", ZRDocType_OFD},   {".PDF", ZRDocType_PDF},
    {".PS", ZRDocType_PS},     {".DOCX", ZRDocType_DOC},  {".DOC", ZRDocType_DOC},
    {".CEB", ZRDocType_CEB},   {".CEBX", ZRDocType_CEBX}, {".HTML", ZRDocType_HTML},
    {".SEP", ZRDocType_SEP},   {".GD", ZRDocType_SEP},    {".GW", ZRDocType_SEP},
    {".BMP", ZRDocType_IMAGE}, {".JPEG", ZRDocType_IMAGE}, {".JPE", ZRDocType_IMAGE},
    {".JPG", ZRDocType_IMAGE}, {".JP2", ZRDocType_IMAGE}, {".PNG", ZRDocType_IMAGE},
    {".TIFF", ZRDocType_IMAGE}, {".TIF", ZRDocType_IMAGE}, {".GIF", ZRDocType_IMAGE},
    {".S2", ZRDocType_S2},     {".S72", ZRDocType_S2},    {".S92", ZRDocType_S2},
    {".S10", ZRDocType_S2},    {".PS2", ZRDocType_S2},    {".MPS", ZRDocType_S2},
    {".NPS", ZRDocType_S2},    {".EDC", ZRDocType_EDC},   {".BDC", ZRDocType_EDC},
    {".AFT", ZRDocType_AFT},   {".OPG", ZRDocType_OPG},   {".SVG", ZRDocType_SVG},
    {".CAJ", ZRDocType_CAJ},   {".PPT", ZRDocType_PPT},   {".PPTX", ZRDocType_PPT},
    {".XLS", ZRDocType_XLS},   {".AIP", ZRDocType_AIP},   {".JSON", ZRDocType_JSON},
};

// Extension with its dot after the last path separator, "" when none.
std::string FileExt(const char* fileName) {
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    const char* dot = std::strrchr(base, '.');
    return dot ? std::string(dot) : std::string();
}

}  // namespace

// ---- tables

void ZRDocTypeTables::Build() {
    if (m_built) return;
    for (int i = 0; i < ZRDocTypeCount; ++i) {
        m_names[i] = kDocTypeNames[i];
        m_byName.emplace(kDocTypeNames[i], static_cast<ZRDocType>(i));
    }
    for (const ExtEntry& e : kExtensions) m_byExt.emplace(e.ext, e.type);
    m_built = true;
}

const char* ZRDocTypeTables::Name(ZRDocType t) const {
    if (!m_built || t < ZRDocType_ANY || t >= ZRDocTypeCount) return kDocTypeNames[ZRDocType_Unknown];
    return m_names[t];
}

ZRDocType ZRDocTypeTables::ByName(const char* name) const {
    if (!name || !*name) return ZRDocType_Unknown;
    auto it = m_byName.find(name);
    return it == m_byName.end() ? ZRDocType_Unknown : it->second;
}

ZRDocType ZRDocTypeTables::ByExt(const char* ext) const {
    if (!ext || !*ext) return ZRDocType_Unknown;
    CCA_String key(ext);
    key.MakeUpper();
    auto it = m_byExt.find(key.str());
    return it == m_byExt.end() ? ZRDocType_Unknown : it->second;
}

ZRDocType ZRDocTypeTables::FromFileName(const char* fileName) const {
    if (!fileName) return ZRDocType_Unknown;
    return ByExt(FileExt(fileName).c_str());
}

// ---- content detection

ZRDocType DocTypeOfContent(ICA_StreamReader*) { return ZRDocType_Unknown; }
ZRDocType DocTypeOfBuffer(const unsigned char*, int) { return ZRDocType_Unknown; }
bool IsDocTypeOfStream(ICA_StreamReader*, ZRDocType) { return false; }
bool IsDocTypeOfBuffer(const unsigned char*, int, ZRDocType) { return false; }
bool IsDocTypeOfFile(const wchar_t*, ZRDocType) { return false; }
ZRDocType AnalyseSEPFile(ICA_StreamReader*) { return ZRDocType_Unknown; }

// ---- lookups of the context and the proxies

ZRDocType DocTypeFromOption(IZRApi* api, const ZRJson* options, const char* key) {
    if (!api || !options || !options->IsObject() || !key) return ZRDocType_Unknown;
    return api->GetDocTypeByName(options->GetString(key, ""));
}

ZRDocType DocTypeOfStream(IZRApi* api, ICA_StreamReader* stream, const ZRJson* options, const char* key) {
    ZRDocType type = DocTypeFromOption(api, options, key);
    if (type == ZRDocType_Unknown && api) type = api->GetDocTypeFromStream(stream);
    return type;
}

ZRDocType DocTypeOfFile(IZRApi*, const char*, const ZRJson*, const char*, bool) { return ZRDocType_Unknown; }
ZRDocType DocTypeOfFileW(IZRApi*, const wchar_t*, const ZRJson*, const char*, bool) { return ZRDocType_Unknown; }
