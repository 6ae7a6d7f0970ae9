#include "OfdReader.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstdarg>
#include <cmath>
#include <cstring>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrbase/CA_ReplacingFile.h"
#include "zrbase/CCA_Zip.h"

namespace ofdcore {

namespace {

// ---- text helpers

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CCA_String s;
    s.FormatV(format, args);
    va_end(args);
    return s.str();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const char* s) {
    std::string t(s ? s : "");
    size_t b = 0, e = t.size();
    while (b < e && IsSpace(t[b])) ++b;
    while (e > b && IsSpace(t[e - 1])) --e;
    return t.substr(b, e - b);
}

// The tokens of a whitespace-separated list, beginning to end, each handed to `f`
// as [b, e); false when `f` answered false and stopped the walk.
template <class F>
bool ForEachToken(const char* text, F f) {
    const char* p = text ? text : "";
    const char* end = p + std::strlen(p);
    while (true) {
        while (p < end && IsSpace(*p)) ++p;
        if (p == end) return true;
        const char* t = p;
        while (p < end && !IsSpace(*p)) ++p;
        if (!f(t, p)) return false;
    }
}

// A token that is a whole finite number (C locale).
bool ToNumber(const char* b, const char* e, double& v) {
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// Exactly `N` numbers of a whitespace-separated list, each finite and at most
// `bound` in size.
template <size_t N>
bool ParseNumbers(const char* text, double (&v)[N], double bound = DBL_MAX) {
    size_t n = 0;
    return ForEachToken(text,
                        [&](const char* b, const char* e) {
                            return n < N && ToNumber(b, e, v[n]) && std::fabs(v[n++]) <= bound;
                        }) &&
           n == N;
}

// Box numbers beyond this do not fit the model's float rectangles (a corner is x + w).
constexpr double kMaxBoxNumber = FLT_MAX / 2;

// A box "x y w h". Its extent may be negative: an object's boundary keeps it (real
// files write one for right-aligned text), a physical box refuses it.
std::optional<OfdBox> ParseBox(const char* text) {
    double v[4];
    if (!ParseNumbers(text, v, kMaxBoxNumber)) return std::nullopt;
    return OfdBox{v[0], v[1], v[2], v[3]};
}

double ParseNumberOr(const char* text, double fallback) {
    double v[1];
    return ParseNumbers(text, v) ? v[0] : fallback;
}

uint32_t ParseId(const char* text) {
    std::string t = Trim(text);
    uint32_t v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() ? v : 0;
}

// ---- XML helpers: elements are matched by local name, whatever their prefix.

const char* LocalName(const pugi::xml_node& n) {
    const char* name = n.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& n, const char* local) {
    return n.type() == pugi::node_element && std::strcmp(LocalName(n), local) == 0;
}

pugi::xml_node Child(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (Is(c, local)) return c;
    return pugi::xml_node();
}

pugi::xml_node Path(pugi::xml_node n, std::initializer_list<const char*> locals) {
    for (const char* l : locals) {
        if (!n) break;
        n = Child(n, l);
    }
    return n;
}

// All character data directly inside the element.
std::string TextOf(const pugi::xml_node& n) {
    std::string t;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) t += c.value();
    return t;
}

// Parses XML bytes. pugixml reads no DTD, expands only the predefined and numeric
// entities and never fetches anything.
bool ParseXml(const std::string& bytes, const std::string& name, ZRErrorCode failCode, pugi::xml_document& doc,
              OfdError& err) {
    pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r)
        return err.Set(failCode, Format("Malformed XML in %s: %s at offset %lld", name.c_str(), r.description(),
                                        static_cast<long long>(r.offset)));
    if (!doc.document_element())
        return err.Set(failCode, Format("Malformed XML in %s: no root element", name.c_str()));
    return true;
}

std::string FolderOf(const std::string& entry) {
    size_t slash = entry.rfind('/');
    return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

// Reads a PhysicalBox element when present; a present but invalid box is an error.
bool ReadArea(const pugi::xml_node& box, const std::string& name, ZRErrorCode failCode,
              std::optional<OfdBox>& out, OfdError& err) {
    out.reset();
    if (!box) return true;
    std::string text = TextOf(box);
    out = ParseBox(text.c_str());
    if (!out || out->w <= 0 || out->h <= 0) {
        out.reset();
        return err.Set(failCode, Format("Invalid PhysicalBox(%s) in %s", Trim(text.c_str()).c_str(), name.c_str()));
    }
    return true;
}

// Characters of UTF-8 text: the bytes that start one.
size_t CharCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// DeltaX or DeltaY: numbers and "g N value" groups (value repeated N times), up
// to `limit` offsets; what follows a malformed token is ignored.
std::vector<double> ParseDeltas(const char* text, size_t limit) {
    std::vector<double> out;
    int state = 0;  // 0 a number or "g", 1 the count of a group, 2 its value
    double count = 0;
    ForEachToken(text, [&](const char* b, const char* e) {
        if (out.size() >= limit) return false;
        double v = 0;
        if (state == 0 && e - b == 1 && *b == 'g') {
            state = 1;
            return true;
        }
        if (!ToNumber(b, e, v)) return false;
        if (state == 1) {
            if (v < 0 || v != std::floor(v)) return false;
            count = v;
            state = 2;
            return true;
        }
        const size_t n = state == 2 ? static_cast<size_t>(std::min(count, static_cast<double>(limit))) : 1;
        out.insert(out.end(), std::min(n, limit - out.size()), v);
        state = 0;
        return true;
    });
    return out;
}

// A CTM attribute; absent or malformed gives the identity.
OfdMatrix ParseMatrix(const char* text) {
    double v[6];
    if (!ParseNumbers(text, v, kMaxBoxNumber)) return OfdMatrix();
    return OfdMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// The Boundary of a page object; absent or malformed gives an empty box at 0 0.
OfdBox ParseObjectBoundary(const char* text) { return ParseBox(text).value_or(OfdBox()); }

// A point (x, y) of an object's space on the page: under the object's CTM `m`, from
// the origin of its boundary. An upright CTM (no rotation or shear) maps each axis
// on its own.
void ToPage(const OfdBox& boundary, const OfdMatrix& m, double x, double y, double& px, double& py) {
    if (m.b == 0 && m.c == 0) {
        px = boundary.x + m.a * x + m.e;
        py = boundary.y + m.d * y + m.f;
    } else {
        px = boundary.x + m.a * x + m.c * y + m.e;
        py = boundary.y + m.b * x + m.d * y + m.f;
    }
}

// Font size in millimetres; when absent or not above 0, the boundary's height
// (else 3.5) stands in.
double ParseSize(const char* text, const OfdBox& boundary) {
    const double size = ParseNumberOr(text, 0);
    if (size > 0 && size <= kMaxBoxNumber) return size;
    return boundary.h > 0 ? boundary.h : 3.5;
}

// The values of the attributes `names` of `n` (empty for those it lacks), found
// in one pass over its attributes.
template <size_t N>
std::array<const char*, N> Attributes(const pugi::xml_node& n, const char* const (&names)[N]) {
    std::array<const char*, N> values;
    values.fill("");
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        for (size_t i = 0; i < N; ++i)
            if (std::strcmp(a.name(), names[i]) == 0) {
                values[i] = a.value();
                break;
            }
    return values;
}

OfdTextObject ReadTextObject(const pugi::xml_node& obj) {
    static const char* const kObject[] = {"ID", "Boundary", "Size", "CTM"};
    static const char* const kCode[] = {"X", "Y", "DeltaX", "DeltaY"};
    const auto attrs = Attributes(obj, kObject);
    OfdTextObject t;
    t.id = ParseId(attrs[0]);
    t.boundary = ParseObjectBoundary(attrs[1]);
    t.size = ParseSize(attrs[2], t.boundary);
    t.ctm = ParseMatrix(attrs[3]);
    for (pugi::xml_node c = obj.first_child(); c; c = c.next_sibling()) {
        if (!Is(c, "TextCode")) continue;
        const auto codeAttrs = Attributes(c, kCode);
        OfdTextCode code;
        code.x = ParseNumberOr(codeAttrs[0], 0);
        code.y = ParseNumberOr(codeAttrs[1], 0);
        code.text = ValidUtf8(TextOf(c));
        const size_t chars = CharCount(code.text);
        const size_t limit = chars > 0 ? chars - 1 : 0;
        code.deltaX = ParseDeltas(codeAttrs[2], limit);
        code.deltaY = ParseDeltas(codeAttrs[3], limit);
        t.codes.push_back(std::move(code));
    }
    return t;
}

// The straight strokes of a path object's AbbreviatedData (S and M start a
// figure, L draws a line, C closes the figure; Q, B and A move on to their end
// points without a straight stroke), under its CTM from its boundary's origin.
// False when `out` would hold more than `limit` strokes.
bool ReadPathRules(const pugi::xml_node& obj, std::vector<OfdRule>& out, size_t limit) {
    const OfdBox boundary = ParseObjectBoundary(obj.attribute("Boundary").value());
    const OfdMatrix m = ParseMatrix(obj.attribute("CTM").value());
    double width = ParseNumberOr(obj.attribute("LineWidth").value(), 0.353);
    if (!(width >= 0) || width > kMaxBoxNumber) width = 0.353;
    const std::string data = TextOf(Child(obj, "AbbreviatedData"));
    double cx = 0, cy = 0, sx = 0, sy = 0;  // current point and figure start, object space
    char command = 0;
    size_t need = 0;
    double args[7];
    size_t have = 0;
    bool ok = true;
    auto stroke = [&](double x0, double y0, double x1, double y1) {
        if (out.size() >= limit) return ok = false;
        OfdRule r;
        ToPage(boundary, m, x0, y0, r.x0, r.y0);
        ToPage(boundary, m, x1, y1, r.x1, r.y1);
        r.width = width;
        if (std::fabs(r.x0) <= kMaxBoxNumber && std::fabs(r.y0) <= kMaxBoxNumber && std::fabs(r.x1) <= kMaxBoxNumber &&
            std::fabs(r.y1) <= kMaxBoxNumber)
            out.push_back(r);
        return true;
    };
    ForEachToken(data.c_str(), [&](const char* b, const char* e) {
        if (e - b == 1 && std::isalpha(static_cast<unsigned char>(*b))) {
            command = *b;
            have = 0;
            need = command == 'S' || command == 'M' || command == 'L' ? 2 : command == 'Q' ? 4 : command == 'B' ? 6
                   : command == 'A'                                                          ? 7
                                                                                             : 0;
            if (command == 'C') {
                if ((cx != sx || cy != sy) && !stroke(cx, cy, sx, sy)) return false;
                cx = sx;
                cy = sy;
            } else if (need == 0) {
                return false;  // unknown command: the rest cannot be read
            }
            return true;
        }
        if (need == 0 || !ToNumber(b, e, args[have])) return false;
        if (++have < need) return true;
        have = 0;  // a further group of numbers repeats the command
        const double x = args[need - 2], y = args[need - 1];
        if (command == 'L' && !stroke(cx, cy, x, y)) return false;
        if (command == 'S' || command == 'M') {
            sx = x;
            sy = y;
        }
        cx = x;
        cy = y;
        return true;
    });
    return ok;
}

// Code points of valid UTF-8 text.
template <class F>
void ForEachCodePoint(const std::string& utf8, F f) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (size_t k = 1; k < len && i + k < n; ++k) cp = (cp << 6) | (p[i + k] & 0x3Fu);
        f(cp);
        i += len;
    }
}

}  // namespace

std::string ValidUtf8(const std::string& in) {
    return CCA_StringConverter::valid_utf8(in.data(), in.size()).str();
}

namespace {

// Share of the font size above and below the baseline.
constexpr double kDescent = GapText::kGlyphDescent;
constexpr double kAscent = 0.8;

bool IsWide(uint32_t cp) { return cp >= 0x2E80 && !(cp >= 0xFF61 && cp <= 0xFF9F); }

float ToFloat(double v) { return static_cast<float>(std::clamp(v, -kMaxBoxNumber, kMaxBoxNumber)); }

}  // namespace

void PlaceGlyphs(const OfdTextObject& object, const OfdTextCode& code, std::vector<OfdChar>& out) {
    const OfdMatrix& m = object.ctm;
    const double size = object.size;
    const bool upright = m.b == 0 && m.c == 0;
    double x = code.x, y = code.y;
    size_t k = 0;
    ForEachCodePoint(code.text, [&](uint32_t cp) {
        const double advance = IsWide(cp) ? size : size / 2;
        const double dx = k < code.deltaX.size() ? code.deltaX[k] : advance;
        const double dy = k < code.deltaY.size() ? code.deltaY[k] : 0;
        const double w = dx > 0 ? dx : advance;
        // The glyph's box in the object's space, then the box of its corners on the
        // page. Corners 0 and 3 are opposite: under an upright CTM they suffice.
        const double xs[2] = {x, x + w}, ys[2] = {y - kAscent * size, y + kDescent * size};
        double left = 0, top = 0, right = 0, bottom = 0;
        for (int i = 0; i < 4; i += upright ? 3 : 1) {
            double px = 0, py = 0;
            ToPage(object.boundary, m, xs[i & 1], ys[i >> 1], px, py);
            left = i ? std::min(left, px) : px;
            right = i ? std::max(right, px) : px;
            top = i ? std::min(top, py) : py;
            bottom = i ? std::max(bottom, py) : py;
        }
        OfdChar ch;
        ch.code = cp;
        ch.x = ToFloat(left);
        ch.y = ToFloat(top);
        ch.w = ToFloat(right - left);
        ch.h = ToFloat(bottom - top);
        out.push_back(ch);
        // Codes without DeltaX advance by the glyphs' widths; with DeltaY only,
        // the glyphs stack along y.
        x += k < code.deltaX.size() || code.deltaY.empty() ? dx : 0;
        y += dy;
        ++k;
    });
}

template <class F>
void OfdPageData::ForEachRun(F f) const {
    OfdRun run;
    for (const OfdTextObject& t : texts) {
        run.direction = OfdMatrix{t.ctm.a, t.ctm.b, t.ctm.c, t.ctm.d, 0, 0};
        for (const OfdTextCode& c : t.codes) {
            if (c.text.empty()) continue;
            run.chars.clear();
            PlaceGlyphs(t, c, run.chars);
            f(run);
        }
    }
}

std::vector<OfdRun> OfdPageData::Runs() const {
    std::vector<OfdRun> runs;
    ForEachRun([&](const OfdRun& run) { runs.push_back(run); });
    return runs;
}

void AddLayoutRecords(const OfdPageData& page, GapText::ShadowPageData& shadow, bool withRules) {
    // Runs of one direction in a row share a record.
    const size_t first = shadow.texts.size();
    page.ForEachRun([&](const OfdRun& run) {
        const OfdMatrix& d = run.direction;
        const CCA_Matrix ctm(ToFloat(d.a), ToFloat(d.b), ToFloat(d.c), ToFloat(d.d), 0, 0);
        if (shadow.texts.size() == first || shadow.texts.back()->ctm != ctm) {
            shadow.texts.push_back(std::make_unique<GapText::ShadowTextObjectData>());
            shadow.texts.back()->ctm = ctm;
        }
        GapText::ShadowTextObjectData& record = *shadow.texts.back();
        for (const OfdChar& c : run.chars) {
            record.codes.push_back(c.code);
            record.boxes.emplace_back(c.x, c.y, c.x + c.w, c.y + c.h);
        }
    });
    if (!withRules) return;
    for (const OfdRule& r : page.rules) {
        auto path = std::make_unique<GapText::ShadowPathObjectData>();
        const double half = r.width / 2;
        path->boundary = CCA_GRect(ToFloat(std::min(r.x0, r.x1) - half), ToFloat(std::min(r.y0, r.y1) - half),
                                   ToFloat(std::max(r.x0, r.x1) + half), ToFloat(std::max(r.y0, r.y1) + half));
        shadow.paths.push_back(std::move(path));
    }
}

size_t OfdPageData::CharCount() const {
    size_t n = 0;
    for (const OfdTextObject& t : texts)
        for (const OfdTextCode& c : t.codes) n += ofdcore::CharCount(c.text);
    return n;
}

std::unique_ptr<GapText::PageParser> LayOutText(const OfdPageData& page, double width, double height) {
    GapText::ShadowPageData shadow;
    shadow.width = width;
    shadow.height = height;
    AddLayoutRecords(page, shadow, false);
    GapText::extractParamas params;
    params.headerFooter = params.endNotes = params.tables = params.titles = params.continuation =
        params.skipHidden = true;
    return std::make_unique<GapText::PageParser>(std::move(shadow), params);
}

std::string OfdPageData::Text() const {
    const auto parser = LayOutText(*this, area ? area->w : 210, area ? area->h : 297);
    std::string out;
    for (int b = 0; b < parser->BlockCount(); ++b) {
        const GapText::TextLayout::Block* block = parser->GetBlock(b);
        for (int p = 0; p < block->ParagraphCount(); ++p) {
            const GapText::TextLayout::Paragraph* para = block->GetParagraph(p);
            for (int l = 0; l < para->GetLinesCount(); ++l) {
                const CCA_WString line = para->GetLine(l)->GetText();
                if (!out.empty()) out += '\n';
                out += CCA_StringConverter::unicode_to_utf8(line.c_str(), line.GetLength()).str();
            }
        }
    }
    return out;
}

bool ResolveEntryPath(const std::string& base, const std::string& ref, std::string& out) {
    std::string r = Trim(ref.c_str());
    for (char& c : r)
        if (c == '\\') c = '/';
    std::string full = (!r.empty() && r[0] == '/') ? r : base + r;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string seg = full.substr(i, j - i);
        if (seg == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        i = j + 1;
    }
    if (parts.empty()) return false;
    out.clear();
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    return true;
}

OfdPackageReader::~OfdPackageReader() {
    m_zip.reset();  // the parser reads the stream while it lives
    m_stream.reset();
}

std::unique_ptr<OfdPackageReader> OfdPackageReader::OpenFile(const std::wstring& path, OfdError& err,
                                                             const OfdLimits& limits) {
    std::unique_ptr<ICA_StreamReader> stream(CreateFileStreamReader(path.c_str()));
    if (!stream) {
        CCA_String utf8 = CCA_StringConverter::unicode_to_utf8(path.c_str());
        err.Set(ZR_E_PARSE_DOCUMENT, Format("File(%s) cannot be opened", utf8.c_str()));
        return nullptr;
    }
    return Open(std::move(stream), err, limits);
}

std::unique_ptr<OfdPackageReader> OfdPackageReader::Open(std::unique_ptr<ICA_StreamReader> stream, OfdError& err,
                                                         const OfdLimits& limits) {
    if (!stream) {
        err.Set(ZR_E_INVALID_PARAM, "No stream to read the package from");
        return nullptr;
    }
    std::unique_ptr<OfdPackageReader> pkg(new OfdPackageReader());
    pkg->m_limits = limits;
    pkg->m_stream = std::move(stream);
    CCA_FileStamp stamp;
    if (pkg->m_stream->GetFileStamp(stamp)) pkg->m_openStamp = stamp;
    pkg->m_zip.reset(CCA_ZipFactory::CreateZipParser(pkg->m_stream.get()));
    if (!pkg->m_zip) {
        err.Set(ZR_E_PARSE_DOCUMENT, "The file is not an OFD package: no zip archive can be read from it");
        return nullptr;
    }
    pugi::xml_document xml;
    if (!pkg->ReadXml("Entry document", "OFD.xml", "OFD", ZR_E_PARSE_DOCUMENT, ZR_E_PARSE_DOCUMENT, xml, err))
        return nullptr;
    pugi::xml_node root = xml.document_element();
    for (pugi::xml_node body = root.first_child(); body; body = body.next_sibling()) {
        if (!Is(body, "DocBody")) continue;
        if (static_cast<int>(pkg->m_docRoots.size()) == kMaxDocuments) {
            err.Set(ZR_E_PARSE_DOCUMENT, Format("OFD.xml holds more than %d documents", kMaxDocuments));
            return nullptr;
        }
        pkg->m_docRoots.push_back(Trim(TextOf(Child(body, "DocRoot")).c_str()));
        std::string entry;
        if (ResolveEntryPath("", pkg->m_docRoots.back(), entry)) ++pkg->m_names[entry];
    }
    if (pkg->m_docRoots.empty()) {
        err.Set(ZR_E_PARSE_DOCUMENT, "OFD.xml holds no DocBody");
        return nullptr;
    }
    return pkg;
}

bool OfdPackageReader::ReadEntry(const char* what, const std::string& name, std::string& bytes,
                                 ZRErrorCode failCode, OfdError& err) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int index = m_zip->FindEntry(name.c_str());
    if (index < 0) index = m_zip->FindEntry(name.c_str(), true);
    if (index < 0) return err.Set(failCode, Format("%s(%s) is not in the package", what, name.c_str()));
    if (m_zip->GetEntrySize(index) > kMaxXmlEntryBytes)
        return err.Set(failCode, Format("%s(%s) is larger than %lld MiB", what, name.c_str(),
                                        static_cast<long long>(kMaxXmlEntryBytes >> 20)));
    std::unique_ptr<ICA_StreamReader> entry(m_zip->OpenEntry(index, kMaxXmlEntryBytes));
    int64_t size = entry ? entry->GetSize() : -1;
    if (size < 0 || size > kMaxXmlEntryBytes)
        return err.Set(failCode, Format("%s(%s) cannot be read: the archive is damaged", what, name.c_str()));
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && (!entry->SetPosition(0) || !entry->ReadBlock(bytes.data(), static_cast<int>(size))))
        return err.Set(failCode, Format("%s(%s) cannot be read: the archive is damaged", what, name.c_str()));
    return true;
}

bool OfdPackageReader::ReadXml(const char* what, const std::string& name, const char* root, ZRErrorCode readCode,
                               ZRErrorCode parseCode, pugi::xml_document& xml, OfdError& err) {
    std::string bytes;
    if (!ReadEntry(what, name, bytes, readCode, err)) return false;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        if (m_parsedEntries.insert(name).second) m_parsedBytes += static_cast<int64_t>(bytes.size());
        if (m_parsedBytes > m_limits.maxParsedBytes)
            return err.Set(parseCode, Format("The package holds more than %lld MiB of XML to read (setting %s)",
                                             static_cast<long long>(m_limits.maxParsedBytes >> 20), kMaxParsedMiBKey));
    }
    if (!ParseXml(bytes, name, parseCode, xml, err)) return false;
    const pugi::xml_node element = xml.document_element();
    if (!Is(element, root))
        return err.Set(parseCode,
                       Format("%s has the root element %s instead of %s", name.c_str(), element.name(), root));
    return true;
}

template <class T, class Parse>
std::shared_ptr<const T> OfdPackageReader::ReadShared(std::unordered_map<std::string, Shared<T>>& cache,
                                                      const std::string& entry, OfdError& err, Parse parse) {
    bool shared = false;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        auto it = cache.find(entry);
        if (it != cache.end()) {
            if (!it->second.data) err = it->second.err;
            return it->second.data;
        }
        auto named = m_names.find(entry);
        shared = named != m_names.end() && named->second > 1;
    }
    auto data = std::make_shared<T>();
    OfdError local;
    std::shared_ptr<const T> result;
    if (parse(*data, local)) result = std::move(data);
    if (shared) {
        std::lock_guard<std::mutex> lock(m_workMutex);
        cache.emplace(entry, Shared<T>{result, local});
    }
    if (!result) err = local;
    return result;
}

std::shared_ptr<const OfdDocumentData> OfdPackageReader::ReadDocument(int index, OfdError& err) {
    if (index < 0 || index >= DocumentCount()) {
        err.Set(ZR_E_INVALID_PARAM, Format("Document index(%d) is out of range", index));
        return nullptr;
    }
    const std::string& docRoot = m_docRoots[static_cast<size_t>(index)];
    std::string entry;
    if (docRoot.empty()) {
        err.Set(ZR_E_PARSE_DOCUMENT, Format("DocBody %d of OFD.xml has no DocRoot", index));
        return nullptr;
    }
    if (!ResolveEntryPath("", docRoot, entry)) {
        err.Set(ZR_E_PARSE_DOCUMENT,
                Format("DocRoot(%s) of document %d is not a path inside the package", docRoot.c_str(), index));
        return nullptr;
    }
    auto doc = ReadShared(m_sharedDocuments, entry, err,
                          [&](OfdDocumentData& out, OfdError& e) { return ParseDocument(entry, out, e); });
    if (doc) {
        // Pages of every document read so far name their entries.
        std::lock_guard<std::mutex> lock(m_workMutex);
        for (const OfdPageRef& page : doc->pages) ++m_names[page.entry];
    }
    return doc;
}

bool OfdPackageReader::ReadDocument(int index, OfdDocumentData& out, OfdError& err) {
    auto doc = ReadDocument(index, err);
    out = doc ? *doc : OfdDocumentData();
    return doc != nullptr;
}

bool OfdPackageReader::ParseDocument(const std::string& entry, OfdDocumentData& out, OfdError& err) {
    out.entry = entry;
    pugi::xml_document xml;
    if (!ReadXml("DocRoot", out.entry, "Document", ZR_E_PARSE_DOCUMENT, ZR_E_PARSE_DOCUMENT, xml, err)) return false;
    pugi::xml_node root = xml.document_element();
    if (!ReadArea(Path(root, {"CommonData", "PageArea", "PhysicalBox"}), out.entry, ZR_E_PARSE_DOCUMENT,
                  out.pageArea, err))
        return false;
    const std::string folder = FolderOf(out.entry);
    pugi::xml_node pages = Child(root, "Pages");
    for (pugi::xml_node p = pages.first_child(); p; p = p.next_sibling()) {
        if (!Is(p, "Page")) continue;
        int number = static_cast<int>(out.pages.size());
        if (number == kMaxPages)
            return err.Set(ZR_E_PARSE_DOCUMENT,
                           Format("%s lists more than %d pages", out.entry.c_str(), kMaxPages));
        OfdPageRef ref;
        ref.id = ParseId(p.attribute("ID").value());
        std::string baseLoc = Trim(p.attribute("BaseLoc").value());
        if (baseLoc.empty())
            return err.Set(ZR_E_PARSE_DOCUMENT,
                           Format("Page %d of %s has no BaseLoc", number, out.entry.c_str()));
        if (!ResolveEntryPath(folder, baseLoc, ref.entry))
            return err.Set(ZR_E_PARSE_DOCUMENT, Format("BaseLoc(%s) of page %d of %s is not a path inside the package",
                                                       baseLoc.c_str(), number, out.entry.c_str()));
        out.pages.push_back(std::move(ref));
    }
    return true;
}

std::shared_ptr<const OfdPageData> OfdPackageReader::ReadPage(const OfdPageRef& page, OfdError& err) {
    return ReadShared(m_sharedPages, page.entry, err,
                      [&](OfdPageData& out, OfdError& e) { return ParsePage(page, out, e); });
}

bool OfdPackageReader::ReadPage(const OfdPageRef& page, OfdPageData& out, OfdError& err) {
    auto data = ReadPage(page, err);
    out = data ? *data : OfdPageData();
    return data != nullptr;
}

bool OfdPackageReader::ChargeText(uint64_t key, size_t chars, OfdError& err) {
    std::lock_guard<std::mutex> lock(m_workMutex);
    if (m_textPages.count(key)) return true;
    if (m_textChars + static_cast<int64_t>(chars) > m_limits.maxTextChars)
        return err.Set(ZR_E_PARSE_PAGE, Format("The package's pages hold more than %lld characters of text (setting %s)",
                                               static_cast<long long>(m_limits.maxTextChars), kMaxTextCharsKey));
    m_textPages.insert(key);
    m_textChars += static_cast<int64_t>(chars);
    return true;
}

bool OfdPackageReader::ParsePage(const OfdPageRef& page, OfdPageData& out, OfdError& err) {
    pugi::xml_document xml;
    if (!ReadXml("Page content", page.entry, "Page", ZR_E_LOAD_PAGE, ZR_E_PARSE_PAGE, xml, err)) return false;
    pugi::xml_node root = xml.document_element();
    if (!ReadArea(Path(root, {"Area", "PhysicalBox"}), page.entry, ZR_E_PARSE_PAGE, out.area, err)) return false;
    // Text objects anywhere below Content (layers, nested page blocks), in document
    // order; walked without recursion so that deep nesting costs no stack.
    pugi::xml_node content = Child(root, "Content");
    pugi::xml_node n = content.first_child();
    size_t chars = 0;
    while (n && n != content) {
        bool descend = true;
        if (Is(n, "TextObject")) {
            if (static_cast<int>(out.texts.size()) == kMaxTextObjects)
                return err.Set(ZR_E_PARSE_PAGE,
                               Format("%s holds more than %d text objects", page.entry.c_str(), kMaxTextObjects));
            out.texts.push_back(ReadTextObject(n));
            for (const OfdTextCode& code : out.texts.back().codes) chars += CharCount(code.text);
            if (chars > static_cast<size_t>(kMaxTextChars))
                return err.Set(ZR_E_PARSE_PAGE, Format("%s holds more than %d characters of text", page.entry.c_str(),
                                                       kMaxTextChars));
            descend = false;
        } else if (Is(n, "PathObject")) {
            if (!ReadPathRules(n, out.rules, static_cast<size_t>(kMaxRules)))
                return err.Set(ZR_E_PARSE_PAGE,
                               Format("%s holds more than %d straight strokes", page.entry.c_str(), kMaxRules));
            descend = false;
        }
        if (descend && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != content && !n.next_sibling()) n = n.parent();
        if (n && n != content) n = n.next_sibling();
    }
    return true;
}

bool OfdPackageReader::Unchanged(OfdError& err) {
    CCA_FileStamp now;
    if (!m_openStamp || (m_stream->GetFileStamp(now) && now == *m_openStamp)) return true;
    return err.Set(ZR_E_PARSE_DOCUMENT,
                   "The package's file has been changed by another program since it was opened: no copy is made");
}

bool OfdPackageReader::CopyBytes(const std::function<bool(const char*, int)>& sink, OfdError& err) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CCA_StreamPositionKeeper keep(m_stream.get());
    if (!Unchanged(err)) return false;
    const int64_t size = m_stream->GetSize();
    std::vector<char> block(1 << 16);
    if (size < 0 || !m_stream->SetPosition(0)) return err.Set(ZR_E_PARSE_DOCUMENT, "The package cannot be read back");
    for (int64_t done = 0; done < size;) {
        const int n = static_cast<int>(std::min<int64_t>(size - done, static_cast<int64_t>(block.size())));
        if (!m_stream->ReadBlock(block.data(), n)) return err.Set(ZR_E_PARSE_DOCUMENT, "The package cannot be read back");
        if (!sink(block.data(), n)) return false;
        done += n;
    }
    // A rewrite while the copy ran is caught too.
    return Unchanged(err);
}

bool OfdPackageReader::CopyTo(ICA_StreamWriter* writer, OfdError& err) {
    if (!writer) return err.Set(ZR_E_INVALID_PARAM, "No stream to write the package to");
    auto sink = [&](const char* data, int n) {
        return writer->WriteBlock(data, n) || err.Set(ZR_E_INVALID_PARAM, "The copy cannot be written");
    };
    if (!CopyBytes(sink, err)) return false;
    return writer->Flush() || err.Set(ZR_E_INVALID_PARAM, "The copy cannot be written");
}

bool OfdPackageReader::CopyToFile(const std::string& utf8Path, OfdError& err) {
    auto failed = [&](int code) {
        return err.Set(ZR_E_INVALID_PARAM, Format("File(%s) cannot be written: %s", utf8Path.c_str(), strerror(code)));
    };
    // The target is replaced whole or not at all, also when it is the package's own file.
    ReplacingFile replacer;
    if (!replacer.Create(utf8Path.c_str())) return failed(errno);
    int fd;
    do {
        fd = open(replacer.Utf8Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(errno);
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int writeErrno = 0;
    auto sink = [&](const char* data, int n) {
        while (n > 0) {
            const ssize_t w = write(fd, data, static_cast<size_t>(n));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                writeErrno = w < 0 ? errno : EIO;
                return false;
            }
            data += w;
            n -= static_cast<int>(w);
        }
        return true;
    };
    const bool copied = CopyBytes(sink, err);
    if (close(fd) != 0 && writeErrno == 0) writeErrno = errno ? errno : EIO;
    if (!copied || writeErrno != 0) return writeErrno != 0 ? failed(writeErrno) : false;
    if (!replacer.Commit()) return failed(errno);
    return true;
}

}  // namespace ofdcore
