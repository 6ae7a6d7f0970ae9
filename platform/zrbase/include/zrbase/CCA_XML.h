// XML element trees of the base library: elements with a name, a text and child
// elements, made, parsed and printed by CCA_XMLFactory. Text is stored unescaped;
// printing escapes it, so that it reads back as it was, but for each unit of bad
// UTF-8 and each character that XML 1.0 cannot carry, which is printed as U+FFFD.
// Parsing keeps white-space text only in elements without child elements, reads
// no DTD, expands only the predefined and numeric character references, and reads
// no file or network resource. Parsing and printing take time linear in the text.
#pragma once

#include <cstddef>
#include <vector>

#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

class CCA_XMLFactory;

class ZRBASE_API ICA_XMLNode {
public:
    ICA_XMLNode(const ICA_XMLNode&) = delete;
    ICA_XMLNode& operator=(const ICA_XMLNode&) = delete;

    const CCA_String& GetName() const { return m_name; }
    // The element's own character data (text and CDATA, joined in order).
    const CCA_String& GetText() const { return m_text; }
    void SetText(const CCA_String& text) { m_text = text; }

    // The first child element named `name`, null when there is none.
    ICA_XMLNode* GetElement(const char* name) const;
    int CountElements() const { return static_cast<int>(m_children.size()); }
    // Null outside 0 to count-1.
    ICA_XMLNode* GetElement(int index) const;
    // Appends `child` and takes ownership of it. Refused (false, ownership stays
    // with the caller) for null, for a node that already has a parent and for this
    // node or one of its ancestors. Constant time for a node without children.
    bool AppendChild(ICA_XMLNode* child);
    // Deletes the node with its subtree; a node that has a parent is first taken
    // out of its parent's children.
    void Release();

private:
    friend class CCA_XMLFactory;
    explicit ICA_XMLNode(const CCA_String& name) : m_name(name) {}
    ~ICA_XMLNode();

    CCA_String m_name;
    CCA_String m_text;
    ICA_XMLNode* m_parent = nullptr;
    std::vector<ICA_XMLNode*> m_children;
};

class ZRBASE_API CCA_XMLFactory {
public:
    // A new element without parent (released by the caller); null for an empty name.
    ICA_XMLNode* CreateXMLNode(const char* name);
    // The document element of the text as a new tree; null when the text is not
    // well-formed XML or holds no element.
    ICA_XMLNode* ParseXML(const char* text, size_t length);
    ICA_XMLNode* ParseXML(const CCA_String& text) { return ParseXML(text.c_str(), static_cast<size_t>(text.GetLength())); }
    // The node and its subtree as XML text (UTF-8, with an XML declaration); empty
    // for null.
    CCA_String PrintXML(const ICA_XMLNode* node);
};
