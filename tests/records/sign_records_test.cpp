// Value semantics of the signature records and the arrays of them.
#include <string>

#include <gtest/gtest.h>

#include "zrofdapi/ZRSignRecords.h"

namespace {

StampAnnot Stamp(float x, float y, int w, int h) {
    StampAnnot s;
    s.value1 = 7;
    s.X = x;
    s.Y = y;
    s.Width = w;
    s.Height = h;
    return s;
}

// Two stamps, three parameters, two chain certificates, two map entries.
SignInfo Full() {
    SignInfo info;
    info.text1 = "id-1";
    info.number2 = 5;
    info.flag3 = true;
    info.stamps.Add(Stamp(1, 2, 3, 4));
    info.stamps.Add(Stamp(10, 20, 30, 40));
    for (const char* n : {"a", "b", "c"}) info.parameters.Add(SignatrueParameter{n, std::string(n) + "-value"});
    CertInfo cert;
    cert.subject = "CN=one";
    info.certChain.Add(cert);
    cert.subject = "CN=two";
    info.certChain.Add(cert);
    info.cert1.subject = "CN=signer";
    info.group.text2 = "group";
    info.group.number1 = 9;
    info.properties.SetAt("k1", "v1");
    info.properties.SetAt("k2", "v2");
    info.flag4 = true;
    info.texts.text6 = "last";
    return info;
}

void ExpectSame(const SignInfo& a, const SignInfo& b) {
    EXPECT_EQ(a.text1, b.text1);
    EXPECT_EQ(a.number2, b.number2);
    EXPECT_EQ(a.flag3, b.flag3);
    ASSERT_EQ(a.stamps.GetSize(), b.stamps.GetSize());
    for (int i = 0; i < a.stamps.GetSize(); ++i) {
        EXPECT_EQ(a.stamps[i].X, b.stamps[i].X);
        EXPECT_EQ(a.stamps[i].Height, b.stamps[i].Height);
        EXPECT_EQ(a.stamps[i].value1, b.stamps[i].value1);
    }
    ASSERT_EQ(a.parameters.GetSize(), b.parameters.GetSize());
    for (int i = 0; i < a.parameters.GetSize(); ++i) {
        EXPECT_EQ(a.parameters[i].name, b.parameters[i].name);
        EXPECT_EQ(a.parameters[i].value, b.parameters[i].value);
    }
    ASSERT_EQ(a.certChain.GetSize(), b.certChain.GetSize());
    for (int i = 0; i < a.certChain.GetSize(); ++i) EXPECT_EQ(a.certChain[i].subject, b.certChain[i].subject);
    EXPECT_EQ(a.cert1.subject, b.cert1.subject);
    EXPECT_EQ(a.group.text2, b.group.text2);
    EXPECT_EQ(a.group.number1, b.group.number1);
    ASSERT_EQ(a.properties.GetCount(), b.properties.GetCount());
    CCA_String v;
    ASSERT_TRUE(b.properties.Lookup("k2", v));
    EXPECT_EQ(v, "v2");
    EXPECT_EQ(a.flag4, b.flag4);
    EXPECT_EQ(a.texts.text6, b.texts.text6);
}

void ExpectNew(const SignInfo& s) {
    for (const CCA_String* t : {&s.text1, &s.text2, &s.text3, &s.text11, &s.text17, &s.text24, &s.group.text1,
                                &s.texts.text1, &s.texts.text6, &s.cert1.subject, &s.cert2.certificate})
        EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(s.number1 | s.number2 | s.number3 | s.group.number1 | s.group.number2 | s.cert1.version, 0);
    EXPECT_FALSE(s.flag1 || s.flag2 || s.flag3 || s.flag4);
    EXPECT_EQ(s.stamps.GetSize() + s.parameters.GetSize() + s.certChain.GetSize() + s.properties.GetCount(), 0);
}

TEST(SignRecords, StampIsTwentyFourPlainBytes) {
    EXPECT_EQ(sizeof(StampAnnot), 24u);
    const StampAnnot s;
    EXPECT_EQ(s.value1 | s.value2 | s.Width | s.Height, 0);
    EXPECT_EQ(s.X, 0.0f);
    EXPECT_EQ(s.Y, 0.0f);
}

TEST(SignRecords, CopySharesNothingWithItsSource) {
    const SignInfo source = Full();
    SignInfo copy(source);
    ExpectSame(copy, source);
    copy.stamps[0].X = 99;
    copy.stamps.Add(Stamp(0, 0, 1, 1));
    copy.parameters[1].value = "changed";
    copy.certChain[0].subject = "changed";
    copy.properties.SetAt("k1", "changed");
    EXPECT_EQ(source.stamps.GetSize(), 2);
    EXPECT_EQ(source.stamps[0].X, 1.0f);
    EXPECT_EQ(source.parameters[1].value, "b-value");
    EXPECT_EQ(source.certChain[0].subject, "CN=one");
    CCA_String v;
    ASSERT_TRUE(source.properties.Lookup("k1", v));
    EXPECT_EQ(v, "v1");
}

TEST(SignRecords, AssignmentTakesTheSourceCounts) {
    SignInfo target = Full();
    for (int i = 0; i < 3; ++i) target.stamps.Add(Stamp(0, 0, 1, 1));
    ASSERT_EQ(target.stamps.GetSize(), 5);
    const SignInfo empty;
    target = empty;
    ExpectNew(target);

    SignInfo filled;
    filled = Full();
    ExpectSame(filled, Full());
    filled = filled;
    ExpectSame(filled, Full());
}

TEST(SignRecords, ResizeMakesNewElements) {
    CCA_ObjArrayTemplate<StampAnnot> stamps;
    ASSERT_TRUE(stamps.SetSize(3));
    for (const StampAnnot& s : stamps) {
        EXPECT_EQ(s.value1 | s.value2 | s.Width | s.Height, 0);
        EXPECT_EQ(s.X + s.Y, 0.0f);
    }
    CCA_ObjArrayTemplate<SignInfo> infos;
    ASSERT_TRUE(infos.SetSize(1));
    ExpectNew(infos[0]);
    CCA_ObjArrayTemplate<CertInfo> certs;
    ASSERT_TRUE(certs.SetSize(2));
    EXPECT_TRUE(certs[1].subject.IsEmpty());
    EXPECT_EQ(certs[1].version, 0);
}

TEST(SignRecords, ArraysOfSignaturesGrowAndCopyDeep) {
    CCA_ObjArrayTemplate<SignInfo> infos;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(infos.Add(Full()), i);
    infos[3].stamps[1].Width = 1234;
    CCA_ObjArrayTemplate<SignInfo> copy(infos);
    ASSERT_EQ(copy.GetSize(), 40);
    EXPECT_EQ(copy[3].stamps[1].Width, 1234);
    ExpectSame(copy[39], Full());
    copy[3].stamps.RemoveAll();
    EXPECT_EQ(infos[3].stamps.GetSize(), 2);
    infos.SetSize(2);
    EXPECT_EQ(infos.GetSize(), 2);
}

TEST(SignRecords, StampHoldsAPointStrictlyInside) {
    const StampAnnot s = Stamp(10, 20, 30, 40);
    struct Row {
        float x, y;
        bool inside;
    };
    const Row rows[] = {{11, 21, true},  {39.9f, 59.9f, true}, {10, 30, false}, {40, 30, false},
                        {20, 20, false}, {20, 60, false},      {5, 30, false},  {20, 70, false}};
    for (const Row& r : rows) EXPECT_EQ(s.Contains(r.x, r.y), r.inside) << r.x << "," << r.y;
}

}  // namespace
