// Result codes, document types, interface types and conversion media.
#pragma once

#include <cstdint>

// ---- result codes. Bit 0x2000000 marks a failure, bit 0x1000000 a warning or notice.
typedef uint32_t ZRErrorCode;

enum : ZRErrorCode {
    ZR_OK = 0,
    ZR_W_ALREADY_INIT = 0x1000001,
    ZR_W_INTERFACE_NOT_FOUND = 0x1000006,
    ZR_W_INTERFACE_EXISTS = 0x1000007,
    ZR_W_DOCUMENT_NOT_OPEN = 0x100000A,
    ZR_W_NOT_SAVED = 0x1000010,
    // A plugin or component ended a call with an exception.
    ZR_E_EXCEPTION = 0x2000001,
    ZR_E_INVALID_PARAM = 0x2000002,
    // Memory ran out during the call.
    ZR_E_OUT_OF_MEMORY = 0x2000003,
    ZR_E_NOT_IMPLEMENTED = 0x2000004,
    ZR_E_NOT_SUPPORTED = 0x2000005,
    ZR_E_DOCUMENT_EXISTS = 0x2000007,
    ZR_E_NO_CORE_COMPONENT = 0x2000008,
    ZR_E_DOCUMENT_NOT_OPEN = 0x200000A,
    ZR_E_LOAD_PAGE = 0x200000B,
    ZR_E_PARSE_PAGE = 0x200000C,
    ZR_E_LOAD_ANNOT = 0x200000D,
    ZR_E_PARSE_DOCUMENT = 0x200000E,
    ZR_E_NO_OES = 0x2000016,
};

enum : ZRErrorCode {
    ZR_FAILURE_BIT = 0x2000000,
    ZR_MESSAGE_BIT = 0x1000000,
};

inline bool ZRFailed(ZRErrorCode code) { return (code & ZR_FAILURE_BIT) != 0; }
// A failure downgraded to a warning: low 24 bits kept, warning bit set.
inline ZRErrorCode ZRToWarning(ZRErrorCode code) { return (code & 0xFFFFFFu) | ZR_MESSAGE_BIT; }

// ---- document types (upper-case names are used in options and messages).
enum ZRDocType : int32_t {
    ZRDocType_Unknown = 0,
    ZRDocType_ANY = 1,
    ZRDocType_OFD = 2,
    ZRDocType_PDF = 3,
    ZRDocType_CEB = 4,
    ZRDocType_CEBX = 5,
    ZRDocType_HTML = 6,
    ZRDocType_SEP = 7,
    ZRDocType_DOC = 8,
    ZRDocType_PPT = 9,
    ZRDocType_XLS = 10,
    ZRDocType_S2 = 11,
    ZRDocType_PS = 12,
    ZRDocType_IMAGE = 13,
    ZRDocType_AFT = 14,
    ZRDocType_OPG = 15,
    ZRDocType_SVG = 16,
    ZRDocType_CAJ = 17,
    ZRDocType_EDC = 18,
    ZRDocType_AIP = 19,
    ZRDocType_JSON = 20,
};
constexpr int ZRDocTypeCount = 21;
// A real document type (1 to 20: ANY included, Unknown not).
inline bool ZRIsDocType(int type) { return type >= ZRDocType_ANY && type < ZRDocTypeCount; }

// ---- interface types (held as an unsigned byte).
enum ZRInterfaceType : unsigned char {
    ZRInterfaceType_Unknown = 0,
    ZRInterfaceType_DOM = 1,
    ZRInterfaceType_FORM = 2,
    ZRInterfaceType_RENDER = 3,
    ZRInterfaceType_ANNOT = 4,
    ZRInterfaceType_INVOICE = 5,
    ZRInterfaceType_SIGN = 6,
    ZRInterfaceType_OES = 7,
    ZRInterfaceType_OCR = 8,
    ZRInterfaceType_CONVERT = 9,
    ZRInterfaceType_OEC = 10,
    ZRInterfaceType_OFFICIAL = 11,
    ZRInterfaceType_DATAEXTRACTION = 12,
    ZRInterfaceType_STANDARDCHECK = 13,
};
constexpr int ZRInterfaceTypeCount = 14;
// Methods are numbered 1..254 within an interface type; 255 means no method.
constexpr unsigned char ZRMethodNone = 255;

// ---- how a document travels along a conversion route.
enum ConvertMedia : int32_t {
    ConvertMedia_File = 0,
    ConvertMedia_Stream = 1,
    ConvertMedia_Document = 2,
};
