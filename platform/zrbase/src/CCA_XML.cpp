#include "zrbase/CCA_XML.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

// Iterative, so that a deep tree cannot exhaust the stack: each node's children
// are taken over before it is deleted.
ICA_XMLNode::~ICA_XMLNode() {
    std::vector<ICA_XMLNode*> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        ICA_XMLNode* n = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), n->m_children.begin(), n->m_children.end());
        n->m_children.clear();
        delete n;
    }
}

ICA_XMLNode* ICA_XMLNode::GetElement(const char* name) const {
    if (!name) return nullptr;
    for (ICA_XMLNode* child : m_children)
        if (child->m_name == name) return child;
    return nullptr;
}

ICA_XMLNode* ICA_XMLNode::GetElement(int index) const {
    return index >= 0 && index < CountElements() ? m_children[static_cast<size_t>(index)] : nullptr;
}

bool ICA_XMLNode::AppendChild(ICA_XMLNode* child) {
    if (!child || child->m_parent || child == this) return false;
    // A node without children can be no other ancestor of this one, so building a
    // tree downwards costs nothing per level.
    if (!child->m_children.empty())
        for (const ICA_XMLNode* n = m_parent; n; n = n->m_parent)
            if (n == child) return false;
    m_children.push_back(child);
    child->m_parent = this;
    return true;
}

void ICA_XMLNode::Release() {
    if (m_parent) {
        std::vector<ICA_XMLNode*>& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    delete this;
}

namespace {

bool IsWhiteSpace(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

bool HasElements(pugi::xml_node node) {
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return true;
    return false;
}

// Copies an element of the parsed document; iterative so that deep nesting cannot
// exhaust the stack. White space between child elements is layout, not text; an
// element without child elements keeps all of its text.
ICA_XMLNode* CopyTree(CCA_XMLFactory& factory, pugi::xml_node root) {
    struct Pending {
        pugi::xml_node source;
        ICA_XMLNode* target;
    };
    ICA_XMLNode* top = factory.CreateXMLNode(root.name());
    std::vector<Pending> work{{root, top}};
    while (!work.empty()) {
        Pending p = work.back();
        work.pop_back();
        const bool layout = HasElements(p.source);
        CCA_String text;
        for (pugi::xml_node n = p.source.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_cdata || (n.type() == pugi::node_pcdata && !(layout && IsWhiteSpace(n.value())))) {
                text += n.value();
            } else if (n.type() == pugi::node_element) {
                ICA_XMLNode* child = factory.CreateXMLNode(n.name());
                p.target->AppendChild(child);
                work.push_back({n, child});
            }
        }
        p.target->SetText(text);
    }
    return top;
}

// Text as character data: markup characters and CR (which a parser would read as
// LF) as references; every unit of bad UTF-8 and every character that XML 1.0
// cannot carry as U+FFFD.
std::string EscapedText(const CCA_String& text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    const std::string valid = CCA_StringConverter::valid_utf8(text.c_str(), text.str().size()).str();
    std::string out;
    out.reserve(valid.size());
    for (size_t i = 0; i < valid.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(valid[i]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '\r') {
            out += "&#13;";
        } else if (c < 0x20 && c != '\t' && c != '\n') {
            out += kReplacement;
        } else if (c == 0xEF && i + 2 < valid.size() && valid[i + 1] == '\xBF' &&
                   (valid[i + 2] == '\xBE' || valid[i + 2] == '\xBF')) {  // U+FFFE, U+FFFF
            out += kReplacement;
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void BuildTree(pugi::xml_node parent, const ICA_XMLNode* root) {
    struct Pending {
        const ICA_XMLNode* source;
        pugi::xml_node target;
    };
    std::vector<Pending> work{{root, parent.append_child(root->GetName().c_str())}};
    while (!work.empty()) {
        Pending p = work.back();
        work.pop_back();
        if (!p.source->GetText().IsEmpty())
            p.target.append_child(pugi::node_pcdata).set_value(EscapedText(p.source->GetText()).c_str());
        for (int i = 0; i < p.source->CountElements(); ++i) {
            const ICA_XMLNode* child = p.source->GetElement(i);
            work.push_back({child, p.target.append_child(child->GetName().c_str())});
        }
    }
}

}  // namespace

ICA_XMLNode* CCA_XMLFactory::CreateXMLNode(const char* name) {
    if (!name || !*name) return nullptr;
    return new ICA_XMLNode(CCA_String(name));
}

ICA_XMLNode* CCA_XMLFactory::ParseXML(const char* text, size_t length) {
    if (!text) return nullptr;
    pugi::xml_document doc;
    // Default parsing skips the document type declaration and leaves references
    // to declared entities as they stand. White-space text is kept for CopyTree
    // to judge.
    const pugi::xml_parse_result r =
        doc.load_buffer(text, length, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!r) return nullptr;
    const pugi::xml_node root = doc.document_element();
    if (!root) return nullptr;
    return CopyTree(*this, root);
}

CCA_String CCA_XMLFactory::PrintXML(const ICA_XMLNode* node) {
    if (!node) return CCA_String();
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    BuildTree(doc, node);
    std::ostringstream out;
    // BuildTree escapes the text itself.
    doc.save(out, "", pugi::format_raw | pugi::format_no_escapes, pugi::encoding_utf8);
    return CCA_String(out.str());
}
