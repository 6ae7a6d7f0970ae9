// Document-level value records: metadata, attachments, multimedia resources, fonts,
// view preferences and permissions.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/ZRExport.h"

class ZR_API G_MetaDatas : public G_Object {
public:
    G_MetaDatas() = default;
    G_MetaDatas(const G_MetaDatas&) = default;
    G_MetaDatas& operator=(const G_MetaDatas&) = default;
    ~G_MetaDatas() override;
    // The twelve strings ("DocUsage" missing: empty) and "CustomMetaDatas": each
    // member stored under its name, replacing an entry of that name; others stay.
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String DocID;
    CCA_String Title;
    CCA_String Author;
    CCA_String Subject;
    CCA_String Abstract;
    CCA_String CreationDate;
    CCA_String ModDate;
    CCA_String DocUsage = "Normal";
    CCA_String Cover;
    CCA_String Creator;
    CCA_String CreatorVersion;
    CCA_String Keywords;
    CCA_ObjMapObj<CCA_String, CCA_String> CustomMetaDatas;
};

class ZR_API G_AttachmentInfo : public G_Object {
public:
    G_AttachmentInfo() = default;
    G_AttachmentInfo(const G_AttachmentInfo&) = default;
    G_AttachmentInfo& operator=(const G_AttachmentInfo&) = default;
    ~G_AttachmentInfo() override;
    // "Name", "Format", "CreationDate", "Size", "FileSize", "FileLoc", "AttachID",
    // "Visible" (missing: false).
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String Name;
    CCA_String Format;
    CCA_String CreationDate;
    float Size = 0.0f;
    float FileSize = 0.0f;
    CCA_String FileLoc;
    uint32_t AttachID = 0;  // what G_ActionGotoA refers to
    bool Visible = true;
};

class ZR_API G_MultiMediaInfo : public G_Object {
public:
    enum MediaType : int32_t {
        MediaImage = 1,
        MediaAudio = 2,
        MediaVideo = 3,
    };

    G_MultiMediaInfo() = default;
    G_MultiMediaInfo(const G_MultiMediaInfo&) = default;
    G_MultiMediaInfo& operator=(const G_MultiMediaInfo&) = default;
    ~G_MultiMediaInfo() override;
    // "Type" (name; unknown names read as "Image"), "Format", "FileLoc".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    enum MediaType Type = MediaImage;
    CCA_String Format;
    CCA_String FileLoc;
};

class ZR_API G_Font : public G_Object {
public:
    G_Font() = default;
    G_Font(const G_Font&) = default;
    G_Font& operator=(const G_Font&) = default;
    ~G_Font() override;
    // "FontName", "FamilyName", "Charset" (missing: empty), "Serif", "Bold",
    // "Italic", "FixedWidth", "FontFile", "FontID".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    // Sets the member whose JSON key is `key`: a text takes the value, a flag
    // becomes true exactly for "true". Other keys change nothing.
    void SetFont(const CCA_String& key, const CCA_String& value);
    bool IsEmbedFont() const { return !FontFile.IsEmpty(); }

    CCA_String FontName;
    CCA_String FamilyName;
    CCA_String Charset = "unicode";
    bool Serif = false;
    bool Bold = false;
    bool Italic = false;
    bool FixedWidth = false;
    CCA_String FontFile;
    CCA_String FontID;
};

// View preferences of a document as its plugin reports them; the meaning of the
// values and flags is the plugin's.
class G_Preferences {
public:
    int32_t Value1 = 0;
    int32_t Value2 = 1;
    int32_t Value3 = 0;
    int32_t Value4 = 0;
    int32_t Value5 = 0;
    bool Flag1 = true;
    bool Flag2 = true;
    bool Flag3 = true;
    bool Flag4 = true;
};

// Carries no data.
class G_Permissions {};
