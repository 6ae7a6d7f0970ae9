// The invoice records' XML and JSON forms: the input is read as XML text through
// the base library's parser and as JSON text; each form, written and read again,
// settles after one round (numbers are rounded once by their text forms). The
// input as field texts survives the printed XML form.
#include <string>

#include "FuzzTarget.h"
#include "zrbase/CCA_String.h"
#include "zrbase/CCA_XML.h"
#include "zrofdapi/G_InvoiceRecords.h"

namespace {

// Levels of the deep seed: its text stays below the target's MAX_LEN.
constexpr int kDeepLevels = 100000;

CCA_String PrintedXml(const G_InvoiceInfoData& record) {
    CCA_XMLFactory factory;
    ICA_XMLNode* node = record.ToXml(&factory);
    ZR_FUZZ_CHECK(node != nullptr);
    const CCA_String text = factory.PrintXML(node);
    node->Release();
    return text;
}

G_InvoiceInfoData ReadXml(const CCA_String& text) {
    CCA_XMLFactory factory;
    G_InvoiceInfoData record;
    ICA_XMLNode* node = factory.ParseXML(text);
    record.FromXml(node);
    if (node) node->Release();
    return record;
}

G_InvoiceInfoData ReadJson(const CCA_String& text) {
    G_InvoiceInfoData record;
    record.FromString(text.c_str());
    return record;
}

// Valid UTF-8 of characters that XML 1.0 allows.
bool XmlCanCarry(const CCA_String& text) {
    const CCA_WString wide = CCA_StringConverter::utf8_to_unicode(text.c_str(), text.GetLength());
    if (wide.GetLength() == 0) return text.IsEmpty();
    for (int i = 0; i < wide.GetLength(); ++i) {
        const unsigned long c = static_cast<unsigned long>(wide[i]);
        if (!(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
              c >= 0x10000))
            return false;
    }
    return true;
}

// The input as field texts: what XML can carry reads back as it was, anything
// else reads back as a text that then stays.
void CheckFieldTexts(const CCA_String& input) {
    G_InvoiceInfoData d;
    d.Note = input;
    d.Seller.Extention.Name = input;
    G_GoodsInfosData g;
    g.Quantity = input;
    d.GoodsInfos.Add(g);
    const G_InvoiceInfoData back = ReadXml(PrintedXml(d));
    ZR_FUZZ_CHECK(back.GoodsInfos.GetSize() == 1);
    ZR_FUZZ_CHECK(back.Seller.Extention.Name == back.Note && back.GoodsInfos[0].Quantity == back.Note);
    if (XmlCanCarry(input)) ZR_FUZZ_CHECK(back.Note == input);
    ZR_FUZZ_CHECK(ReadXml(PrintedXml(back)).Note == back.Note);
}

int Run(const uint8_t* data, size_t size) {
    const CCA_String input(std::string(reinterpret_cast<const char*>(data), size));
    CheckFieldTexts(input);

    const CCA_String xml1 = PrintedXml(ReadXml(input));
    const G_InvoiceInfoData fromXml = ReadXml(xml1);
    const CCA_String xml2 = PrintedXml(fromXml);
    ZR_FUZZ_CHECK(PrintedXml(ReadXml(xml2)) == xml2);
    // The record read from XML has a JSON form that settles too.
    const CCA_String json = ReadJson(fromXml.ToString()).ToString();
    ZR_FUZZ_CHECK(ReadJson(json).ToString() == json);

    const CCA_String json2 = ReadJson(ReadJson(input).ToString()).ToString();
    ZR_FUZZ_CHECK(ReadJson(json2).ToString() == json2);
    return 0;
}

std::vector<std::string> Seeds() {
    G_InvoiceInfoData d;
    std::vector<std::string> seeds = {"", "{}", PrintedXml(d).str(), d.ToString().str()};
    d.InvoiceNo = "0123 & <x>";
    d.InvoiceSIA2 = "\xE9\x80\x9A\xE8\xA1\x8C\xE8\xB4\xB9";
    d.TaxTotalAmount = 1.25;
    d.Seller.Extention.Name = "n";
    G_GoodsInfosData g;
    g.Quantity = "2.1";
    g.ExtenionDatas.Add(G_ExtentionInfoData());
    d.GoodsInfos.Add(g);
    d.GoodsInfos.Add(g);
    seeds.push_back(PrintedXml(d).str());
    seeds.push_back(d.ToString().str());
    seeds.push_back(" ");
    seeds.push_back("a\rb\r\n\t\x01\xEF\xBF\xBE\xFF");
    seeds.push_back("<!DOCTYPE eInvoice [<!ENTITY e \"x\">]><eInvoice><Note>&e;&#x41;</Note></eInvoice>");
    // Deep nesting, which parsing must take in time linear in the text.
    std::string deep = "<eInvoice><InvoiceNo>1</InvoiceNo>";
    for (int i = 0; i < kDeepLevels; ++i) deep += "<x>";
    for (int i = 0; i < kDeepLevels; ++i) deep += "</x>";
    seeds.push_back(deep + "</eInvoice>");
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(invoice, Run, Seeds);
