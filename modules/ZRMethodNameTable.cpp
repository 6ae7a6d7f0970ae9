// The method-name table: 14 rows (interface types 0..13) of 255 entries (method
// indices 0..254), built at compile time. Unnamed entries are the empty string.
#include "zrofdapi/IZRApiAnnot_Dev.h"
#include "zrofdapi/IZRApiDataExtraction_Dev.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiForm_Dev.h"
#include "zrofdapi/IZRApiInvoice_Dev.h"
#include "zrofdapi/IZRApiOES_Dev.h"
#include "zrofdapi/IZRApiOfficial_Dev.h"
#include "zrofdapi/IZRApiRender_Dev.h"
#include "zrofdapi/IZRApiSign_Dev.h"
#include "zrofdapi/IZRApiStandardCheck_Dev.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrofdapi/ZRMethodName.h"
#include "zrofdapi/ZRTypes.h"

namespace {

constexpr int kMethodCount = 255;

struct NamedMethod {
    unsigned char interfaceType;
    unsigned char methodIndex;
    const char* name;
};

// One row per method index: the module lists of the `_Dev` headers, then the
// rows of modules whose interface has no list yet (each moves into its module's
// list when that module's proxy is built).
#define ZR_NAME_ROW(type, id, index, name) {type, index, name},

constexpr NamedMethod kNamedMethods[] = {
    ZR_DOM_METHODS(ZR_NAME_ROW, ZRInterfaceType_DOM)
    ZR_X2Y_METHODS(ZR_NAME_ROW, ZRInterfaceType_CONVERT)
    ZR_FORM_METHODS(ZR_NAME_ROW, ZRInterfaceType_FORM)
    ZR_ANNOT_METHODS(ZR_NAME_ROW, ZRInterfaceType_ANNOT)
    ZR_OES_METHODS(ZR_NAME_ROW, ZRInterfaceType_OES)
    ZR_OFFICIAL_METHODS(ZR_NAME_ROW, ZRInterfaceType_OFFICIAL)
    ZR_RENDER_METHODS(ZR_NAME_ROW, ZRInterfaceType_RENDER)
    ZR_STANDARDCHECK_METHODS(ZR_NAME_ROW, ZRInterfaceType_STANDARDCHECK)
    ZR_SIGN_METHODS(ZR_NAME_ROW, ZRInterfaceType_SIGN)
    ZR_INVOICE_METHODS(ZR_NAME_ROW, ZRInterfaceType_INVOICE)
    ZR_DATAEXTRACTION_METHODS(ZR_NAME_ROW, ZRInterfaceType_DATAEXTRACTION)
    // OES (7), OCR (8) and OEC (10) have no names.
};

struct MethodNameTable {
    const char* names[ZRInterfaceTypeCount][kMethodCount];
};

// Rows of OES, OCR and OEC keep no names; their methods list only unnamed indices.
constexpr bool IsNameable(const NamedMethod& m) {
    const bool unnamedRow = m.interfaceType == ZRInterfaceType_OES || m.interfaceType == ZRInterfaceType_OCR ||
                            m.interfaceType == ZRInterfaceType_OEC;
    return m.interfaceType >= 1 && m.interfaceType < ZRInterfaceTypeCount && m.methodIndex >= 1 &&
           m.methodIndex < kMethodCount && !(unnamedRow && *m.name);
}

constexpr MethodNameTable BuildTable() {
    MethodNameTable table{};
    for (auto& row : table.names)
        for (auto& entry : row) entry = "";
    for (const NamedMethod& m : kNamedMethods)
        if (*m.name) table.names[m.interfaceType][m.methodIndex] = m.name;
    return table;
}

constexpr bool EveryNameFitsOnce() {
    bool seen[ZRInterfaceTypeCount][kMethodCount] = {};
    for (const NamedMethod& m : kNamedMethods) {
        if (!IsNameable(m) || seen[m.interfaceType][m.methodIndex]) return false;
        seen[m.interfaceType][m.methodIndex] = true;
    }
    return true;
}
static_assert(EveryNameFitsOnce(), "a method index lies outside the table or is listed twice");

constexpr MethodNameTable ZRMethodNameTable = BuildTable();

}  // namespace

const char* GetMethodName(unsigned char interfaceType, unsigned char methodIndex) {
    if (interfaceType < 1 || interfaceType >= ZRInterfaceTypeCount || methodIndex >= kMethodCount) return "";
    return ZRMethodNameTable.names[interfaceType][methodIndex];
}

const char* GetMethodName(unsigned int packed) {
    return GetMethodName(static_cast<unsigned char>((packed >> 8) & 0xFF), static_cast<unsigned char>(packed & 0xFF));
}
