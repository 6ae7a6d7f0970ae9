#include "records/RecordJson.h"
#include "zrbase/CA_Locale.h"
#include "zrbase/CCA_XML.h"
#include "zrofdapi/G_InvoiceRecords.h"

using zr::JsonIn;
using zr::JsonOut;

namespace {

// The toll-fee word, UTF-8.
constexpr const char kTollFeeWord[] = "\xE9\x80\x9A\xE8\xA1\x8C\xE8\xB4\xB9";

CCA_String FormatNumber(const char* format, double value) {
    CCA_String text;
    text.Format(format, value);
    return text;
}

// Builds a record's element: one child element per field, in the order written.
class XmlOut {
public:
    XmlOut(CCA_XMLFactory* factory, const char* name)
        : m_factory(factory), m_node(factory ? factory->CreateXMLNode(name) : nullptr) {}

    XmlOut& Text(const char* name, const CCA_String& value) {
        if (!m_node) return *this;
        ICA_XMLNode* child = m_factory->CreateXMLNode(name);
        child->SetText(value);
        m_node->AppendChild(child);
        return *this;
    }
    XmlOut& Number(const char* name, double value) { return Text(name, FormatNumber("%f", value)); }
    XmlOut& Child(ICA_XMLNode* child) {
        if (m_node && child && !m_node->AppendChild(child)) child->Release();
        return *this;
    }
    ICA_XMLNode* Result() const { return m_node; }

private:
    CCA_XMLFactory* m_factory;
    ICA_XMLNode* m_node;
};

// A record's view of its element: the text of the first child of each name.
class XmlIn {
public:
    explicit XmlIn(ICA_XMLNode* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }

    CCA_String Text(const char* name) const {
        const ICA_XMLNode* child = m_node->GetElement(name);
        return child ? child->GetText() : CCA_String();
    }
    double Number(const char* name) const { return CA_StrToDouble(Text(name).c_str()); }
    template <class R>
    void Record(const char* name, R& record) const {
        if (ICA_XMLNode* child = m_node->GetElement(name)) record.FromXml(child);
    }
    ICA_XMLNode* Element(const char* name) const { return m_node->GetElement(name); }

private:
    ICA_XMLNode* m_node;
};

}  // namespace

// ---- G_ExtentionInfoData

G_ExtentionInfoData::~G_ExtentionInfoData() = default;

void G_ExtentionInfoData::FromJson(ZRSharedPtr<const ZRJson> json) {
    const JsonIn in(json);
    if (!in) return;
    Name = in.String("Name");
    ValueType = in.String("ValueType");
}

ZRSharedPtr<ZRJson> G_ExtentionInfoData::ToJson() const {
    return JsonOut().String("Name", Name).String("ValueType", ValueType).Result();
}

void G_ExtentionInfoData::FromXml(ICA_XMLNode* node) {
    const XmlIn in(node);
    if (!in) return;
    Name = in.Text("Name");
    ValueType = in.Text("ValueType");
}

ICA_XMLNode* G_ExtentionInfoData::ToXml(CCA_XMLFactory* factory) const {
    return XmlOut(factory, "Extention").Text("Name", Name).Text("ValueType", ValueType).Result();
}

// ---- G_SellerInfoData

G_SellerInfoData::~G_SellerInfoData() = default;

void G_SellerInfoData::FromJson(ZRSharedPtr<const ZRJson> json) {
    const JsonIn in(json);
    if (!in) return;
    SellerTaxID = in.String("SellerTaxID");
    SellerName = in.String("SellerName");
    SellerAddrTel = in.String("SellerAddrTel");
    SellerFinancialAccount = in.String("SellerFinancialAccount");
    Issuea1 = in.String("Issuea1");
    Issuea2 = in.String("Issuea2");
    in.Record("Extention", Extention);
}

ZRSharedPtr<ZRJson> G_SellerInfoData::ToJson() const {
    return JsonOut()
        .String("SellerTaxID", SellerTaxID)
        .String("SellerName", SellerName)
        .String("SellerAddrTel", SellerAddrTel)
        .String("SellerFinancialAccount", SellerFinancialAccount)
        .String("Issuea1", Issuea1)
        .String("Issuea2", Issuea2)
        .Record("Extention", Extention)
        .Result();
}

void G_SellerInfoData::FromXml(ICA_XMLNode* node) {
    const XmlIn in(node);
    if (!in) return;
    SellerTaxID = in.Text("SellerTaxID");
    SellerName = in.Text("SellerName");
    SellerAddrTel = in.Text("SellerAddrTel");
    SellerFinancialAccount = in.Text("SellerFinancialAccount");
    Issuea1 = in.Text("Issuea1");
    Issuea2 = in.Text("Issuea2");
    in.Record("Extention", Extention);
}

ICA_XMLNode* G_SellerInfoData::ToXml(CCA_XMLFactory* factory) const {
    return XmlOut(factory, "Seller")
        .Text("SellerTaxID", SellerTaxID)
        .Text("SellerName", SellerName)
        .Text("SellerAddrTel", SellerAddrTel)
        .Text("SellerFinancialAccount", SellerFinancialAccount)
        .Text("Issuea1", Issuea1)
        .Text("Issuea2", Issuea2)
        .Child(Extention.ToXml(factory))
        .Result();
}

// ---- G_BuyerInfoData

G_BuyerInfoData::~G_BuyerInfoData() = default;

void G_BuyerInfoData::FromJson(ZRSharedPtr<const ZRJson> json) {
    const JsonIn in(json);
    if (!in) return;
    BuyerTaxID = in.String("BuyerTaxID");
    BuyerName = in.String("BuyerName");
    BuyerAddrTel = in.String("BuyerAddrTel");
    BuyerFinancialAccount = in.String("BuyerFinancialAccount");
    in.Record("Extention", Extention);
}

ZRSharedPtr<ZRJson> G_BuyerInfoData::ToJson() const {
    return JsonOut()
        .String("BuyerTaxID", BuyerTaxID)
        .String("BuyerName", BuyerName)
        .String("BuyerAddrTel", BuyerAddrTel)
        .String("BuyerFinancialAccount", BuyerFinancialAccount)
        .Record("Extention", Extention)
        .Result();
}

void G_BuyerInfoData::FromXml(ICA_XMLNode* node) {
    const XmlIn in(node);
    if (!in) return;
    BuyerTaxID = in.Text("BuyerTaxID");
    BuyerName = in.Text("BuyerName");
    BuyerAddrTel = in.Text("BuyerAddrTel");
    BuyerFinancialAccount = in.Text("BuyerFinancialAccount");
    in.Record("Extention", Extention);
}

ICA_XMLNode* G_BuyerInfoData::ToXml(CCA_XMLFactory* factory) const {
    return XmlOut(factory, "Buyer")
        .Text("BuyerTaxID", BuyerTaxID)
        .Text("BuyerName", BuyerName)
        .Text("BuyerAddrTel", BuyerAddrTel)
        .Text("BuyerFinancialAccount", BuyerFinancialAccount)
        .Child(Extention.ToXml(factory))
        .Result();
}

// ---- G_GoodsInfosData

G_GoodsInfosData::~G_GoodsInfosData() = default;

void G_GoodsInfosData::FromJson(ZRSharedPtr<const ZRJson> json) {
    const JsonIn in(json);
    if (!in) return;
    Item = in.String("Item");
    Specification = in.String("Specification");
    MeasurementDimension = in.String("MeasurementDimension");
    const ZRJson* quantity = in.Node()->Member("Quantity");
    Quantity = quantity && quantity->IsString() ? JsonIn::StringOf(quantity)
                                                : FormatNumber("%0.2f", in.Double("Quantity"));
    Price = in.String("Price");
    Amount = in.Double("Amount");
    TaxScheme = in.String("TaxScheme");
    TaxAmount = in.Double("TaxAmount");
    in.EachElement("ExtenionDatas", [this](const ZRSharedPtr<const ZRJson>& element) {
        G_ExtentionInfoData extension;
        extension.FromJson(element);
        ExtenionDatas.Add(extension);
    });
    in.Record("Extention", Extention);
}

ZRSharedPtr<ZRJson> G_GoodsInfosData::ToJson() const { return ToJson(InvoicePageType_Normal); }

ZRSharedPtr<ZRJson> G_GoodsInfosData::ToJson(InvoicePageType pageType) const {
    JsonOut out;
    out.String("Item", Item).String("Specification", Specification).String("MeasurementDimension", MeasurementDimension);
    if (pageType == InvoicePageType_TollFee || pageType == InvoicePageType_TollFeeDetail)
        out.String("Quantity", Quantity);
    else
        out.Double("Quantity", Quantity.GetFloat());
    out.String("Price", Price).Double("Amount", Amount).String("TaxScheme", TaxScheme).Double("TaxAmount", TaxAmount);
    ZRJson* extensions = out.Array("ExtenionDatas");
    for (const G_ExtentionInfoData& extension : ExtenionDatas) JsonOut::AppendRecord(extensions, extension);
    out.Record("Extention", Extention);
    return out.Result();
}

void G_GoodsInfosData::FromXml(ICA_XMLNode* node) {
    const XmlIn in(node);
    if (!in) return;
    Item = in.Text("Item");
    Specification = in.Text("Specification");
    MeasurementDimension = in.Text("MeasurementDimension");
    Quantity = in.Text("Quantity");
    Price = in.Text("Price");
    Amount = in.Number("Amount");
    TaxScheme = in.Text("TaxScheme");
    TaxAmount = in.Number("TaxAmount");
    in.Record("Extention", Extention);
}

ICA_XMLNode* G_GoodsInfosData::ToXml(CCA_XMLFactory* factory) const {
    return XmlOut(factory, "GoodsInfo")
        .Text("Item", Item)
        .Text("Specification", Specification)
        .Text("MeasurementDimension", MeasurementDimension)
        .Text("Quantity", Quantity)
        .Text("Price", Price)
        .Number("Amount", Amount)
        .Text("TaxScheme", TaxScheme)
        .Number("TaxAmount", TaxAmount)
        .Child(Extention.ToXml(factory))
        .Result();
}

// ---- G_InvoiceInfoData

G_InvoiceInfoData::~G_InvoiceInfoData() = default;

InvoicePageType G_InvoiceInfoData::GoodsPageType() const {
    const bool tollFee = InvoiceSIA1.Find(kTollFeeWord) >= 0 || InvoiceSIA2.Find(kTollFeeWord) >= 0;
    return tollFee ? InvoicePageType_TollFee : InvoicePageType_Normal;
}

// The invoice's text fields in their JSON and XML order.
#define ZR_INVOICE_TEXTS(F)                                                                                     \
    F(InvoiceCode) F(InvoiceNo) F(TypeCode) F(MachineNo) F(IssueDate) F(TaxControlCode) F(InvoiceCheckCode)     \
    F(GraphCode) F(InvoiceSIA1) F(InvoiceSIA2) F(Payee) F(Checker) F(InvoiceClerk) F(InvoiceTitle) F(AEIJOtherData) \
    F(InvoiceDataType) F(Note)
#define ZR_INVOICE_AMOUNTS(F) F(TaxInclusiveTotalAmount) F(TaxExclusiveTotalAmount) F(TaxTotalAmount)
#define ZR_INVOICE_TRAILER(F) F(Signature) F(_version) F(_namespace) F(DocID) F(Tpvn)

void G_InvoiceInfoData::FromJson(ZRSharedPtr<const ZRJson> json) {
    const JsonIn in(json);
    if (!in) return;
#define ZR_READ_TEXT(f) f = in.String(#f);
#define ZR_READ_AMOUNT(f) f = in.Double(#f);
    ZR_INVOICE_TEXTS(ZR_READ_TEXT)
    ZR_INVOICE_AMOUNTS(ZR_READ_AMOUNT)
    in.Record("Seller", Seller);
    in.Record("Buyer", Buyer);
    in.Record("Extention", Extention);
    in.EachElement("GoodsInfos", [this](const ZRSharedPtr<const ZRJson>& element) {
        G_GoodsInfosData goods;
        goods.FromJson(element);
        GoodsInfos.Add(goods);
    });
    ZR_INVOICE_TRAILER(ZR_READ_TEXT)
#undef ZR_READ_TEXT
#undef ZR_READ_AMOUNT
}

ZRSharedPtr<ZRJson> G_InvoiceInfoData::ToJson() const {
    JsonOut out;
#define ZR_WRITE_TEXT(f) out.String(#f, f);
#define ZR_WRITE_AMOUNT(f) out.Double(#f, f);
    ZR_INVOICE_TEXTS(ZR_WRITE_TEXT)
    ZR_INVOICE_AMOUNTS(ZR_WRITE_AMOUNT)
    out.Record("Seller", Seller).Record("Buyer", Buyer).Record("Extention", Extention);
    ZRJson* goods = out.Array("GoodsInfos");
    const InvoicePageType pageType = GoodsPageType();
    for (const G_GoodsInfosData& line : GoodsInfos) {
        const ZRSharedPtr<ZRJson> child = line.ToJson(pageType);
        if (child)
            goods->Append(*child);
        else
            goods->AppendObject();
    }
    ZR_INVOICE_TRAILER(ZR_WRITE_TEXT)
#undef ZR_WRITE_TEXT
#undef ZR_WRITE_AMOUNT
    return out.Result();
}

void G_InvoiceInfoData::FromXml(ICA_XMLNode* node) {
    const XmlIn in(node);
    if (!in) return;
#define ZR_READ_TEXT(f) f = in.Text(#f);
#define ZR_READ_AMOUNT(f) f = in.Number(#f);
    ZR_INVOICE_TEXTS(ZR_READ_TEXT)
    ZR_INVOICE_AMOUNTS(ZR_READ_AMOUNT)
    in.Record("Seller", Seller);
    in.Record("Buyer", Buyer);
    in.Record("Extention", Extention);
    if (const ICA_XMLNode* goods = in.Element("GoodsInfos")) {
        for (int i = 0; i < goods->CountElements(); ++i) {
            G_GoodsInfosData line;
            line.FromXml(goods->GetElement(i));
            GoodsInfos.Add(line);
        }
    }
    ZR_INVOICE_TRAILER(ZR_READ_TEXT)
#undef ZR_READ_TEXT
#undef ZR_READ_AMOUNT
}

ICA_XMLNode* G_InvoiceInfoData::ToXml(CCA_XMLFactory* factory) const {
    XmlOut out(factory, "eInvoice");
    if (!out.Result()) return nullptr;
#define ZR_WRITE_TEXT(f) out.Text(#f, f);
#define ZR_WRITE_AMOUNT(f) out.Number(#f, f);
    ZR_INVOICE_TEXTS(ZR_WRITE_TEXT)
    ZR_INVOICE_AMOUNTS(ZR_WRITE_AMOUNT)
    out.Child(Seller.ToXml(factory)).Child(Buyer.ToXml(factory)).Child(Extention.ToXml(factory));
    XmlOut goods(factory, "GoodsInfos");
    for (const G_GoodsInfosData& line : GoodsInfos) goods.Child(line.ToXml(factory));
    out.Child(goods.Result());
    ZR_INVOICE_TRAILER(ZR_WRITE_TEXT)
#undef ZR_WRITE_TEXT
#undef ZR_WRITE_AMOUNT
    return out.Result();
}
