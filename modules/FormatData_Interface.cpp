#include "zrofdapi/FormatData_Interface.h"

FormatData_Interface::FormatData_Interface(ZRFormatDataType) {}

FormatData_Interface::FormatData_Interface(const FormatData_Interface&) {}

FormatData_Interface& FormatData_Interface::operator=(const FormatData_Interface&) { return *this; }

FormatData_Interface::~FormatData_Interface() {}

ZRSharedPtr<ZRJson> FormatData_Interface::GetFormatData(IZRApiContext*, ZRSharedPtr<const ZRJson>) {
    return ZRSharedPtr<ZRJson>();
}

ZRFormatDataType FormatData_Interface::FormatDataType() { return ZRFormatDataType_None; }
