// The invoice records that the invoice module exchanges with hosts and plugins,
// each with a JSON form (the G_Object operations) and an XML form.
//
// XML: ToXml returns a new element made with the factory (released by the caller;
// null for a null factory) holding one child element per field; FromXml reads the
// child elements of the given element (a null node changes nothing). Numbers are
// written and read in the C locale. Neither form clears a list before reading:
// goods lines and extensions read are appended.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/ZRExport.h"

class CCA_XMLFactory;
class ICA_XMLNode;

// How a goods line writes its quantity: the toll-fee kinds keep the stored text,
// every other value writes it as a number.
enum InvoicePageType : int32_t {
    InvoicePageType_Normal = 1,
    InvoicePageType_TollFee = 3,
    InvoicePageType_TollFeeDetail = 4,
};

class ZR_API G_ExtentionInfoData : public G_Object {
public:
    G_ExtentionInfoData() = default;
    G_ExtentionInfoData(const G_ExtentionInfoData&) = default;
    G_ExtentionInfoData& operator=(const G_ExtentionInfoData&) = default;
    ~G_ExtentionInfoData() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;
    void FromXml(ICA_XMLNode* node);
    ICA_XMLNode* ToXml(CCA_XMLFactory* factory) const;

    CCA_String Name;
    CCA_String ValueType;
};

class ZR_API G_SellerInfoData : public G_Object {
public:
    G_SellerInfoData() = default;
    G_SellerInfoData(const G_SellerInfoData&) = default;
    G_SellerInfoData& operator=(const G_SellerInfoData&) = default;
    ~G_SellerInfoData() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;
    void FromXml(ICA_XMLNode* node);
    ICA_XMLNode* ToXml(CCA_XMLFactory* factory) const;

    CCA_String SellerTaxID;
    CCA_String SellerName;
    CCA_String SellerAddrTel;
    CCA_String SellerFinancialAccount;
    G_ExtentionInfoData Extention;
    CCA_String Issuea1;
    CCA_String Issuea2;
};

class ZR_API G_BuyerInfoData : public G_Object {
public:
    G_BuyerInfoData() = default;
    G_BuyerInfoData(const G_BuyerInfoData&) = default;
    G_BuyerInfoData& operator=(const G_BuyerInfoData&) = default;
    ~G_BuyerInfoData() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;
    void FromXml(ICA_XMLNode* node);
    ICA_XMLNode* ToXml(CCA_XMLFactory* factory) const;

    CCA_String BuyerTaxID;
    CCA_String BuyerName;
    CCA_String BuyerAddrTel;
    CCA_String BuyerFinancialAccount;
    G_ExtentionInfoData Extention;
};

// One goods line. The quantity is kept as text: JSON numbers are stored with two
// decimals, strings as they stand.
class ZR_API G_GoodsInfosData : public G_Object {
public:
    G_GoodsInfosData() = default;
    G_GoodsInfosData(const G_GoodsInfosData&) = default;
    G_GoodsInfosData& operator=(const G_GoodsInfosData&) = default;
    ~G_GoodsInfosData() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    // ToJson(InvoicePageType_Normal).
    ZRSharedPtr<ZRJson> ToJson() const override;
    // The toll-fee kinds write the quantity as the stored text, others as its
    // leading number in single precision.
    virtual ZRSharedPtr<ZRJson> ToJson(InvoicePageType pageType) const;
    // The extension list has no XML form.
    void FromXml(ICA_XMLNode* node);
    ICA_XMLNode* ToXml(CCA_XMLFactory* factory) const;

    CCA_String Item;
    CCA_String Specification;
    CCA_String MeasurementDimension;
    CCA_String Quantity;
    CCA_String Price;
    double Amount = 0.0;
    CCA_String TaxScheme;
    double TaxAmount = 0.0;
    CCA_ObjArrayTemplate<G_ExtentionInfoData> ExtenionDatas;
    G_ExtentionInfoData Extention;
};

class ZR_API G_InvoiceInfoData : public G_Object {
public:
    G_InvoiceInfoData() = default;
    G_InvoiceInfoData(const G_InvoiceInfoData&) = default;
    G_InvoiceInfoData& operator=(const G_InvoiceInfoData&) = default;
    ~G_InvoiceInfoData() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    // Goods lines are written as toll-fee lines when InvoiceSIA1 or InvoiceSIA2
    // contains the toll-fee word.
    ZRSharedPtr<ZRJson> ToJson() const override;
    // Root element "eInvoice".
    void FromXml(ICA_XMLNode* node);
    ICA_XMLNode* ToXml(CCA_XMLFactory* factory) const;
    // The page type of this invoice's goods lines in JSON.
    InvoicePageType GoodsPageType() const;

    CCA_String InvoiceCode;
    CCA_String InvoiceNo;
    CCA_String TypeCode;
    CCA_String MachineNo;
    CCA_String IssueDate;
    CCA_String TaxControlCode;
    CCA_String InvoiceCheckCode;
    CCA_String GraphCode;
    CCA_String InvoiceSIA1;
    CCA_String InvoiceSIA2;
    CCA_String Payee;
    CCA_String Checker;
    CCA_String InvoiceClerk;
    CCA_String InvoiceTitle;
    CCA_String Note;
    CCA_String AEIJOtherData;
    CCA_String InvoiceDataType;
    double TaxInclusiveTotalAmount = 0.0;
    double TaxExclusiveTotalAmount = 0.0;
    double TaxTotalAmount = 0.0;
    G_SellerInfoData Seller;
    G_BuyerInfoData Buyer;
    CCA_ObjArrayTemplate<G_GoodsInfosData> GoodsInfos;
    G_ExtentionInfoData Extention;
    CCA_String Signature;
    CCA_String _version;
    CCA_String _namespace;
    CCA_String DocID;
    CCA_String Tpvn;
};
