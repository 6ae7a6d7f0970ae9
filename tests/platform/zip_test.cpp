/*
 * Checks that the ZIP parser lists and extracts good archives and answers null for broken ones.
 * Archives are built with ZipBuilder, in some tests patched byte by byte at fixed record offsets,
 * then wrapped in a reader and handed to CreateZipParser; one test reads package files from the
 * test data folder instead. The parser gets a raw pointer to the reader, so the tests declare the
 * reader first and the parser is destroyed before it. Damage to the directory has to show when the
 * parser is created, damage to one entry only when that entry is opened.
 */
#include <gtest/gtest.h>

#include "TestData.h"

#include <cstring>
#include <memory>
#include <string>

#include "TempDir.h"
#include "ZipBuilder.h"
#include "zrbase/CCA_Zip.h"

namespace {

using zrtest::ZipBuilder;

// A reader over a copy of `bytes` (the reader owns the copy).
std::unique_ptr<ICA_StreamReader> Reader(const std::string& bytes) {
    auto* buf = static_cast<uint8_t*>(CA_AllocMemory(bytes.size()));
    // memcpy must not be given a null pointer even for zero bytes, so an empty input skips the
    // copy.
    if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
    return std::unique_ptr<ICA_StreamReader>(CreateMemoryStreamReader(buf, bytes.size(), true));
}

// Turns a refused entry into the text "<null>", so that a comparison can tell it from an entry
// that opens and is empty, which gives "".
std::string EntryText(ICA_ZipParser* zip, int index, int64_t cap = CA_ZIP_DEFAULT_ENTRY_CAP) {
    std::unique_ptr<ICA_StreamReader> r(zip->OpenEntry(index, cap));
    if (!r) return "<null>";
    return std::string(reinterpret_cast<const char*>(r->GetBuffer()), static_cast<size_t>(r->GetSize()));
}

// Searches from the end, so for a directory signature it finds the last record, not the start of
// the directory. Exactly four bytes are compared; the result is npos when they do not occur.
size_t FindLast(const std::string& s, const char* sig) { return s.rfind(std::string(sig, 4)); }

class ZipMethods : public ::testing::TestWithParam<ZipBuilder::Method> {};

TEST_P(ZipMethods, ListsFindsAndExtractsEntries) {
    std::string big(200000, 'x');
    // One odd byte in a run of equal ones: without it, output with its blocks in the wrong order
    // would still compare equal.
    big[12345] = 'y';
    std::string bytes = ZipBuilder(GetParam())
                            .add("OFD.xml", "<ofd:OFD/>")
                            .add("Doc_0/", "")
                            .add("Doc_0/Document.xml", big)
                            .add("empty.txt", "")
                            .build();
    auto stream = Reader(bytes);
    // A position other than 0 shows that the parser puts the old position back; one that merely
    // rewound the reader would pass with 0.
    ASSERT_TRUE(stream->SetPosition(7));
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(stream->GetPosition(), 7);

    ASSERT_EQ(zip->GetEntryCount(), 4);
    EXPECT_STREQ(zip->GetEntryName(0).c_str(), "OFD.xml");
    EXPECT_STREQ(zip->GetEntryName(1).c_str(), "Doc_0/");
    // Valid indexes are 0 to 3, so 4 is the first one past the end; both sides of the range give
    // an empty name.
    EXPECT_TRUE(zip->GetEntryName(4).IsEmpty());
    EXPECT_TRUE(zip->GetEntryName(-1).IsEmpty());

    EXPECT_EQ(zip->FindEntry("Doc_0/Document.xml"), 2);
    // Names match case by default; the second argument set to true ignores it.
    EXPECT_EQ(zip->FindEntry("ofd.xml"), -1);
    EXPECT_EQ(zip->FindEntry("ofd.xml", true), 0);
    EXPECT_EQ(zip->FindEntry(nullptr), -1);

    // The size is that of the extracted data, so it is 200000 for the deflated archive too.
    EXPECT_EQ(zip->GetEntrySize(2), 200000);
    EXPECT_EQ(zip->GetEntrySize(9), -1);
    EXPECT_EQ(EntryText(zip.get(), 0), "<ofd:OFD/>");
    EXPECT_EQ(EntryText(zip.get(), 2), big);
    EXPECT_EQ(EntryText(zip.get(), 3), "");
    // The cap is one byte below the 200000 of the entry: the entry is refused as a whole, not cut
    // to fit.
    EXPECT_EQ(EntryText(zip.get(), 2, 199999), "<null>");  // above the cap
    EXPECT_EQ(EntryText(zip.get(), 4), "<null>");
    EXPECT_EQ(stream->GetPosition(), 7);
}

// The test body above runs once for each value here, so its expectations hold for both methods.
INSTANTIATE_TEST_SUITE_P(Methods, ZipMethods,
                         ::testing::Values(ZipBuilder::Method::Stored, ZipBuilder::Method::Deflated));

TEST(Zip, ReadsFromAFileStream) {
    zrtest::TempDir dir;
    ASSERT_TRUE(ZipBuilder(ZipBuilder::Method::Deflated).add("a/b.txt", "bee").writeFile(dir.path("t.zip")));
    std::unique_ptr<ICA_StreamReader> f(CreateFileStreamReader(dir.wpath("t.zip").c_str()));
    ASSERT_NE(f, nullptr);
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(f.get()));
    ASSERT_NE(zip, nullptr);
    // The index found goes straight into the extraction, so this one comparison covers both lookup
    // and content.
    EXPECT_EQ(EntryText(zip.get(), zip->FindEntry("a/b.txt")), "bee");
}

// An archive without entries is still an archive and gives a parser, unlike the input of zero
// bytes in the next test, which gives null.
TEST(Zip, EmptyArchiveHasNoEntries) {
    auto stream = Reader(ZipBuilder().build());
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->GetEntryCount(), 0);
}

// Inputs from which no archive can be read: each gives null, none crashes.
TEST(Zip, HostileInputsGiveNull) {
    const std::string good = ZipBuilder().add("OFD.xml", "<a/>").add("Doc_0/Doc.xml", "<b/>").build();
    // With two entries this is the start of the second directory record; the first one lies before
    // it.
    const size_t cd = FindLast(good, "PK\x01\x02");
    const size_t eocd = FindLast(good, "PK\x05\x06");
    ASSERT_NE(cd, std::string::npos);
    ASSERT_NE(eocd, std::string::npos);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badCdOffset = good;
    // The field is four bytes, lowest first, at 16 to 19. Setting the lowest and the highest to
    // 0x7F makes the offset at least 0x7F00007F, over two billion.
    badCdOffset[eocd + 16] = '\x7F';  // central directory offset beyond the end
    badCdOffset[eocd + 19] = '\x7F';
    std::string badCdMagic = good;
    // The first directory record stays intact, so the damage is found only by a parser that checks
    // the records after it as well.
    badCdMagic[FindLast(good, "PK\x01\x02") + 2] = 'X';  // last directory record broken
    std::string hugeCount = good;
    // Both count fields, at 8 and at 10, get the same value, so comparing one with the other does
    // not reveal the damage.
    hugeCount[eocd + 8] = hugeCount[eocd + 10] = '\xFF';  // 65535 entries claimed
    hugeCount[eocd + 9] = hugeCount[eocd + 11] = '\xFF';
    std::string badCdSize = good;
    // The three low bytes of the size become 0xFF, which claims at least 16777215 bytes of
    // directory in an archive far smaller than that.
    badCdSize[eocd + 12] = '\xFF';
    badCdSize[eocd + 13] = '\xFF';
    badCdSize[eocd + 14] = '\xFF';

    // The cut at eocd + 10 keeps the signature and the first 10 of the 22 bytes of the end record.
    // The cut at cd still holds the first directory record but no end record at all.
    const Case cases[] = {
        {"empty", ""},
        {"PK then junk", std::string("PK\x03\x04", 4) + std::string(200, '\xA5')},
        {"truncated at half", good.substr(0, good.size() / 2)},
        {"truncated before end record", good.substr(0, eocd + 10)},
        {"only local headers", good.substr(0, cd)},
        {"bogus directory offset", badCdOffset},
        {"bogus directory record", badCdMagic},
        {"bogus entry count", hugeCount},
        {"bogus directory size", badCdSize},
        {"plain text", std::string(5000, 'a')},
    };
    for (const Case& c : cases) {
        auto stream = Reader(c.bytes);
        ASSERT_NE(stream, nullptr) << c.what;
        std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
        EXPECT_EQ(zip, nullptr) << c.what;
        // A refused input must leave the reader where it was as well, here at the start.
        EXPECT_EQ(stream->GetPosition(), 0) << c.what;
    }
    EXPECT_EQ(CCA_ZipFactory::CreateZipParser(nullptr), nullptr);
}

TEST(Zip, DamagedEntryDataIsRefusedAtExtraction) {
    const std::string content(1000, 'c');
    std::string bytes = ZipBuilder().add("OFD.xml", content).add("b.txt", "bee").build();
    // Damage the stored data of the first entry: the directory still reads, the
    // checksum does not match.
    std::string crcBroken = bytes;
    // The local header takes 30 bytes and the name "OFD.xml" 7, so this is byte 500 of the
    // content, at offset 537. A 'c' becomes 'X' and the sizes still agree, which leaves the
    // checksum to notice.
    crcBroken[30 + 7 + 500] = 'X';
    // Point the first entry's local header offset past the end.
    std::string offBroken = bytes;
    // find, not FindLast: the first directory record is the one that belongs to "OFD.xml".
    const size_t cd = offBroken.find(std::string("PK\x01\x02", 4));
    // The local header offset is four bytes at 42, lowest first. Setting the highest to 0x70 turns
    // offset 0 into 0x70000000.
    offBroken[cd + 42 + 3] = '\x70';

    for (const std::string& b : {crcBroken, offBroken}) {
        auto stream = Reader(b);
        std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
        // The parser still opens, since entry data and local headers are looked at only in
        // OpenEntry. Damage to entry 0 must not spoil entry 1.
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zip->FindEntry("OFD.xml"), 0);
        EXPECT_EQ(EntryText(zip.get(), 0), "<null>");
        EXPECT_EQ(EntryText(zip.get(), 1), "bee");
    }
}

// Copies of the end record after the archive: a few still open, more are refused
// before the reader checks the whole directory for each of them.
TEST(Zip, RefusesManyEndRecords) {
    std::string good = ZipBuilder().add("OFD.xml", "<a/>").add("Doc_0/Doc.xml", "<b/>").build();
    const size_t eocd = FindLast(good, "PK\x05\x06");
    // The end record carries no comment and is exactly the last 22 bytes, so the copies appended
    // below are whole records.
    ASSERT_EQ(eocd + 22, good.size());
    const std::string end = good.substr(eocd);
    // The numbers include the original record. The limit itself must open and one more must not;
    // 3000 appends 2999 * 22 = 65978 bytes, more than an end record with the longest comment can
    // take (65557).
    for (int copies : {1, 2, CA_ZIP_MAX_END_RECORDS, CA_ZIP_MAX_END_RECORDS + 1, 3000}) {
        std::string bytes = good;
        // Starts at 1 because the archive already has its own record; copies == 1 appends nothing.
        for (int i = 1; i < copies; ++i) bytes += end;
        // Both kinds of reader must give the same answer.
        for (bool file : {false, true}) {
            SCOPED_TRACE(std::to_string(copies) + (file ? " copies, file" : " copies, memory"));
            zrtest::TempDir dir;
            std::unique_ptr<ICA_StreamReader> stream;
            if (file) {
                dir.write("z.zip", bytes);
                stream.reset(CreateFileStreamReader(dir.wpath("z.zip").c_str()));
            } else {
                stream = Reader(bytes);
            }
            ASSERT_NE(stream, nullptr);
            std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
            if (copies <= CA_ZIP_MAX_END_RECORDS) {
                ASSERT_NE(zip, nullptr);
                EXPECT_EQ(zip->FindEntry("OFD.xml"), 0);
            } else {
                EXPECT_EQ(zip, nullptr);
            }
            EXPECT_EQ(stream->GetPosition(), 0);
        }
    }
}

// Zip files stored in an archive bring their own end records into its tail; only
// records that can end the archive itself count against the limit.
TEST(Zip, OpensArchivesThatHoldStoredZipFiles) {
    const std::string inner = ZipBuilder().add("word/document.xml", "<w/>").add("[Content_Types].xml", "<t/>").build();
    // Three times the limit puts more end signatures into the file than would be allowed if each
    // one counted.
    for (int attachments : {1, CA_ZIP_MAX_END_RECORDS, 3 * CA_ZIP_MAX_END_RECORDS}) {
        SCOPED_TRACE(attachments);
        ZipBuilder outer;
        outer.add("OFD.xml", "<ofd:OFD/>");
        for (int i = 0; i < attachments; ++i) outer.add("Attachs/a" + std::to_string(i) + ".docx", inner);
        auto stream = Reader(outer.build());
        std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
        ASSERT_NE(zip, nullptr);
        // One more than the attachments, for "OFD.xml". With one attachment this is 2, the same as
        // in the inner archive, so only the lookup by name below proves that the outer directory
        // was read.
        EXPECT_EQ(zip->GetEntryCount(), attachments + 1);
        EXPECT_EQ(EntryText(zip.get(), zip->FindEntry("Attachs/a0.docx")), inner);
    }
}

TEST(Zip, RefusesOverlongNames) {
    // One byte over the limit; the name built on the next line has exactly the permitted length.
    const std::string longName(CA_ZIP_MAX_NAME_LENGTH + 1, 'n');
    auto ok = Reader(ZipBuilder().add(std::string(CA_ZIP_MAX_NAME_LENGTH, 'n'), "x").build());
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(ok.get()));
    EXPECT_NE(zip, nullptr);
    auto bad = Reader(ZipBuilder().add(longName, "x").build());
    // The temporary owner frees the parser should one be returned, so a failing test does not leak
    // it.
    EXPECT_EQ(std::unique_ptr<ICA_ZipParser>(CCA_ZipFactory::CreateZipParser(bad.get())), nullptr);
}

}  // namespace

namespace {

// Real OFD packages written by another library: every entry lists and extracts.
TEST(Zip, ReadsEveryEntryOfRealPackages) {
    ZR_REQUIRE_TESTDATA();
    const char* files[] = {"helloworld.ofd", "chineseDir.ofd", "Page5.ofd", "AddAttachment.ofd",
                           "SESV4SignDoc.ofd"};
    for (const char* name : files) {
        std::string path = std::string(ZR_TESTDATA_DIR) + "/ofd/" + name;
        std::unique_ptr<ICA_StreamReader> f(
            CreateFileStreamReader(CCA_StringConverter::utf8_to_unicode(path.c_str()).c_str()));
        ASSERT_NE(f, nullptr) << path;
        std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(f.get()));
        ASSERT_NE(zip, nullptr) << name;
        EXPECT_GE(zip->FindEntry("OFD.xml"), 0) << name;
        for (int i = 0; i < zip->GetEntryCount(); ++i) {
            EXPECT_FALSE(CCA_StringConverter::utf8_to_unicode(zip->GetEntryName(i).c_str()).IsEmpty())
                << name << " " << i;
            // Opened with the default cap, so no entry in these packages may exceed it.
            std::unique_ptr<ICA_StreamReader> e(zip->OpenEntry(i));
            ASSERT_NE(e, nullptr) << name << " " << zip->GetEntryName(i).c_str();
            EXPECT_EQ(e->GetSize(), zip->GetEntrySize(i));
        }
    }
}

}  // namespace

namespace {

// Random damage to a small archive: the parser either refuses it or serves it,
// and never reads outside its input (the sanitizers watch).
TEST(Zip, RandomDamageIsHandled) {
    const std::string good = ZipBuilder(ZipBuilder::Method::Deflated)
                                 .add("OFD.xml", std::string(300, 'o'))
                                 .add("Doc_0/Document.xml", "<Document/>")
                                 .add("Doc_0/Pages/Page_0/Content.xml", std::string(2000, 'p'))
                                 .build();
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    // The comma steps the seed first, then answers it without its low 8 bits, which repeat after
    // short periods in this kind of generator. Unsigned overflow wraps and is intended.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int round = 0; round < 1500; ++round) {
        std::string bytes = good;
        const int hits = 1 + static_cast<int>(next() % 6);
        // One to six bytes are overwritten; two hits may fall on the same byte.
        for (int h = 0; h < hits; ++h) bytes[next() % bytes.size()] = static_cast<char>(next());
        // Every tenth round also cuts the archive, possibly to nothing. This comes after the hits,
        // as an empty string would make their modulus zero.
        if (round % 10 == 0) bytes.resize(next() % bytes.size());
        auto stream = Reader(bytes);
        std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
        if (!zip) continue;
        ASSERT_LE(zip->GetEntryCount(), CA_ZIP_MAX_ENTRIES);
        for (int i = 0; i < zip->GetEntryCount(); ++i) {
            // Caps an entry at 1048576 bytes, so that a damaged size field cannot ask for a huge
            // buffer.
            std::unique_ptr<ICA_StreamReader> e(zip->OpenEntry(i, 1 << 20));
            if (e) {
                // Refusing an entry is fine; an entry that opens must have the size the directory
                // gives.
                EXPECT_EQ(e->GetSize(), zip->GetEntrySize(i));
            }
        }
    }
}

}  // namespace
