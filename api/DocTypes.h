// Document types: names, the extension map, and detection of a type from content.
#pragma once

#include "api/ZRInternal.h"

#include <string>
#include <unordered_map>

#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"

class ICA_StreamReader;
class IZRApi;
class ZRJson;

// The type names, the name map (exact, case-sensitive) and the extension map
// (upper-case extension with its dot). Until Build every lookup gives "Unknown"
// and 0.
class ZR_INTERNAL_API ZRDocTypeTables {
public:
    // Fills the tables; calling it again changes nothing.
    void Build();
    bool IsBuilt() const { return m_built; }

    const char* Name(ZRDocType t) const;               // "Unknown" outside 1..20
    ZRDocType ByName(const char* name) const;          // null, empty, unlisted: 0
    ZRDocType ByExt(const char* ext) const;            // case-insensitive, dot included
    ZRDocType FromFileName(const char* fileName) const;  // by the name's extension

private:
    bool m_built = false;
    std::unordered_map<std::string, ZRDocType> m_byName;
    std::unordered_map<std::string, ZRDocType> m_byExt;
};

// Content detection. The stream position is the same after each call as before it.
// Null or unreadable input gives 0.
ZR_INTERNAL_API ZRDocType DocTypeOfContent(ICA_StreamReader* stream);
ZR_INTERNAL_API ZRDocType DocTypeOfBuffer(const unsigned char* data, int size);
ZR_INTERNAL_API bool IsDocTypeOfStream(ICA_StreamReader* stream, ZRDocType type);
ZR_INTERNAL_API bool IsDocTypeOfBuffer(const unsigned char* data, int size, ZRDocType type);
ZR_INTERNAL_API bool IsDocTypeOfFile(const wchar_t* path, ZRDocType type);
// SEP marks and header text in the 48 bytes at the stream's position: SEP or 0.
ZR_INTERNAL_API ZRDocType AnalyseSEPFile(ICA_StreamReader* stream);

// The option naming a document's type ("OFD", "PDF" ...).
constexpr char kDocTypeOption[] = "DocType";

// The type of an input as the context and the proxies decide it: the string option
// `key` of `options` (a type name) first, then the file name's extension, then
// (when asked) the content. They go through the root object's operations.
ZR_INTERNAL_API ZRDocType DocTypeFromOption(IZRApi* api, const ZRJson* options, const char* key);
ZR_INTERNAL_API ZRDocType DocTypeOfStream(IZRApi* api, ICA_StreamReader* stream, const ZRJson* options,
                                 const char* key);
ZR_INTERNAL_API ZRDocType DocTypeOfFile(IZRApi* api, const char* utf8Path, const ZRJson* options, const char* key,
                               bool probeContent);
ZR_INTERNAL_API ZRDocType DocTypeOfFileW(IZRApi* api, const wchar_t* path, const ZRJson* options, const char* key,
                                bool probeContent);
