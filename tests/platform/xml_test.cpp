#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CommaLocale.h"
#include "zrbase/CA_Locale.h"
#include "zrbase/CCA_String.h"
#include "zrbase/CCA_XML.h"

namespace {

struct Tree {
    CCA_XMLFactory factory;
    ICA_XMLNode* root = nullptr;
    ~Tree() {
        if (root) root->Release();
    }
    std::string Printed() const { return const_cast<CCA_XMLFactory&>(factory).PrintXML(root).c_str(); }
};

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(XmlNode, ChildrenKeepTheirOrderAndFirstByNameWins) {
    Tree t;
    t.root = t.factory.CreateXMLNode("a");
    for (const char* name : {"b", "c", "b"}) ASSERT_TRUE(t.root->AppendChild(t.factory.CreateXMLNode(name)));
    t.root->GetElement(2)->SetText("second");
    EXPECT_EQ(3, t.root->CountElements());
    EXPECT_EQ(t.root->GetElement(0), t.root->GetElement("b"));
    EXPECT_EQ(nullptr, t.root->GetElement("d"));
    EXPECT_EQ(nullptr, t.root->GetElement(3));
    EXPECT_EQ(nullptr, t.root->GetElement(-1));
    EXPECT_EQ(nullptr, t.root->GetElement(static_cast<const char*>(nullptr)));
    EXPECT_EQ(kDecl + "<a><b/><c/><b>second</b></a>", t.Printed());
}

TEST(XmlNode, AppendRefusesWhatWouldBreakOwnership) {
    Tree t;
    t.root = t.factory.CreateXMLNode("a");
    ICA_XMLNode* b = t.factory.CreateXMLNode("b");
    ASSERT_TRUE(t.root->AppendChild(b));
    EXPECT_FALSE(t.root->AppendChild(nullptr));
    EXPECT_FALSE(t.root->AppendChild(b));  // already has a parent
    EXPECT_FALSE(b->AppendChild(t.root));  // its own ancestor
    EXPECT_FALSE(b->AppendChild(b));
    ICA_XMLNode* c = t.factory.CreateXMLNode("c");
    ASSERT_TRUE(b->AppendChild(c));
    EXPECT_FALSE(c->AppendChild(t.root));  // an ancestor further up
    EXPECT_EQ(1, t.root->CountElements());
    b->Release();  // leaves its parent's children
    EXPECT_EQ(0, t.root->CountElements());
    EXPECT_EQ(nullptr, t.factory.CreateXMLNode(""));
    EXPECT_EQ(nullptr, t.factory.CreateXMLNode(nullptr));
    EXPECT_EQ("", std::string(t.factory.PrintXML(nullptr).c_str()));
}

TEST(XmlNode, TextIsEscapedAndReadBack) {
    Tree t;
    const std::string text = "a & b < c > d \" e ' f \xE5\x8F\x91\xE7\xA5\xA8 ]]>";
    t.root = t.factory.CreateXMLNode("a");
    t.root->SetText(text.c_str());
    const std::string printed = t.Printed();
    EXPECT_EQ(std::string::npos, printed.find("& b"));
    EXPECT_EQ(std::string::npos, printed.find("< c"));
    ICA_XMLNode* back = t.factory.ParseXML(printed.c_str(), printed.size());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(text, back->GetText().c_str());
    back->Release();
}

// Text that reads back as it was written, and text that XML 1.0 cannot carry.
TEST(XmlNode, PrintedTextReadsBackAsItWas) {
    struct Case {
        const char* name;
        std::string text, back;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"tab only", "\t", "\t"},
        {"space only", " ", " "},
        {"line breaks only", "\n\n", "\n\n"},
        {"carriage return", "a\rb", "a\rb"},
        {"CR LF", "a\r\nb\r", "a\r\nb\r"},
        {"spaces around", "  a b  ", "  a b  "},
        {"control character", "a\x01" "b\x1F", "a" + r + "b" + r},
        {"NUL", std::string("a\0b", 3), "a" + r + "b"},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", r + r},
        {"bad UTF-8", "a\xFF\xC3z", "a" + r + r + "z"},
        {"surrogate", "\xED\xA0\x80", r},
        {"allowed edges", "\x7F\xC2\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF", "\x7F\xC2\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.root = t.factory.CreateXMLNode("a");
        ASSERT_TRUE(t.root->AppendChild(t.factory.CreateXMLNode("b")));
        t.root->GetElement(0)->SetText(CCA_String(c.text));
        const std::string printed = t.Printed();
        // Nothing that a parser would change or that XML 1.0 forbids.
        EXPECT_EQ(std::string::npos, printed.find('\r'));
        for (char ch : printed) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n');
        EXPECT_EQ(std::string::npos, printed.find("&#0"));
        ICA_XMLNode* back = t.factory.ParseXML(printed.c_str(), printed.size());
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(c.back, back->GetElement(0)->GetText().str());
        back->Release();
    }
}

TEST(XmlParse, WhiteSpaceIsTextOnlyInElementsWithoutChildElements) {
    Tree t;
    const std::string xml =
        "<r>\n  <a> </a>\n  <b>\t\r\n</b>\n  <c>x <d/> </c>\n  <e> <![CDATA[y]]> </e><f>&#32;</f><g>l1\r\nl2</g>\n</r>";
    t.root = t.factory.ParseXML(xml.c_str(), xml.size());
    ASSERT_NE(nullptr, t.root);
    EXPECT_EQ("", t.root->GetText().str());
    const struct {
        const char* name;
        const char* text;
    } expected[] = {{"a", " "}, {"b", "\t\n"}, {"c", "x "}, {"e", " y "}, {"f", " "}, {"g", "l1\nl2"}};
    for (const auto& e : expected) {
        ASSERT_NE(nullptr, t.root->GetElement(e.name)) << e.name;
        EXPECT_EQ(e.text, t.root->GetElement(e.name)->GetText().str()) << e.name;
    }
}

TEST(XmlParse, ReadsElementsTextAndCdata) {
    Tree t;
    const std::string xml = "<r>one<![CDATA[<two>]]><x>&lt;&#x41;&#66;</x><!-- c --><?pi?><y/></r>";
    t.root = t.factory.ParseXML(xml.c_str(), xml.size());
    ASSERT_NE(nullptr, t.root);
    EXPECT_EQ("r", std::string(t.root->GetName().c_str()));
    EXPECT_EQ("one<two>", std::string(t.root->GetText().c_str()));
    ASSERT_EQ(2, t.root->CountElements());
    EXPECT_EQ("<AB", std::string(t.root->GetElement("x")->GetText().c_str()));
}

TEST(XmlParse, DoctypeAndDeclaredEntitiesAreNotExpanded) {
    Tree t;
    const std::string xml =
        "<!DOCTYPE r [<!ENTITY big \"boom\"><!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
        "<r><a>&big;</a><b>&ext;</b></r>";
    t.root = t.factory.ParseXML(xml.c_str(), xml.size());
    ASSERT_NE(nullptr, t.root);
    EXPECT_EQ("&big;", std::string(t.root->GetElement("a")->GetText().c_str()));
    EXPECT_EQ("&ext;", std::string(t.root->GetElement("b")->GetText().c_str()));
}

TEST(XmlParse, RefusesTextThatIsNotWellFormed) {
    CCA_XMLFactory factory;
    for (const std::string bad : {"", "plain text", "<a>", "<a></b>", "<a/><b/>x<"}) {
        SCOPED_TRACE(bad);
        ICA_XMLNode* n = factory.ParseXML(bad.c_str(), bad.size());
        EXPECT_EQ(nullptr, n);
        if (n) n->Release();
    }
    EXPECT_EQ(nullptr, factory.ParseXML(nullptr, 3));
}

TEST(XmlParse, DeepNestingNeitherOverflowsNorLeaks) {
    const int depth = 100000;
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<d>";
    for (int i = 0; i < depth; ++i) xml += "</d>";
    Tree t;
    t.root = t.factory.ParseXML(xml.c_str(), xml.size());
    ASSERT_NE(nullptr, t.root);
    std::string expected = kDecl;
    for (int i = 1; i < depth; ++i) expected += "<d>";
    expected += "<d/>";
    for (int i = 1; i < depth; ++i) expected += "</d>";
    EXPECT_EQ(expected, t.Printed());
}

struct FloatCase {
    const char* text;
    float value;
};

TEST(StringGetFloat, LeadingNumberInSinglePrecision) {
    const FloatCase cases[] = {{"2.1", 2.1f}, {" -3.5kg", -3.5f}, {"1e3", 1000.0f}, {"abc", 0.0f}, {"", 0.0f},
                               {"7,5", 7.0f}, {".25", 0.25f}};
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, CCA_String(c.text).GetFloat());
    }
    EXPECT_TRUE(std::isinf(CCA_String("1e300").GetFloat()));
    EXPECT_EQ(2.0999999046325684, static_cast<double>(CCA_String("2.1").GetFloat()));
}

TEST(StringNumbers, FollowTheCLocaleWhateverTheHostSet) {
    zrtest::CommaLocale comma;
    if (!comma.Available()) GTEST_SKIP() << "no decimal-comma locale";
    CCA_String s;
    s.Format("%0.2f|%f|%g", 3.5, 1.25, 0.5);
    EXPECT_EQ("3.50|1.250000|0.5", std::string(s.c_str()));
    EXPECT_EQ(2.5f, CCA_String("2.5").GetFloat());
    EXPECT_EQ(1.75, CA_StrToDouble("1.75"));
    EXPECT_EQ(0.0, CA_StrToDouble(nullptr));
}

}  // namespace
