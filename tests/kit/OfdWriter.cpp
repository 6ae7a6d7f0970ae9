#include "OfdWriter.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "TempDir.h"

namespace zrtest {

namespace {

const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char* kNs = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";

// Shortest form of a number ("210", "25.4"), independent of the locale.
std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s(buf);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

std::string Box(double x, double y, double w, double h) {
    return Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h);
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

OfdWriter OfdWriter::Simple(int pages) {
    OfdWriter w;
    w.addDocument();
    for (int i = 0; i < pages; ++i) {
        w.addPage();
        w.addText("Page " + std::to_string(i + 1));
    }
    return w;
}

OfdWriter OfdWriter::Sample() {
    OfdWriter w;
    w.addDocument(210, 297);
    w.addPage();
    w.addText("zrofdapi sample: 你好，OFD！", 25, 25, 120, 8).size = 6;
    w.addText("A portrait page in the document's default A4 area.", 25, 40, 150, 5).size = 3;
    Page& landscape = w.addPage(297, 210);
    landscape.inPageBlock = true;
    w.addText("A landscape page with an area of its own.", 25, 25, 150, 5).size = 3;
    return w;
}

OfdWriter::Document& OfdWriter::addDocument(double width, double height) {
    documents.push_back(Document{width, height, {}});
    return documents.back();
}

OfdWriter::Page& OfdWriter::addPage(double width, double height) {
    if (documents.empty()) addDocument();
    Page p;
    p.width = width;
    p.height = height;
    documents.back().pages.push_back(p);
    return documents.back().pages.back();
}

OfdWriter::Page& OfdWriter::lastPage() {
    if (documents.empty() || documents.back().pages.empty()) addPage();
    return documents.back().pages.back();
}

namespace {

// A new object of `list` with its boundary.
template <class T>
T& Placed(std::vector<T>& list, double x, double y, double w, double h) {
    T& t = list.emplace_back();
    t.x = x;
    t.y = y;
    t.w = w;
    t.h = h;
    return t;
}

}  // namespace

OfdWriter::Text& OfdWriter::addText(const std::string& text, double x, double y, double w, double h) {
    Text& t = Placed(lastPage().texts, x, y, w, h);
    t.text = text;
    return t;
}

OfdWriter::Path& OfdWriter::addPath(const std::string& data, double x, double y, double w, double h) {
    Path& p = Placed(lastPage().paths, x, y, w, h);
    p.data = data;
    return p;
}

std::string OfdWriter::DocumentEntry(int doc) { return "Doc_" + std::to_string(doc) + "/Document.xml"; }

std::string OfdWriter::PageEntry(int doc, int page) {
    return "Doc_" + std::to_string(doc) + "/Pages/Page_" + std::to_string(page) + "/Content.xml";
}

OfdWriter& OfdWriter::setEntry(const std::string& name, const std::string& bytes) {
    m_patches[name] = bytes;
    return *this;
}

OfdWriter& OfdWriter::removeEntry(const std::string& name) {
    m_patches[name] = std::nullopt;
    return *this;
}

std::string OfdWriter::ofdXml() const {
    std::string x = kHeader;
    x += "<ofd:OFD " + std::string(kNs) + " Version=\"1.0\" DocType=\"OFD\">";
    for (size_t d = 0; d < documents.size(); ++d) {
        x += "<ofd:DocBody><ofd:DocInfo><ofd:DocID>zrtest" + std::to_string(d) +
             "</ofd:DocID><ofd:Creator>zrofdapi tests</ofd:Creator></ofd:DocInfo>";
        x += "<ofd:DocRoot>" + std::string(absolutePaths ? "/" : "") + DocumentEntry(static_cast<int>(d)) +
             "</ofd:DocRoot></ofd:DocBody>";
    }
    x += "</ofd:OFD>\n";
    return x;
}

std::vector<OfdWriter::PageIds> OfdWriter::numbering(int doc, unsigned* maxId) const {
    const Document& d = documents.at(static_cast<size_t>(doc));
    std::vector<PageIds> ids;
    unsigned next = 2, top = 1;
    for (const Page& p : d.pages) {
        PageIds n;
        n.page = p.id ? p.id : next++;
        n.layer = next++;
        n.block = p.inPageBlock ? next++ : 0;
        n.firstText = next;
        next += static_cast<unsigned>(p.texts.size() + p.paths.size());
        top = std::max({top, n.page, next - 1});
        ids.push_back(n);
    }
    if (maxId) *maxId = top;
    return ids;
}

std::string OfdWriter::PublicResEntry(int doc) { return "Doc_" + std::to_string(doc) + "/PublicRes.xml"; }

std::string OfdWriter::publicResXml() const {
    return std::string(kHeader) + "<ofd:Res " + kNs +
           " BaseLoc=\"Res\"><ofd:Fonts><ofd:Font ID=\"1\" FontName=\"SimSun\" FamilyName=\"SimSun\"/>"
           "</ofd:Fonts></ofd:Res>\n";
}

std::string OfdWriter::documentXml(int doc) const {
    const Document& d = documents.at(static_cast<size_t>(doc));
    unsigned maxId = 0;
    const std::vector<PageIds> ids = numbering(doc, &maxId);
    std::string x = kHeader;
    x += "<ofd:Document " + std::string(kNs) + "><ofd:CommonData><ofd:MaxUnitID>" + std::to_string(maxId) +
         "</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>" + Box(0, 0, d.width, d.height) +
         "</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>";
    for (size_t p = 0; p < d.pages.size(); ++p) {
        std::string loc = "Pages/Page_" + std::to_string(p) + "/Content.xml";
        if (absolutePaths) loc = "/Doc_" + std::to_string(doc) + "/" + loc;
        x += "<ofd:Page ID=\"" + std::to_string(ids[p].page) + "\" BaseLoc=\"" + loc + "\"/>";
    }
    x += "</ofd:Pages></ofd:Document>\n";
    return x;
}

std::string OfdWriter::pageXml(int doc, int page) const {
    const Page& p = documents.at(static_cast<size_t>(doc)).pages.at(static_cast<size_t>(page));
    const PageIds n = numbering(doc, nullptr).at(static_cast<size_t>(page));
    std::string x = kHeader;
    x += "<ofd:Page " + std::string(kNs) + ">";
    if (p.width > 0 && p.height > 0)
        x += "<ofd:Area><ofd:PhysicalBox>" + Box(0, 0, p.width, p.height) + "</ofd:PhysicalBox></ofd:Area>";
    x += "<ofd:Content><ofd:Layer ID=\"" + std::to_string(n.layer) + "\">";
    if (p.inPageBlock) x += "<ofd:PageBlock ID=\"" + std::to_string(n.block) + "\">";
    unsigned id = n.firstText;
    for (const Text& t : p.texts) {
        const double size = t.size > 0 ? t.size : t.h;
        x += "<ofd:TextObject ID=\"" + std::to_string(id++) + "\" Boundary=\"" + Box(t.x, t.y, t.w, t.h) +
             "\" Font=\"1\" Size=\"" + Num(size) + "\"";
        if (!t.ctm.empty()) x += " CTM=\"" + t.ctm + "\"";
        x += "><ofd:TextCode X=\"" + Num(t.codeX.value_or(0)) + "\" Y=\"" + Num(t.codeY.value_or(0.8 * size)) + "\"";
        std::string deltaX = t.deltaX;
        const size_t chars = static_cast<size_t>(
            std::count_if(t.text.begin(), t.text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        if (deltaX.empty() && t.deltaY.empty() && chars > 1)
            deltaX = "g " + std::to_string(chars - 1) + " " + Num(t.w / static_cast<double>(chars));
        if (!deltaX.empty()) x += " DeltaX=\"" + deltaX + "\"";
        if (!t.deltaY.empty()) x += " DeltaY=\"" + t.deltaY + "\"";
        x += ">" + XmlEscape(t.text) + "</ofd:TextCode></ofd:TextObject>";
    }
    for (const Path& path : p.paths) {
        x += "<ofd:PathObject ID=\"" + std::to_string(id++) + "\" Boundary=\"" + Box(path.x, path.y, path.w, path.h) +
             "\" LineWidth=\"" + Num(path.lineWidth) + "\"";
        if (!path.ctm.empty()) x += " CTM=\"" + path.ctm + "\"";
        x += "><ofd:AbbreviatedData>" + XmlEscape(path.data) + "</ofd:AbbreviatedData></ofd:PathObject>";
    }
    if (p.inPageBlock) x += "</ofd:PageBlock>";
    x += "</ofd:Layer></ofd:Content></ofd:Page>\n";
    return x;
}

std::vector<std::pair<std::string, std::string>> OfdWriter::entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!ofdXmlLast) out.emplace_back("OFD.xml", ofdXml());
    for (size_t d = 0; d < documents.size(); ++d) {
        const int di = static_cast<int>(d);
        out.emplace_back(DocumentEntry(di), documentXml(di));
        out.emplace_back(PublicResEntry(di), publicResXml());
        for (size_t p = 0; p < documents[d].pages.size(); ++p)
            out.emplace_back(PageEntry(di, static_cast<int>(p)), pageXml(di, static_cast<int>(p)));
    }
    if (ofdXmlLast) out.emplace_back("OFD.xml", ofdXml());
    std::set<std::string> seen;
    std::vector<std::pair<std::string, std::string>> patched;
    for (auto& e : out) {
        seen.insert(e.first);
        auto it = m_patches.find(e.first);
        if (it == m_patches.end())
            patched.push_back(std::move(e));
        else if (it->second)
            patched.emplace_back(e.first, *it->second);
    }
    for (const auto& p : m_patches)
        if (p.second && !seen.count(p.first)) patched.emplace_back(p.first, *p.second);
    return patched;
}

std::string OfdWriter::build(ZipBuilder::Method method) const {
    ZipBuilder zip(method);
    for (const auto& e : entries()) zip.add(e.first, e.second);
    return zip.build();
}

bool OfdWriter::writeFile(const std::string& path, ZipBuilder::Method method) const {
    return WriteFileBytes(path, build(method));
}

}  // namespace zrtest
