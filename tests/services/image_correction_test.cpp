// Image correction through the real root object and the test engine: the format
// tables, the engine's start, checks of what it answers, decoding and saving. The
// engine's state is process-wide: each test runs in a process of its own (ctest).
#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "services/ImageCorrection.h"
#include "tests/plugins/zrsdc/ZrsdcControl.h"
#include "zrbase/CA_Image.h"
#include "zrofdapi/ZRImageCorrection.h"

using namespace zrtest;

namespace {

std::unique_ptr<CCA_Dib> MakeDib(int width, int height, CA_DibFormat format, uint8_t fill = 0x40) {
    std::unique_ptr<CCA_Dib> dib(new CCA_Dib());
    EXPECT_TRUE(dib->Create(width, height, format));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < dib->GetPitch(); ++x) dib->GetScanline(y)[x] = static_cast<uint8_t>(fill + x + y);
    return dib;
}

class ImageCorrectionTest : public ApiTest {
protected:
    // The engine `variant` ("full", "noclear" or "" for none) in the API folder, then Init.
    void Start(const std::string& variant = "full") {
        m_folder.AddCores();
        if (!variant.empty()) {
            const std::string lib = m_folder.path("zrsdc.so");
            ASSERT_EQ(symlink((PluginBuildDir() + "/zrsdc-" + variant + "/zrsdc.so").c_str(), lib.c_str()), 0);
            m_held = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(m_held, nullptr);
            control = reinterpret_cast<ZrsdcControlFn>(dlsym(m_held, ZRSDC_CONTROL_ENTRY))();
            control->Reset();
        }
        InitIn(m_folder.path());
        m_log.Clear();
    }
    void TearDown() override { ApiTest::TearDown(); }
    std::string File(const std::string& name) const { return m_folder.path(name); }

    ApiFolder m_folder;
    void* m_held = nullptr;
    ZrsdcControl* control = nullptr;
};

// ---- the format tables

struct SentCase {
    CA_DibFormat format;
    int code;
    int paletteCount;
};

void PrintTo(const SentCase& c, std::ostream* os) { *os << "format" << c.format; }

class FormatSentTest : public ImageCorrectionTest, public ::testing::WithParamInterface<SentCase> {};

TEST_P(FormatSentTest, CodePaletteAndSize) {
    Start();
    const SentCase& c = GetParam();
    std::unique_ptr<CCA_Dib> dib = MakeDib(7, 5, c.format);
    std::unique_ptr<CCA_Dib> out(CorrectImageWithDib(m_api, dib.get()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(control->received.format, c.code);
    EXPECT_EQ(control->received.paletteCount, c.paletteCount);
    EXPECT_EQ(control->received.dataSize, dib->GetHeight() * dib->GetPitch());
    EXPECT_EQ(control->received.width, 7);
    EXPECT_EQ(control->received.height, 5);
    EXPECT_EQ(out->GetFormat(), c.format) << "a pass-through engine gives the same format back";
    const size_t rowBytes = (7u * static_cast<size_t>(dib->GetBPP()) + 7) / 8;
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->GetScanline(y)), rowBytes),
                  std::string(reinterpret_cast<const char*>(dib->GetScanline(y)), rowBytes))
            << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatSentTest,
                         ::testing::Values(SentCase{CA_DibFormat_1bppRgb, 6, 2}, SentCase{CA_DibFormat_8bppRgb, 7, 256},
                                           SentCase{CA_DibFormat_Rgb, 4, 0}, SentCase{CA_DibFormat_Rgb32, 4, 0},
                                           SentCase{CA_DibFormat_Argb, 5, 0}));

struct ReceivedCase {
    int code;
    int bpp;
    CA_DibFormat made;
};

void PrintTo(const ReceivedCase& c, std::ostream* os) { *os << "code" << c.code << "/" << c.bpp; }

class FormatReceivedTest : public ImageCorrectionTest, public ::testing::WithParamInterface<ReceivedCase> {};

TEST_P(FormatReceivedTest, MadeFormat) {
    Start();
    const ReceivedCase& c = GetParam();
    control->answerCode = c.code;
    control->answerBpp = c.bpp;
    std::unique_ptr<CCA_Dib> dib = MakeDib(9, 4, CA_DibFormat_Rgb);
    std::unique_ptr<CCA_Dib> out(CorrectImageWithDib(m_api, dib.get()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetFormat(), c.made);
    EXPECT_EQ(out->GetScanline(3)[0], 0x5A);
    if (out->GetPaletteSize() > 0) {
        EXPECT_EQ(out->GetPaletteEntry(0), 0xFF112233u);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, FormatReceivedTest,
                         ::testing::Values(ReceivedCase{1, 8, CA_DibFormat_8bppRgb}, ReceivedCase{2, 32, CA_DibFormat_Argb},
                                           ReceivedCase{3, 8, CA_DibFormat_8bppRgb}, ReceivedCase{4, 24, CA_DibFormat_Rgb},
                                           ReceivedCase{4, 32, CA_DibFormat_Rgb32}, ReceivedCase{5, 32, CA_DibFormat_Argb},
                                           ReceivedCase{6, 1, CA_DibFormat_1bppRgb},
                                           ReceivedCase{7, 8, CA_DibFormat_8bppRgb}));

TEST_F(ImageCorrectionTest, FormatsWithoutACodeAndEmptyPalettesGiveNull) {
    Start();
    std::unique_ptr<CCA_Dib> mask = MakeDib(4, 4, CA_DibFormat_8bppMask);
    EXPECT_EQ(CorrectImageWithDib(m_api, mask.get()), nullptr);
    EXPECT_EQ(control->augments, 0) << "the engine is not called";
    EXPECT_EQ(CorrectImageWithDib(m_api, nullptr), nullptr);
    EXPECT_EQ(CorrectImageWithDib(nullptr, mask.get()), nullptr);
    control->answerCode = 9;
    control->answerBpp = 24;
    std::unique_ptr<CCA_Dib> rgb = MakeDib(4, 4, CA_DibFormat_Rgb);
    EXPECT_EQ(CorrectImageWithDib(m_api, rgb.get()), nullptr) << "an unknown code received";
}

TEST_F(ImageCorrectionTest, AFailingAugmentGivesNullAndLogsItsResult) {
    Start();
    control->augmentResult = -1;
    std::unique_ptr<CCA_Dib> dib = MakeDib(4, 4, CA_DibFormat_Rgb);
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Trace, "CorrectImageWithDib.ZRSDC_Augment.retval=-1"));
    EXPECT_TRUE(m_log.Has(Level::Trace, "CorrectImageWithDib.ccadib_to_dib.retval=0"));
}

// ---- what the engine answers is checked

struct BadRecord {
    const char* label;
    void (*spoil)(ZrsdcControl&);
};

void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.label; }

class BadRecordTest : public ImageCorrectionTest, public ::testing::WithParamInterface<BadRecord> {};

// The engine ran and answered success; the record it gave is what is refused.
TEST_P(BadRecordTest, GivesNull) {
    Start();
    control->answerCode = 7;
    control->answerBpp = 8;
    GetParam().spoil(*control);
    std::unique_ptr<CCA_Dib> dib = MakeDib(6, 6, CA_DibFormat_Rgb);
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    EXPECT_EQ(control->augments, 1);
    EXPECT_TRUE(m_log.Has(Level::Trace, "CorrectImageWithDib.ZRSDC_Augment.retval=0"));
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadRecordTest,
    ::testing::Values(BadRecord{"ZeroWidth", [](ZrsdcControl& c) { c.setWidth = 0; }},
                      BadRecord{"NegativeHeight", [](ZrsdcControl& c) { c.setHeight = -3; }},
                      BadRecord{"DepthOfAnotherFormat", [](ZrsdcControl& c) { c.setBpp = 24; }},
                      BadRecord{"PitchBelowTheRow", [](ZrsdcControl& c) { c.setPitch = 5; }},
                      BadRecord{"DataShorterThanTheRows", [](ZrsdcControl& c) { c.setSize = 10; }},
                      BadRecord{"NoData", [](ZrsdcControl& c) { c.dropData = true; }},
                      BadRecord{"CountWithoutPalette", [](ZrsdcControl& c) { c.dropPalette = true; }},
                      BadRecord{"HugeHeight",
                                [](ZrsdcControl& c) {
                                    c.setHeight = 0x7FFFFFF0;
                                    c.setSize = 0x7FFFFFFF;
                                }}),
    [](const ::testing::TestParamInfo<BadRecord>& info) { return std::string(info.param.label); });

TEST_F(ImageCorrectionTest, APaletteLongerThanTheBitmapsIsCutAndTheInputStaysAsItWas) {
    Start();
    control->invert = true;  // in place, on the library's copy
    std::unique_ptr<CCA_Dib> dib = MakeDib(5, 3, CA_DibFormat_8bppRgb);
    const std::string before(reinterpret_cast<const char*>(dib->GetBuffer()), 3 * dib->GetPitch());
    std::unique_ptr<CCA_Dib> out(CorrectImageWithDib(m_api, dib.get()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dib->GetBuffer()), 3 * dib->GetPitch()), before);
    EXPECT_EQ(out->GetScanline(0)[0], static_cast<uint8_t>(~dib->GetScanline(0)[0]));
}

// ---- the engine's start

TEST_F(ImageCorrectionTest, NoEngineGivesNullAndIsTriedAgain) {
    Start("");
    std::unique_ptr<CCA_Dib> dib = MakeDib(4, 4, CA_DibFormat_Rgb);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("error at load " + m_folder.path() + "/zrsdc.so"), std::string::npos) << out;
    EXPECT_NE(out.find("error at load " + m_folder.path() + "/plugins/zrsdc.so"), std::string::npos) << out;
    EXPECT_EQ(m_log.Count(Level::Error, "zrsdc init fail"), 2) << "tried again on the next call";
}

TEST_F(ImageCorrectionTest, AMissingEntryPointIsNamed) {
    Start("noclear");
    std::unique_ptr<CCA_Dib> dib = MakeDib(4, 4, CA_DibFormat_Rgb);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("error at query ZRSDC_Clear"), std::string::npos) << out;
    EXPECT_EQ(control->inits, 0);
}

TEST_F(ImageCorrectionTest, InitAndOpenFailuresAreUndoneAndTriedAgain) {
    Start();
    std::unique_ptr<CCA_Dib> dib = MakeDib(4, 4, CA_DibFormat_Rgb);
    control->initResult = 3;
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    EXPECT_EQ(control->inits, 1);
    EXPECT_EQ(control->opens, 0);
    EXPECT_TRUE(m_log.Has(Level::Error, "zrsdc init fail"));
    control->initResult = 0;
    control->openResult = 4;
    EXPECT_EQ(CorrectImageWithDib(m_api, dib.get()), nullptr);
    EXPECT_EQ(control->inits, 2);
    EXPECT_EQ(control->closes, 1) << "the handle the failed open filled";
    EXPECT_EQ(control->uninits, 1);
    EXPECT_TRUE(m_log.Has(Level::Error, "zrsdc open fail"));
    control->openResult = 0;
    std::unique_ptr<CCA_Dib> out(CorrectImageWithDib(m_api, dib.get()));
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(control->inits, 3);
}

TEST_F(ImageCorrectionTest, OneStartAcrossManyCalls) {
    Start();
    std::unique_ptr<CCA_Dib> dib = MakeDib(4, 4, CA_DibFormat_Rgb);
    for (int i = 0; i < 5; ++i) std::unique_ptr<CCA_Dib>(CorrectImageWithDib(m_api, dib.get()));
    EXPECT_EQ(control->inits, 1);
    EXPECT_EQ(control->opens, 1);
    EXPECT_EQ(control->augments, 5);
    EXPECT_EQ(control->initValue, 8192);
    EXPECT_EQ(control->scene, "scene_sdc");
    EXPECT_EQ(control->modelPath, std::string(static_cast<IZRApi_Dev*>(m_api)->GetPluginDir()) + "/models/ssc.yml");
}

TEST_F(ImageCorrectionTest, NoSearchPathIsUsed) {
    EXPECT_EQ(LoadImageCorrectionLibrary(nullptr), -2);
    EXPECT_EQ(LoadImageCorrectionLibrary("zrsdc.so"), -2);
    EXPECT_EQ(LoadImageCorrectionLibrary("relative/"), -2);
    EXPECT_EQ(LoadImageCorrectionLibrary((PluginBuildDir() + "/zrsdc-full/").c_str()), 0);
    EXPECT_EQ(LoadImageCorrectionLibrary((PluginBuildDir() + "/zrsdc-full/zrsdc.so").c_str()), 0);
}

// ---- image files

struct FileCase {
    const char* label;
    CA_DibFormat format;
    int save;  // 0 BMP, else the CA_SaveImage format
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.label; }

class ImageFileTest : public ImageCorrectionTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ImageFileTest, DecodedAndCorrected) {
    Start();
    const FileCase& c = GetParam();
    std::unique_ptr<CCA_Dib> dib = MakeDib(11, 7, c.format);
    if (dib->GetPaletteSize() > 1) dib->SetPaletteEntry(1, 0xFF0000FFu);
    const std::string path = File(std::string("in.") + c.label);
    ASSERT_NE(c.save ? CA_SaveImage(dib.get(), path.c_str(), c.save) : CA_SaveBmp(dib.get(), path.c_str()), 0);
    std::unique_ptr<CCA_Dib> out(CorrectImage(m_api, path.c_str()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetWidth(), 11);
    EXPECT_EQ(out->GetHeight(), 7);
    // Paletted and grey images reach the engine as 24-bit colour.
    EXPECT_EQ(control->received.format, c.format == CA_DibFormat_Argb && c.save == CA_ImageFormat_PNG ? 5 : 4);
    if (c.save == 0 && c.format != CA_DibFormat_Rgb) {
        EXPECT_EQ(out->GetPixel(0, 0) & 0xFFFFFFu, dib->GetPaletteEntry(static_cast<int>(dib->GetPixel(0, 0))) & 0xFFFFFFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ImageFileTest,
                         ::testing::Values(FileCase{"bmp1", CA_DibFormat_1bppRgb, 0},
                                           FileCase{"bmp8", CA_DibFormat_8bppRgb, 0},
                                           FileCase{"bmp24", CA_DibFormat_Rgb, 0},
                                           FileCase{"jpg", CA_DibFormat_Rgb, CA_ImageFormat_JPEG},
                                           FileCase{"png", CA_DibFormat_Rgb, CA_ImageFormat_PNG},
                                           FileCase{"pnga", CA_DibFormat_Argb, CA_ImageFormat_PNG}),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.label); });

TEST_F(ImageCorrectionTest, UndecodableAndMissingFilesGiveNull) {
    Start();
    m_folder.dir().write("bad.bmp", "BM this is no bitmap");
    EXPECT_EQ(CorrectImage(m_api, File("bad.bmp").c_str()), nullptr);
    EXPECT_EQ(CorrectImage(m_api, File("missing.png").c_str()), nullptr);
    EXPECT_EQ(CorrectImage(m_api, nullptr), nullptr);
    EXPECT_EQ(control->augments, 0);
}

TEST_F(ImageCorrectionTest, CorrectedFilesAreJpegElseBmp) {
    Start();
    std::unique_ptr<CCA_Dib> dib = MakeDib(8, 8, CA_DibFormat_Rgb);
    ASSERT_NE(CA_SaveBmp(dib.get(), File("in.bmp").c_str()), 0);
    EXPECT_TRUE(CorrectImageWithFile(m_api, File("in.bmp").c_str(), File("out.jpg").c_str()));
    EXPECT_EQ(m_folder.dir().read("out.jpg").substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(m_log.Has(Level::Trace, "CorrectImageWithFile.CA_SaveImageJPG.end,ret==1"));

    // Too wide for JPEG: written as BMP.
    std::unique_ptr<CCA_Dib> wide = MakeDib(65501, 1, CA_DibFormat_Rgb);
    ASSERT_NE(CA_SaveBmp(wide.get(), File("wide.bmp").c_str()), 0);
    m_log.Clear();
    EXPECT_TRUE(CorrectImageWithFile(m_api, File("wide.bmp").c_str(), File("wide.out").c_str()));
    EXPECT_EQ(m_folder.dir().read("wide.out").substr(0, 2), "BM");
    EXPECT_TRUE(m_log.Has(Level::Trace, "again___- CorrectImageWithFile.CA_SaveBmp.end,ret==1"));

    // Neither can be written: false, and no file.
    EXPECT_FALSE(CorrectImageWithFile(m_api, File("in.bmp").c_str(), File("no/such/folder/out.jpg").c_str()));
    EXPECT_FALSE(m_folder.dir().exists("no/such/folder/out.jpg"));
    EXPECT_FALSE(CorrectImageWithFile(m_api, File("missing.bmp").c_str(), File("x.jpg").c_str()));
    EXPECT_FALSE(m_folder.dir().exists("x.jpg"));
}

}  // namespace
