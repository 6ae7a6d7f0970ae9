#include "records/RecordJson.h"
#include "zrofdapi/G_Records.h"

namespace {

const zr::EnumName kMediaTypeRows[] = {{1, "Image"}, {2, "Audio"}, {3, "Video"}};
const zr::EnumTable kMediaTypeNames = zr::MakeEnumTable(kMediaTypeRows, 1, "Image");

// The twelve metadata strings in their order.
struct MetaField {
    const char* key;
    CCA_String G_MetaDatas::*member;
};
const MetaField kMetaFields[] = {
    {"DocID", &G_MetaDatas::DocID},
    {"Title", &G_MetaDatas::Title},
    {"Author", &G_MetaDatas::Author},
    {"Subject", &G_MetaDatas::Subject},
    {"Abstract", &G_MetaDatas::Abstract},
    {"CreationDate", &G_MetaDatas::CreationDate},
    {"ModDate", &G_MetaDatas::ModDate},
    {"DocUsage", &G_MetaDatas::DocUsage},
    {"Cover", &G_MetaDatas::Cover},
    {"Creator", &G_MetaDatas::Creator},
    {"CreatorVersion", &G_MetaDatas::CreatorVersion},
    {"Keywords", &G_MetaDatas::Keywords},
};

// The font's members in their JSON order: a text or a flag each.
struct FontField {
    const char* key;
    CCA_String G_Font::*text;
    bool G_Font::*flag;
};
const FontField kFontFields[] = {
    {"FontName", &G_Font::FontName, nullptr},
    {"FamilyName", &G_Font::FamilyName, nullptr},
    {"Charset", &G_Font::Charset, nullptr},
    {"Serif", nullptr, &G_Font::Serif},
    {"Bold", nullptr, &G_Font::Bold},
    {"Italic", nullptr, &G_Font::Italic},
    {"FixedWidth", nullptr, &G_Font::FixedWidth},
    {"FontFile", &G_Font::FontFile, nullptr},
    {"FontID", &G_Font::FontID, nullptr},
};

}  // namespace

// ---- G_MetaDatas

G_MetaDatas::~G_MetaDatas() = default;

void G_MetaDatas::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    for (const MetaField& f : kMetaFields) this->*f.member = in.String(f.key);
    in.EachMember("CustomMetaDatas",
                  [this](const CCA_String& name, const CCA_String& value) { CustomMetaDatas.SetAt(name, value); });
}

ZRSharedPtr<ZRJson> G_MetaDatas::ToJson() const {
    zr::JsonOut out;
    for (const MetaField& f : kMetaFields) out.String(f.key, this->*f.member);
    out.Map("CustomMetaDatas", CustomMetaDatas);
    return out.Result();
}

// ---- G_AttachmentInfo

G_AttachmentInfo::~G_AttachmentInfo() = default;

void G_AttachmentInfo::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    Name = in.String("Name");
    Format = in.String("Format");
    CreationDate = in.String("CreationDate");
    Size = in.Float("Size");
    FileSize = in.Float("FileSize");
    FileLoc = in.String("FileLoc");
    AttachID = in.UInt("AttachID");
    Visible = in.Bool("Visible");
}

ZRSharedPtr<ZRJson> G_AttachmentInfo::ToJson() const {
    zr::JsonOut out;
    out.String("Name", Name)
        .String("Format", Format)
        .String("CreationDate", CreationDate)
        .Float("Size", Size)
        .Float("FileSize", FileSize)
        .String("FileLoc", FileLoc)
        .UInt("AttachID", AttachID)
        .Bool("Visible", Visible);
    return out.Result();
}

// ---- G_MultiMediaInfo

G_MultiMediaInfo::~G_MultiMediaInfo() = default;

void G_MultiMediaInfo::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    Type = static_cast<enum MediaType>(in.Enum("Type", kMediaTypeNames));
    Format = in.String("Format");
    FileLoc = in.String("FileLoc");
}

ZRSharedPtr<ZRJson> G_MultiMediaInfo::ToJson() const {
    zr::JsonOut out;
    out.Enum("Type", kMediaTypeNames, Type).String("Format", Format).String("FileLoc", FileLoc);
    return out.Result();
}

// ---- G_Font

G_Font::~G_Font() = default;

void G_Font::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    for (const FontField& f : kFontFields) {
        if (f.text)
            this->*f.text = in.String(f.key);
        else
            this->*f.flag = in.Bool(f.key);
    }
}

ZRSharedPtr<ZRJson> G_Font::ToJson() const {
    zr::JsonOut out;
    for (const FontField& f : kFontFields) {
        if (f.text)
            out.String(f.key, this->*f.text);
        else
            out.Bool(f.key, this->*f.flag);
    }
    return out.Result();
}

void G_Font::SetFont(const CCA_String& key, const CCA_String& value) {
    for (const FontField& f : kFontFields) {
        if (key.Compare(f.key) != 0) continue;
        if (f.text)
            this->*f.text = value;
        else
            this->*f.flag = value.Compare("true") == 0;
        return;
    }
}
