// What a plugin registers with the root object: an interface type, a document
// type and one support flag per method number. Conversion interfaces name a
// source and a target document type instead.
//
// The two virtual slots of IZRApi_DevInterface (the destructor and Reserved) come
// first in every plugin-side module interface; the module's own operations follow
// from the third slot on. Plugins built separately rely on that order.
#pragma once

#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"

class ZR_API IZRApi_DevInterface {
public:
    // Flags of method numbers 0 to 254; 255 means no method and is never supported.
    static const int kMethodFlagCount = 255;

    // All flags clear.
    IZRApi_DevInterface(unsigned char interfaceType, ZRDocType docType);
    // Copies the interface type, the document type and every flag.
    IZRApi_DevInterface(const IZRApi_DevInterface& other);
    IZRApi_DevInterface& operator=(const IZRApi_DevInterface& other);
    virtual ~IZRApi_DevInterface();
    // Keeps the second slot of every plugin-side interface; nothing calls it.
    virtual void Reserved();

    const unsigned char& GetInterfaceType() const { return m_interfaceType; }
    const ZRDocType& DocType() const { return m_docType; }
    // The flag of `method`; false for 255.
    bool CheckSupportMethod(unsigned char method) const {
        return method < kMethodFlagCount && m_supportFlags[method] != 0;
    }
    // Sets or clears the flag of `method` (255 is ignored).
    void SetSupportMethod(unsigned char method, bool supported = true) {
        if (method < kMethodFlagCount) m_supportFlags[method] = supported ? 1 : 0;
    }

protected:
    unsigned char m_interfaceType;
    ZRDocType m_docType;
    unsigned char m_supportFlags[kMethodFlagCount];
};

// A conversion interface: interface type CONVERT, its document type is the source
// type X, and it adds the target type Y. The convert operations themselves are
// those of IZRApiX2Y_Dev.
class ZR_API IZRApi_DevX2YInterface : public IZRApi_DevInterface {
public:
    IZRApi_DevX2YInterface(ZRDocType x, ZRDocType y);
    IZRApi_DevX2YInterface(const IZRApi_DevX2YInterface& other);
    IZRApi_DevX2YInterface& operator=(const IZRApi_DevX2YInterface& other);
    ~IZRApi_DevX2YInterface() override;

    const ZRDocType& GetXDocType() const { return m_docType; }
    const ZRDocType& GetYDocType() const { return m_yDocType; }

protected:
    ZRDocType m_yDocType;
};
