// The signature records handed between hosts, the library and the signature
// plugins: one signature (SignInfo), one stamp on a page (StampAnnot), one named
// parameter of a signature (SignatrueParameter), and the utility library's
// certificate record (CertInfo).
//
// The library reads only the stamps of a SignInfo (their rectangles); the
// plugins give every other member its meaning. All records have value semantics:
// copies share nothing with their source.
#pragma once

#include <cstdint>
#include <type_traits>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRCert.h"

// One stamp of a signature: plain data, all zero when new.
struct StampAnnot {
    int32_t value1 = 0;  // filled by the plugin
    int32_t value2 = 0;  // filled by the plugin
    float X = 0;         // smaller horizontal edge of the stamp, page units
    float Y = 0;         // smaller vertical edge
    int32_t Width = 0;
    int32_t Height = 0;

    // True when (x, y) lies strictly inside the rectangle.
    bool Contains(float x, float y) const {
        return x > X && y > Y && x < X + static_cast<float>(Width) && y < Y + static_cast<float>(Height);
    }
};
static_assert(sizeof(StampAnnot) == 24, "StampAnnot is 24 bytes");
static_assert(std::is_trivially_copyable<StampAnnot>::value, "StampAnnot is copied bytewise");

// A named parameter of a signature.
struct SignatrueParameter {
    CCA_String name;
    CCA_String value;
};

// Members 28 and 39 of SignInfo: groups whose meaning is the plugins'.
struct SignInfoGroup {
    CCA_String text1;
    CCA_String text2;
    int number1 = 0;
    int number2 = 0;
};

struct SignInfoTexts {
    CCA_String text1;
    CCA_String text2;
    CCA_String text3;
    CCA_String text4;
    CCA_String text5;
    CCA_String text6;
};

// One signature. New: every string empty, every number 0, every flag false,
// every list and the map empty.
class ZR_API SignInfo {
public:
    SignInfo();
    SignInfo(const SignInfo& other);
    SignInfo& operator=(const SignInfo& other);
    ~SignInfo();

    CCA_String text1;
    int number1 = 0;
    int number2 = 0;
    int number3 = 0;
    CCA_String text2;
    CCA_ObjArrayTemplate<StampAnnot> stamps;  // the stamps of the signature on its pages
    CCA_String text3;
    CCA_String text4;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    CCA_ObjArrayTemplate<SignatrueParameter> parameters;
    CCA_String text5;
    CCA_String text6;
    CCA_String text7;
    CCA_String text8;
    CCA_String text9;
    CCA_String text10;
    CCA_String text11;
    CertInfo cert1;
    CCA_ObjArrayTemplate<CertInfo> certChain;
    CCA_String text12;
    CCA_String text13;
    CCA_String text14;
    CCA_String text15;
    CCA_String text16;
    CCA_String text17;
    SignInfoGroup group;
    CCA_String text18;
    CCA_String text19;
    CCA_String text20;
    CCA_String text21;
    CertInfo cert2;
    CCA_String text22;
    CCA_String text23;
    CCA_String text24;
    CCA_ObjMapObj<CCA_String, CCA_String> properties;
    bool flag4 = false;
    SignInfoTexts texts;
};

typedef CCA_ObjArrayTemplate<SignInfo> SignInfoArray;
