// The electronic-seal system for hosts (interface type OES): seal providers,
// sessions, seals and their images, signing and verification, digests,
// certificates and the trust store, time stamps and provider information. The seal
// system does not depend on a document type: every call goes to the interface a
// plugin registered for ANY, and no document is needed.
//
// Every method takes the calling context first and returns its empty result on
// failure (false, 0, null, an empty string, a pointer holding null); the calling
// thread's error record of the context then says why (0x2000016 "OES" when no
// seal-system plugin is registered). Handles, sessions, data and records are
// passed to the plugin unchanged; nothing of them (PINs, sign values) is logged.
// Calls may run on several threads at once, one context each. The object belongs
// to the root object (IZRApi::GetOES).
#pragma once

#include <cstdint>

#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

// Declares the host's abstract seal interface by expanding one list of operations into pure
// virtual functions; the list's kind and slot columns are dropped on the way. A host gets a plugin
// handle from GetOESPlugin, opens a session on it with OpenOESSession, hands that session to the
// seal, signing, certificate and time-stamp calls, and gives it to CloseOESSession at the end.
// Hashing in pieces has a handle of its own, which goes from Degist_Init through Degist_Update to
// Degist_Final. Two plain records carry the longer parameter sets of Verify and AddDrawImageInfo
// by value.
class IZRApiContext;

// The parameters of Verify; their meaning is the seal-system plugin's.
struct OESVerifyInfo {
    // Verify takes this record by value, so the callee works on a copy and nothing it stores in
    // these strings comes back to the host through the record; success is the bool result. All
    // eight strings have the same type, so two values filled in the wrong order still compile and
    // reach the plugin swapped.
    CCA_String text1;
    CCA_String text2;
    CCA_String text3;
    CCA_String text4;
    CCA_String text5;
    CCA_String text6;
    CCA_String text7;
    CCA_String text8;
    // The initialiser is needed because a plain `OESVerifyInfo info;` would otherwise leave this
    // byte indeterminate; with it the flag starts at 0. It holds 0 to 255, so assigning 256 stores
    // 0, which looks the same as a flag that was never set. It stands after the strings: a string
    // added above it moves its offset, and a plugin built separately with a different layout would
    // read the wrong byte.
    unsigned char flag = 0;
};

// The parameters of AddDrawImageInfo; their meaning is the seal-system plugin's.
struct OESDrawImageInfo {
    // AddDrawImageInfo takes the whole record by value, so the host can refill the same variable
    // for the next call without changing the argument already passed. The digit in a field name
    // counts fields of that kind, not positions in the record: flag3 is the eighth member, number2
    // the ninth and number8 the twenty-first and last. Fill the record by name rather than by
    // position, since neighbouring fields often share a type.
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    // The four strings stand between the leading flags and the first number. They need no
    // initialiser, because a class-type member runs its default constructor, while the flags and
    // numbers around them would stay indeterminate without their `= 0`.
    CCA_String text1;
    CCA_String text2;
    CCA_String text3;
    CCA_String text4;
    // Zero is both the starting value and a value a host can set on purpose, so the record itself
    // can't show whether a number was filled in. The same holds for the other numbers and flags
    // below.
    int number1 = 0;
    // This single byte sits between two ints. With a 4-byte int and default packing, if number1 is
    // at offset n, flag3 is at n + 4, three padding bytes follow, and number2 is at n + 8. Moving
    // flag3 up to the other flags would look tidier but would change the offsets that separately
    // built plugins rely on.
    unsigned char flag3 = 0;
    int number2 = 0;
    CCA_String text5;
    // Three ints in a row, told apart only by name. Swapping two of these declarations compiles
    // without a message and keeps the record's size, yet a host and a plugin built with different
    // orders would exchange the two values.
    int number3 = 0;
    int number4 = 0;
    int number5 = 0;
    CCA_String text6;
    CCA_String text7;
    CCA_String text8;
    // The numbering carries on from number5 although three strings lie between them, so the ints
    // of this record are not one block and can't be walked as an array from number1.
    int number6 = 0;
    int number7 = 0;
    // With a 4-byte int and default packing, the tail from number6 is laid out as number6 at 0,
    // number7 at 4, flag4 at 8, flag5 at 9, two padding bytes, and number8 at 12. A third flag
    // placed directly after flag5 would fall into that padding and leave number8 where it is,
    // whereas a new int there would push number8 to 16.
    unsigned char flag4 = 0;
    unsigned char flag5 = 0;
    // The last member. A field appended after it keeps the offsets of the earlier ones but can
    // enlarge the record, and since the record is passed by value, host and plugins must still be
    // built with the same definition.
    int number8 = 0;
};

// The seal-system operations, in the order of the public interface: `X(A, kind,
// slot, result, name, parameters, arguments)` with `A` passed through, the slot of
// the plugin interface. The plugin interface
// has OES_Init (kind Init) at slot 2 and the others after it in this order; the
// proxy writes the rows of kind Hand by hand.
#define ZR_OES_OPERATIONS(X, A) \
    X(A, Op, 3, Json, GetOESPlugins, (IZRApiContext* ctx, Options options), (ctx, options))                           \
    X(A, Op, 4, void*, GetOESPlugin, (IZRApiContext* ctx, const CCA_String& name, Options options),                   \
      (ctx, name, options))                                                                                        \
    X(A, Op, 5, void*, OpenOESSession, (IZRApiContext* ctx, void* plugin, Options options), (ctx, plugin, options))   \
    X(A, Op, 6, void*, GetOESSession, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                              \
    X(A, Hand, 7, bool, CloseOESSession, (IZRApiContext* ctx, void* session), (ctx, session))                         \
    X(A, Op, 8, Json, GetSealList, (IZRApiContext* ctx, void* session, Options options), (ctx, session, options))     \
    X(A, Op, 9, Json, GetUserSealList,                                                                                \
      (IZRApiContext* ctx, void* session, const CCA_String& user, Options options),                                \
      (ctx, session, user, options))                                                                               \
    X(A, Op, 10, bool, GetSeal, (IZRApiContext* ctx, void* session, const CCA_String& sealId, CCA_String& seal),      \
      (ctx, session, sealId, seal))                                                                                \
    X(A, Op, 11, bool, GetSealImage,                                                                                  \
      (IZRApiContext* ctx, void* session, const CCA_String& sealId, CCA_String& image, Options options),           \
      (ctx, session, sealId, image, options))                                                                      \
    X(A, Op, 12, Json, GetSealInfo, (IZRApiContext* ctx, void* session, const CCA_String& sealId, Options options),   \
      (ctx, session, sealId, options))                                                                             \
    X(A, Op, 13, bool, Sign,                                                                                          \
      (IZRApiContext* ctx, void* session, const CCA_String& sealId, const unsigned char* data, int size,           \
       CCA_String& signValue, Options options),                                                                    \
      (ctx, session, sealId, data, size, signValue, options))                                                      \
    X(A, Op, 14, bool, Verify, (IZRApiContext* ctx, void* session, OESVerifyInfo info, Options options),              \
      (ctx, session, info, options))                                                                               \
    X(A, Op, 15, Json, VerifySignatureInFile,                                                                         \
      (IZRApiContext* ctx, void* session, const CCA_String& path, Options options),                                \
      (ctx, session, path, options))                                                                               \
    X(A, Op, 16, bool, GetSignDateTime,                                                                               \
      (IZRApiContext* ctx, void* session, const CCA_String& signValue, CCA_String& dateTime),                      \
      (ctx, session, signValue, dateTime))                                                                         \
    X(A, Op, 17, bool, GetSignMethod, (IZRApiContext* ctx, void* session, CCA_String& method),                        \
      (ctx, session, method))                                                                                      \
    X(A, Op, 18, bool, GetDigestMethod, (IZRApiContext* ctx, void* session, CCA_String& method),                      \
      (ctx, session, method))                                                                                      \
    X(A, Op, 19, bool, Digest,                                                                                        \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, CCA_String& digest,                 \
       Options options),                                                                                           \
      (ctx, session, data, size, digest, options))                                                                 \
    X(A, Op, 20, void*, Degist_Init, (IZRApiContext* ctx, void* session, Options options), (ctx, session, options))   \
    X(A, Op, 21, bool, Degist_Update, (IZRApiContext* ctx, void* digest, const unsigned char* data, int size),        \
      (ctx, digest, data, size))                                                                                   \
    X(A, Op, 22, bool, Degist_Final, (IZRApiContext* ctx, void* digest, CCA_String& value), (ctx, digest, value))     \
    X(A, Op, 23, Json, GetPKCS1Info,                                                                                  \
      (IZRApiContext* ctx, void* session, const CCA_String& signValue, Options options),                           \
      (ctx, session, signValue, options))                                                                          \
    X(A, Op, 24, bool, PrintCheck, (IZRApiContext* ctx, void* session, Options options), (ctx, session, options))     \
    X(A, Op, 25, bool, RegisterDoc, (IZRApiContext* ctx, void* session, const CCA_String& docId, Options options),    \
      (ctx, session, docId, options))                                                                              \
    X(A, Init, 2, bool, OES_Init, (IZRApiContext* ctx, Options options), (ctx, options))                              \
    X(A, Op, 26, bool, OES_SetOesEnv, (IZRApiContext* ctx, const CCA_String& name, const CCA_String& value),          \
      (ctx, name, value))                                                                                          \
    X(A, Op, 27, bool, OES_CancelSeal,                                                                                \
      (IZRApiContext* ctx, void* session, const CCA_String& sealId, Options options),                              \
      (ctx, session, sealId, options))                                                                             \
    X(A, Op, 28, bool, OES_ProtectSign,                                                                               \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, CCA_String& signValue,              \
       Options options),                                                                                           \
      (ctx, session, data, size, signValue, options))                                                              \
    X(A, Op, 29, bool, IsExistOES_ProtectSign, (IZRApiContext* ctx, void* session), (ctx, session))                   \
    X(A, Op, 30, Json, GetSignInfo,                                                                                   \
      (IZRApiContext* ctx, void* session, const CCA_String& signValue, Options options),                           \
      (ctx, session, signValue, options))                                                                          \
    X(A, Op, 31, CCA_String, GetProtocolVersion, (IZRApiContext* ctx, void* session), (ctx, session))                 \
    X(A, Op, 32, Json, GetCertList, (IZRApiContext* ctx, void* session, Options options), (ctx, session, options))    \
    X(A, Op, 33, bool, GetCert, (IZRApiContext* ctx, void* session, const CCA_String& certId, CCA_String& cert),      \
      (ctx, session, certId, cert))                                                                                \
    X(A, Op, 34, Json, GetRawSignInfo,                                                                                \
      (IZRApiContext* ctx, void* session, const CCA_String& signValue, Options options),                           \
      (ctx, session, signValue, options))                                                                          \
    X(A, Op, 35, bool, RawSign,                                                                                       \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, CCA_String& signValue,              \
       Options options),                                                                                           \
      (ctx, session, data, size, signValue, options))                                                              \
    X(A, Op, 36, bool, GetTimeStamp,                                                                                  \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, CCA_String& timeStamp,              \
       Options options),                                                                                           \
      (ctx, session, data, size, timeStamp, options))                                                              \
    X(A, Hand, 37, bool, GetTimeStampInfo,                                                                            \
      (IZRApiContext* ctx, void* session, const CCA_String& timeStamp, Json& info),                                \
      (ctx, session, timeStamp, info))                                                                             \
    X(A, Op, 38, Json, GetTimeStampInfo,                                                                              \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, Options options),                   \
      (ctx, session, data, size, options))                                                                         \
    X(A, Op, 39, bool, VerifyTimeStamp,                                                                               \
      (IZRApiContext* ctx, void* session, const CCA_String& timeStamp, const unsigned char* data, int size),       \
      (ctx, session, timeStamp, data, size))                                                                       \
    X(A, Op, 40, bool, GetESLSealImage,                                                                               \
      (IZRApiContext* ctx, void* session, const CCA_String& seal, CCA_String& image),                              \
      (ctx, session, seal, image))                                                                                 \
    X(A, Op, 41, bool, GetESLSealImage,                                                                               \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, CCA_String& image,                  \
       Options options),                                                                                           \
      (ctx, session, data, size, image, options))                                                                  \
    X(A, Op, 42, bool, IsNeedLogout, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                               \
    X(A, Op, 43, int, GetOESType, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                                  \
    X(A, Op, 44, bool, SetHandler, (IZRApiContext* ctx, void* handler), (ctx, handler))                               \
    X(A, Op, 45, CCA_String, GetVersion, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                           \
    X(A, Op, 46, CCA_String, GetName, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                              \
    X(A, Op, 47, CCA_String, GetCompany, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                           \
    X(A, Op, 48, CCA_String, GetDescription, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                       \
    X(A, Op, 49, CCA_String, GetWebsite, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                           \
    X(A, Op, 50, CCA_String, GetDllPath, (IZRApiContext* ctx, void* plugin), (ctx, plugin))                           \
    X(A, Op, 51, CCA_String, GetExtend, (IZRApiContext* ctx, void* plugin, const CCA_String& key),                    \
      (ctx, plugin, key))                                                                                          \
    X(A, Hand, 52, int, GetSealImageByType,                                                                           \
      (IZRApiContext* ctx, void* session, const CCA_String& sealId, CCA_String& image, int type,                   \
       intptr_t value),                                                                                            \
      (ctx, session, sealId, image, type, value))                                                                  \
    X(A, Op, 53, bool, GetSealImage2,                                                                                 \
      (IZRApiContext* ctx, void* session, const CCA_String& sealId, CCA_String& image, Options options),           \
      (ctx, session, sealId, image, options))                                                                      \
    X(A, Op, 54, bool, GetSealImageFromSignValue,                                                                     \
      (IZRApiContext* ctx, void* session, const CCA_String& signValue, CCA_String& image),                         \
      (ctx, session, signValue, image))                                                                            \
    X(A, Op, 55, bool, GetSignImage,                                                                                  \
      (IZRApiContext* ctx, void* session, const CCA_String& signValue, CCA_String& image, Options options),        \
      (ctx, session, signValue, image, options))                                                                   \
    X(A, Op, 56, int, GetSignedValueType, (IZRApiContext* ctx, void* session, const CCA_String& signValue),           \
      (ctx, session, signValue))                                                                                   \
    X(A, Op, 57, bool, SetOESCallback, (IZRApiContext* ctx, void* callback, void* user), (ctx, callback, user))       \
    X(A, Op, 58, bool, CheckFuncExistEx, (IZRApiContext* ctx, void* plugin, const CCA_String& function),              \
      (ctx, plugin, function))                                                                                     \
    X(A, Op, 59, bool, Login, (IZRApiContext* ctx, void* session, const CCA_String& pin, Options options),            \
      (ctx, session, pin, options))                                                                                \
    X(A, Op, 60, bool, Logout, (IZRApiContext* ctx, void* session), (ctx, session))                                   \
    X(A, Op, 61, Json, GetParamNameList, (IZRApiContext* ctx, void* session, Options options),                        \
      (ctx, session, options))                                                                                     \
    X(A, Op, 62, bool, SetExtendParam,                                                                                \
      (IZRApiContext* ctx, void* session, const CCA_String& name, const CCA_String& value),                        \
      (ctx, session, name, value))                                                                                 \
    X(A, Op, 63, Json, GetImageListByID,                                                                              \
      (IZRApiContext* ctx, void* session, const CCA_String& id, Options options),                                  \
      (ctx, session, id, options))                                                                                 \
    X(A, Op, 64, bool, SignBM,                                                                                        \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, CCA_String& signValue,              \
       Options options),                                                                                           \
      (ctx, session, data, size, signValue, options))                                                              \
    X(A, Op, 65, bool, VerifyBM,                                                                                      \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, const CCA_String& signValue,        \
       Options options),                                                                                           \
      (ctx, session, data, size, signValue, options))                                                              \
    X(A, Op, 66, bool, SetSignState, (IZRApiContext* ctx, void* session, int state), (ctx, session, state))           \
    X(A, Op, 67, bool, VerifyCertChains,                                                                              \
      (IZRApiContext* ctx, void* session, const CCA_String& cert, Options options),                                \
      (ctx, session, cert, options))                                                                               \
    X(A, Op, 68, bool, VerifyCertCRL, (IZRApiContext* ctx, void* session, const CCA_String& cert, Options options),   \
      (ctx, session, cert, options))                                                                               \
    X(A, Op, 69, bool, ImportTrustCert,                                                                               \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, Options options),                   \
      (ctx, session, data, size, options))                                                                         \
    X(A, Op, 70, bool, DeleteTrustCert, (IZRApiContext* ctx, void* session, const CCA_String& certId),                \
      (ctx, session, certId))                                                                                      \
    X(A, Op, 71, Json, QueryTrustCert, (IZRApiContext* ctx, void* session, Options options),                          \
      (ctx, session, options))                                                                                     \
    X(A, Op, 72, Json, GetTrustCertChains,                                                                            \
      (IZRApiContext* ctx, void* session, const CCA_String& cert, Options options),                                \
      (ctx, session, cert, options))                                                                               \
    X(A, Op, 73, Json, GetTrustCertFromStore, (IZRApiContext* ctx, void* session, Options options),                   \
      (ctx, session, options))                                                                                     \
    X(A, Op, 74, bool, UpdateTrustCertChains, (IZRApiContext* ctx, void* session, Options options),                   \
      (ctx, session, options))                                                                                     \
    X(A, Op, 75, bool, SetSessionManagerConf, (IZRApiContext* ctx, Options options), (ctx, options))                  \
    X(A, Op, 76, bool, AddDrawImageInfo, (IZRApiContext* ctx, void* session, OESDrawImageInfo info),                  \
      (ctx, session, info))                                                                                        \
    X(A, Op, 77, bool, ClearDrawImageInfo, (IZRApiContext* ctx, void* session), (ctx, session))                       \
    X(A, Op, 78, bool, IsSaveSealData, (IZRApiContext* ctx, void* session), (ctx, session))                           \
    X(A, Op, 79, bool, VerifyPKCS1,                                                                                   \
      (IZRApiContext* ctx, void* session, const unsigned char* data, int size, const CCA_String& signValue,        \
       Options options),                                                                                           \
      (ctx, session, data, size, signValue, options))

// `X` for the operation list: a pure virtual operation of the public interface.
#define ZR_OES_PUBLIC_OPERATION(A, kind, slot, R, op, params, args) virtual R op params = 0;

// Plugins, sessions and digests are all plain `void*` here, so the compiler accepts a plugin
// handle where a session is expected; the parameter name in each row is the only guide.
// OpenOESSession, GetOESSession, IsNeedLogout, GetOESType, CheckFuncExistEx and the provider
// information calls take a plugin; Sign, Verify, Login and Degist_Init take a session;
// Degist_Update and Degist_Final take the digest handle. A null handle from GetOESPlugin,
// OpenOESSession or Degist_Init means failure, so test it before passing it on.
class ZR_API IZRApiOES : public IZRApi_Interface {
public:
    // Unlike the options of the form, invoice and document modules, the JSON is not const here, so
    // code that receives this pointer can change the object the host holds. A host that reuses one
    // options object for several calls, or on several threads, has to reckon with that. The
    // typedef must stand before the operation list is expanded, because the rows name `Options`
    // without qualification.
    typedef ZRSharedPtr<ZRJson> Options;
    // The same type as Options, so a result can be handed straight back as options, and two
    // overloads that differ only in Options against Json would be one signature and fail to
    // compile. As a result, a pointer holding null means failure; check it before reading the
    // JSON. One form of GetTimeStampInfo fills a `Json&` and returns a bool, while the other
    // returns the Json itself; their parameter lists keep them apart.
    typedef ZRSharedPtr<ZRJson> Json;

    // Each row becomes `virtual R op params = 0;`, the parentheses around the parameters letting
    // them pass as one macro argument. Declaration order follows the rows, not the slot numbers.
    // Counting from 0, GetOESPlugins (slot 3) is function 0 and RegisterDoc (slot 25) is 22; then
    // comes OES_Init (slot 2) at 23, and OES_SetOesEnv (slot 26) at 24, up to VerifyPKCS1 (slot
    // 79) at 77. Editing a slot number changes nothing in this class, but moving or inserting a
    // row shifts the virtual functions after it, and a host that isn't rebuilt would then call the
    // wrong one.
    ZR_OES_OPERATIONS(ZR_OES_PUBLIC_OPERATION, _)

protected:
    // Protected, so that only a derived class can construct this part. The class is abstract
    // through its pure virtual functions, and a derived class stays abstract until it implements
    // all rows of the list, OES_Init and those of kind Hand included. A new row therefore stops
    // the implementing class from being instantiated until the function is written.
    IZRApiOES() = default;
    // Protected, so `delete` on an IZRApiOES pointer doesn't compile in host code; the object is
    // destroyed through its derived class by whoever owns it. Making it public would let a host
    // destroy an object that the root object still holds.
    ~IZRApiOES() = default;
};
