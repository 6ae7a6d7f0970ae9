#include <gtest/gtest.h>

#include <string>

#include "CommaLocale.h"
#include "zrbase/CCA_XML.h"
#include "zrofdapi/G_InvoiceRecords.h"

namespace {

const char* const kTollFee = "\xE9\x80\x9A\xE8\xA1\x8C\xE8\xB4\xB9";
const char* const kChinese = "\xE5\x8F\x91\xE7\xA5\xA8\xE6\x8A\xAC\xE5\xA4\xB4";

std::string Text(const G_Object& r) { return r.ToString().c_str(); }

const std::string kEmptyExtention = "{\"Name\":\"\",\"ValueType\":\"\"}";

const std::string kEmptyInvoiceJson =
    "{\"InvoiceCode\":\"\",\"InvoiceNo\":\"\",\"TypeCode\":\"\",\"MachineNo\":\"\",\"IssueDate\":\"\","
    "\"TaxControlCode\":\"\",\"InvoiceCheckCode\":\"\",\"GraphCode\":\"\",\"InvoiceSIA1\":\"\",\"InvoiceSIA2\":\"\","
    "\"Payee\":\"\",\"Checker\":\"\",\"InvoiceClerk\":\"\",\"InvoiceTitle\":\"\",\"AEIJOtherData\":\"\","
    "\"InvoiceDataType\":\"\",\"Note\":\"\",\"TaxInclusiveTotalAmount\":0.0,\"TaxExclusiveTotalAmount\":0.0,"
    "\"TaxTotalAmount\":0.0,\"Seller\":{\"SellerTaxID\":\"\",\"SellerName\":\"\",\"SellerAddrTel\":\"\","
    "\"SellerFinancialAccount\":\"\",\"Issuea1\":\"\",\"Issuea2\":\"\",\"Extention\":" +
    kEmptyExtention +
    "},\"Buyer\":{\"BuyerTaxID\":\"\",\"BuyerName\":\"\",\"BuyerAddrTel\":\"\",\"BuyerFinancialAccount\":\"\","
    "\"Extention\":" +
    kEmptyExtention + "},\"Extention\":" + kEmptyExtention +
    ",\"GoodsInfos\":[],\"Signature\":\"\",\"_version\":\"\",\"_namespace\":\"\",\"DocID\":\"\",\"Tpvn\":\"\"}";

const std::string kEmptyExtentionXml = "<Extention><Name/><ValueType/></Extention>";
const std::string kEmptyInvoiceXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eInvoice><InvoiceCode/><InvoiceNo/><TypeCode/><MachineNo/>"
    "<IssueDate/><TaxControlCode/><InvoiceCheckCode/><GraphCode/><InvoiceSIA1/><InvoiceSIA2/><Payee/><Checker/>"
    "<InvoiceClerk/><InvoiceTitle/><AEIJOtherData/><InvoiceDataType/><Note/>"
    "<TaxInclusiveTotalAmount>0.000000</TaxInclusiveTotalAmount>"
    "<TaxExclusiveTotalAmount>0.000000</TaxExclusiveTotalAmount><TaxTotalAmount>0.000000</TaxTotalAmount>"
    "<Seller><SellerTaxID/><SellerName/><SellerAddrTel/><SellerFinancialAccount/><Issuea1/><Issuea2/>" +
    kEmptyExtentionXml +
    "</Seller><Buyer><BuyerTaxID/><BuyerName/><BuyerAddrTel/><BuyerFinancialAccount/>" + kEmptyExtentionXml +
    "</Buyer>" + kEmptyExtentionXml + "<GoodsInfos/><Signature/><_version/><_namespace/><DocID/><Tpvn/></eInvoice>";

// Prints a record's XML form and releases it.
template <class R>
std::string Xml(const R& record) {
    CCA_XMLFactory factory;
    ICA_XMLNode* node = record.ToXml(&factory);
    const std::string text = factory.PrintXML(node).c_str();
    if (node) node->Release();
    return text;
}

// Reads `xml` into `record` through a parsed tree.
template <class R>
void FromXmlText(R& record, const std::string& xml) {
    CCA_XMLFactory factory;
    ICA_XMLNode* node = factory.ParseXML(xml.c_str(), xml.size());
    ASSERT_NE(nullptr, node) << xml;
    record.FromXml(node);
    node->Release();
}

G_InvoiceInfoData FullInvoice() {
    G_InvoiceInfoData d;
    d.InvoiceCode = "044001";
    d.InvoiceNo = "12345678";
    d.Note = "note";
    d.InvoiceDataType = "type";
    d.TaxInclusiveTotalAmount = 113.5;
    d.TaxExclusiveTotalAmount = 100.25;
    d.TaxTotalAmount = 13.25;
    d.Seller.SellerName = "seller";
    d.Seller.Issuea2 = "i2";
    d.Seller.Extention.Name = "se";
    d.Buyer.BuyerName = "buyer";
    d.Extention.Name = "ie";
    G_GoodsInfosData g;
    g.Item = "pen";
    g.Quantity = "2";
    g.Price = "1.5";
    g.Amount = 3;
    g.TaxAmount = 0.39;
    G_ExtentionInfoData e;
    e.Name = "x";
    g.ExtenionDatas.Add(e);
    g.ExtenionDatas.Add(e);
    d.GoodsInfos.Add(g);
    d.Tpvn = "v";
    return d;
}

TEST(InvoiceJson, EmptyInvoiceWritesEveryKeyInItsOrder) {
    EXPECT_EQ(kEmptyInvoiceJson, Text(G_InvoiceInfoData()));
}

TEST(InvoiceJson, GoodsLineOrderAndExtensions) {
    G_GoodsInfosData g = FullInvoice().GoodsInfos[0];
    EXPECT_EQ("{\"Item\":\"pen\",\"Specification\":\"\",\"MeasurementDimension\":\"\",\"Quantity\":2.0,"
              "\"Price\":\"1.5\",\"Amount\":3.0,\"TaxScheme\":\"\",\"TaxAmount\":0.39,\"ExtenionDatas\":["
              "{\"Name\":\"x\",\"ValueType\":\"\"},{\"Name\":\"x\",\"ValueType\":\"\"}],\"Extention\":" +
                  kEmptyExtention + "}",
              Text(g));
    // No XML form for the extension list.
    EXPECT_EQ(std::string::npos, Xml(g).find("<Name>x</Name>"));
}

struct TollFeeCase {
    const char* sia1;
    const char* sia2;
    const char* quantity;
    const char* written;
};

TEST(InvoiceJson, TollFeeWordInEitherFieldKeepsQuantityText) {
    const std::string inside = std::string("xx") + kTollFee + "yy";
    const TollFeeCase cases[] = {
        {"", inside.c_str(), "about 3", "\"about 3\""},
        {inside.c_str(), "", "2", "\"2\""},
        {"", "", "2", "2.0"},
        {"toll", "fee", "2.1", "2.0999999046325684"},
        {"", "", "n/a", "0.0"},
    };
    for (const TollFeeCase& c : cases) {
        SCOPED_TRACE(c.quantity);
        G_InvoiceInfoData d;
        d.InvoiceSIA1 = c.sia1;
        d.InvoiceSIA2 = c.sia2;
        G_GoodsInfosData g;
        g.Quantity = c.quantity;
        d.GoodsInfos.Add(g);
        EXPECT_NE(std::string::npos, Text(d).find(std::string("\"Quantity\":") + c.written + ","));
    }
    G_GoodsInfosData g;
    g.Quantity = "q";
    EXPECT_EQ("q", std::string(g.ToJson(InvoicePageType_TollFeeDetail)->GetString("Quantity")));
}

struct QuantityCase {
    const char* json;
    std::string stored;
};

TEST(InvoiceJson, QuantityReadFromNumberStringOrNothing) {
    const QuantityCase cases[] = {
        {"{\"Quantity\":3}", "3.00"},
        {"{\"Quantity\":\"3\"}", "3"},
        {"{}", "0.00"},
        {"{\"Quantity\":2.005}", "2.00"},
        {"{\"Quantity\":true}", "0.00"},
    };
    for (const QuantityCase& c : cases) {
        SCOPED_TRACE(c.json);
        G_GoodsInfosData g;
        g.FromString(c.json);
        EXPECT_EQ(c.stored, g.Quantity.c_str());
    }
    // Never cut, however long the number.
    for (const char* json : {"{\"Quantity\":1e300}", "{\"Quantity\":-1e300}"}) {
        SCOPED_TRACE(json);
        G_GoodsInfosData g;
        g.FromString(json);
        const std::string q = g.Quantity.c_str();
        EXPECT_EQ(json[12] == '-' ? 305u : 304u, q.size());
        EXPECT_EQ(".00", q.substr(q.size() - 3));
        EXPECT_EQ(json[12] == '-' ? "-1000" : "1000", q.substr(0, json[12] == '-' ? 5 : 4));
        // Beyond single precision: no JSON number, written as null.
        EXPECT_NE(std::string::npos, Text(g).find("\"Quantity\":null,"));
    }
}

TEST(InvoiceJson, AbsentKeysResetFieldsAndListsGrow) {
    G_InvoiceInfoData d;
    d.Note = "old";
    d.TaxTotalAmount = 5;
    d.Seller.SellerName = "kept";
    const std::string two = "{\"InvoiceNo\":\"1\",\"GoodsInfos\":[{\"Item\":\"a\",\"ExtenionDatas\":[{\"Name\":\"e\"}]},"
                            "{\"Item\":\"b\"}]}";
    d.FromString(two.c_str());
    EXPECT_EQ("", std::string(d.Note.c_str()));
    EXPECT_EQ(0.0, d.TaxTotalAmount);
    EXPECT_EQ("kept", std::string(d.Seller.SellerName.c_str()));  // no "Seller" child
    d.FromString(two.c_str());
    ASSERT_EQ(4, d.GoodsInfos.GetSize());
    EXPECT_EQ("b", std::string(d.GoodsInfos[3].Item.c_str()));
    EXPECT_EQ(1, d.GoodsInfos[2].ExtenionDatas.GetSize());
    G_GoodsInfosData g = d.GoodsInfos[0];
    g.FromString("{\"ExtenionDatas\":[{\"Name\":\"f\"}]}");
    ASSERT_EQ(2, g.ExtenionDatas.GetSize());
    EXPECT_EQ("f", std::string(g.ExtenionDatas[1].Name.c_str()));
}

TEST(InvoiceJson, RoundTripAndNullInput) {
    const G_InvoiceInfoData full = FullInvoice();
    G_InvoiceInfoData back;
    back.FromJson(full.ToJson());
    EXPECT_EQ(Text(full), Text(back));
    back.FromJson(ZRSharedPtr<const ZRJson>());
    back.FromXml(nullptr);
    EXPECT_EQ(1, back.GoodsInfos.GetSize());
    EXPECT_EQ("044001", std::string(back.InvoiceCode.c_str()));
}

TEST(InvoiceRecords, CopiesOwnTheirMembers) {
    G_InvoiceInfoData a = FullInvoice();
    G_InvoiceInfoData b = a;
    b.GoodsInfos[0].ExtenionDatas[0].Name = "changed";
    b.Seller.Extention.Name = "changed";
    G_GoodsInfosData g;
    EXPECT_EQ(1, b.GoodsInfos.Add(g));
    EXPECT_EQ(1, a.GoodsInfos.GetSize());
    EXPECT_EQ("x", std::string(a.GoodsInfos[0].ExtenionDatas[0].Name.c_str()));
    EXPECT_EQ("se", std::string(a.Seller.Extention.Name.c_str()));
    a = b;
    EXPECT_EQ(Text(b), Text(a));
    // ToJson() of a goods line goes through the virtual page-type form.
    struct Toll : G_GoodsInfosData {
        ZRSharedPtr<ZRJson> ToJson(InvoicePageType) const override { return G_GoodsInfosData::ToJson(InvoicePageType_TollFee); }
    } toll;
    toll.Quantity = "t";
    EXPECT_EQ("t", std::string(static_cast<const G_Object&>(toll).ToJson()->GetString("Quantity")));
}

TEST(InvoiceXml, EmptyInvoiceElementsInOrder) {
    EXPECT_EQ(kEmptyInvoiceXml, Xml(G_InvoiceInfoData()));
    CCA_XMLFactory* none = nullptr;
    EXPECT_EQ(nullptr, G_InvoiceInfoData().ToXml(none));
    EXPECT_EQ(nullptr, G_GoodsInfosData().ToXml(none));
}

TEST(InvoiceXml, FullInvoiceElementsInOrder) {
    G_InvoiceInfoData d = FullInvoice();
    d.InvoiceSIA1 = kTollFee;  // XML keeps the stored quantity text whatever the invoice
    const std::string xml = Xml(d);
    const std::string order[] = {"<InvoiceCode>044001</InvoiceCode>", "<InvoiceNo>12345678</InvoiceNo>",
                           "<InvoiceDataType>type</InvoiceDataType><Note>note</Note>",
                           "<TaxInclusiveTotalAmount>113.500000</TaxInclusiveTotalAmount>",
                           "<TaxExclusiveTotalAmount>100.250000</TaxExclusiveTotalAmount>",
                           "<TaxTotalAmount>13.250000</TaxTotalAmount>",
                           "<Seller>", "<Issuea2>i2</Issuea2><Extention><Name>se</Name>", "</Seller><Buyer>",
                           "<BuyerName>buyer</BuyerName>", "</Buyer><Extention><Name>ie</Name><ValueType/></Extention>",
                           "<GoodsInfos><GoodsInfo><Item>pen</Item><Specification/><MeasurementDimension/>"
                           "<Quantity>2</Quantity><Price>1.5</Price><Amount>3.000000</Amount><TaxScheme/>"
                           "<TaxAmount>0.390000</TaxAmount>" + kEmptyExtentionXml + "</GoodsInfo></GoodsInfos>",
                           "<Signature/>", "<Tpvn>v</Tpvn></eInvoice>"};
    size_t at = 0;
    for (const std::string& part : order) {
        SCOPED_TRACE(part);
        const size_t found = xml.find(part, at);
        ASSERT_NE(std::string::npos, found) << xml;
        at = found;
    }
}

TEST(InvoiceXml, RoundTripThroughPrintedTextKeepsEveryCharacter) {
    const std::string hard = std::string("a & b < c > d \" e ' ") + kChinese;
    G_InvoiceInfoData d = FullInvoice();
    d.Note = hard.c_str();
    d.Seller.SellerName = hard.c_str();
    d.GoodsInfos[0].Item = hard.c_str();
    d.Extention.ValueType = hard.c_str();
    const std::string xml = Xml(d);
    EXPECT_EQ(std::string::npos, xml.find("a & b"));
    G_InvoiceInfoData back;
    FromXmlText(back, xml);
    EXPECT_EQ(hard, back.Note.c_str());
    EXPECT_EQ(hard, back.Seller.SellerName.c_str());
    EXPECT_EQ(hard, back.GoodsInfos[0].Item.c_str());
    EXPECT_EQ(hard, back.Extention.ValueType.c_str());
    EXPECT_EQ(113.5, back.TaxInclusiveTotalAmount);
    EXPECT_EQ(0.39, back.GoodsInfos[0].TaxAmount);
    EXPECT_EQ(0, back.GoodsInfos[0].ExtenionDatas.GetSize());
}

// White space, line breaks and carriage returns survive the printed form; a
// character that XML 1.0 cannot carry comes back as U+FFFD.
TEST(InvoiceXml, FieldTextsSurviveThePrintedForm) {
    const struct {
        const char* text;
        const char* back;
    } cases[] = {{"\t", "\t"},
                 {" ", " "},
                 {"a\rb", "a\rb"},
                 {"\r\n", "\r\n"},
                 {" x\n", " x\n"},
                 {"a\x01z", "a\xEF\xBF\xBDz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        G_InvoiceInfoData d = FullInvoice();
        d.Note = c.text;
        d.Buyer.BuyerAddrTel = c.text;
        d.GoodsInfos[0].Quantity = c.text;
        d.Seller.Extention.ValueType = c.text;
        G_InvoiceInfoData back;
        FromXmlText(back, Xml(d));
        EXPECT_EQ(c.back, back.Note.str());
        EXPECT_EQ(c.back, back.Buyer.BuyerAddrTel.str());
        ASSERT_EQ(1, back.GoodsInfos.GetSize());
        EXPECT_EQ(c.back, back.GoodsInfos[0].Quantity.str());
        EXPECT_EQ(c.back, back.Seller.Extention.ValueType.str());
        EXPECT_EQ("seller", back.Seller.SellerName.str());
    }
}

// The indentation of outside XML is no text; a field of white space only is.
TEST(InvoiceXml, IndentedXmlReadsTheFieldsOnly) {
    G_InvoiceInfoData d;
    FromXmlText(d,
                "<eInvoice>\n  <InvoiceNo>7</InvoiceNo>\n  <Note> </Note>\n  <GoodsInfos>\n    <GoodsInfo>\n"
                "      <Item>\tpen</Item>\n    </GoodsInfo>\n  </GoodsInfos>\n</eInvoice>\n");
    EXPECT_EQ("7", d.InvoiceNo.str());
    EXPECT_EQ(" ", d.Note.str());
    ASSERT_EQ(1, d.GoodsInfos.GetSize());
    EXPECT_EQ("\tpen", d.GoodsInfos[0].Item.str());
}

TEST(InvoiceXml, ReadingResetsFieldsAppendsGoodsOfAnyNameAndIgnoresDeclaredEntities) {
    G_InvoiceInfoData d = FullInvoice();
    FromXmlText(d,
                "<!DOCTYPE eInvoice [<!ENTITY e \"expanded\"><!ENTITY f SYSTEM \"file:///etc/hostname\">]>"
                "<eInvoice><InvoiceNo>&e;&f;</InvoiceNo><TaxTotalAmount>abc</TaxTotalAmount>"
                "<TaxExclusiveTotalAmount> 7.5xyz</TaxExclusiveTotalAmount>"
                "<GoodsInfos><GoodsInfo><Item>a</Item></GoodsInfo><Other><Item>b</Item></Other></GoodsInfos>"
                "</eInvoice>");
    EXPECT_EQ("&e;&f;", std::string(d.InvoiceNo.c_str()));
    EXPECT_EQ("", std::string(d.InvoiceCode.c_str()));
    EXPECT_EQ(0.0, d.TaxTotalAmount);
    EXPECT_EQ(7.5, d.TaxExclusiveTotalAmount);
    EXPECT_EQ(0.0, d.TaxInclusiveTotalAmount);
    EXPECT_EQ("seller", std::string(d.Seller.SellerName.c_str()));  // no "Seller" element
    ASSERT_EQ(3, d.GoodsInfos.GetSize());
    EXPECT_EQ("b", std::string(d.GoodsInfos[2].Item.c_str()));
}

TEST(InvoiceForms, NumbersIgnoreADecimalCommaLocale) {
    zrtest::CommaLocale comma;
    if (!comma.Available()) GTEST_SKIP() << "no decimal-comma locale";
    const G_InvoiceInfoData d = FullInvoice();
    const std::string xml = Xml(d);
    EXPECT_NE(std::string::npos, xml.find("<TaxInclusiveTotalAmount>113.500000<"));
    G_InvoiceInfoData back;
    FromXmlText(back, xml);
    EXPECT_EQ(100.25, back.TaxExclusiveTotalAmount);
    G_GoodsInfosData g;
    g.FromString("{\"Quantity\":3.5}");
    EXPECT_EQ("3.50", std::string(g.Quantity.c_str()));
    g.Quantity = "2.5";
    EXPECT_NE(std::string::npos, Text(g).find("\"Quantity\":2.5,"));
}

}  // namespace
