// Document-type detection: every public entry of the root object, on a buffer, a
// memory stream (from a position inside it) and a file, and the input as a file name.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "FuzzTarget.h"
#include "NullLogger.h"
#include "OfdWriter.h"
#include "TempDir.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi.h"

namespace {

// A root object with its type tables (Init without components builds them), and a
// file in memory that holds the current input (a file on disk costs more than the rest).
struct Detector {
    zrtest::NullLogger log;
    zrtest::TempDir dir;
    IZRApi* api = nullptr;
    int fd = -1;
    CCA_WString file;

    Detector() {
        api = ZRApi_Create(&log);
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", dir.path().c_str());
        if (!api || !api->Init(param)) zrfuzz::Fail("start", __FILE__, __LINE__);
        fd = memfd_create("doctype-input", 0);
        if (fd < 0) zrfuzz::Fail("memfd_create", __FILE__, __LINE__);
        file = CCA_StringConverter::utf8_to_unicode(("/proc/self/fd/" + std::to_string(fd)).c_str());
    }
    static Detector& Get() {
        static Detector* d = new Detector;
        return *d;
    }
    bool Write(const uint8_t* data, size_t size) const {
        return ::ftruncate(fd, 0) == 0 && (size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    }
};

int Run(const uint8_t* data, size_t size) {
    if (size > INT_MAX) return 0;
    Detector& d = Detector::Get();
    IZRApi_Dev* api = static_cast<IZRApi_Dev*>(d.api);
    const int n = static_cast<int>(size);

    const ZRDocType fromBuffer = api->GetDocTypeFromBuffer(data, n);
    std::unique_ptr<ICA_StreamReader> stream = zrfuzz::MemoryReader(data, size);
    const ZRDocType fromStream = api->GetDocTypeFromStream(stream.get());
    ZR_FUZZ_CHECK(fromStream == fromBuffer);
    ZR_FUZZ_CHECK(stream->GetPosition() == 0);

    // From a position inside the stream: the position stays.
    const int64_t pos = size ? data[0] % (size + 1) : 0;
    ZR_FUZZ_CHECK(stream->SetPosition(pos));
    (void)api->GetDocTypeFromStream(stream.get());
    ZR_FUZZ_CHECK(stream->GetPosition() == pos);
    stream->SetPosition(0);

    for (int t = ZRDocType_Unknown; t <= ZRDocType_JSON + 1; ++t) {
        const ZRDocType type = static_cast<ZRDocType>(t);
        const bool inBuffer = api->IsDocTypeBuffer(data, n, type);
        ZR_FUZZ_CHECK(api->IsDocTypeStream(stream.get(), type) == inBuffer);
        ZR_FUZZ_CHECK(stream->GetPosition() == 0);
    }
    if (d.Write(data, size)) (void)api->IsDocTypeFile(d.file.c_str(), static_cast<ZRDocType>(fromBuffer));

    // The bytes as a name.
    const std::string name(reinterpret_cast<const char*>(data), size);
    (void)api->GetDocTypeFromFileName(name.c_str());
    (void)api->GetDocTypeByName(name.c_str());
    (void)api->GetDocTypeByExt(name.c_str());
    return 0;
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds = zrfuzz::OfdSeeds();
    seeds.push_back(zrtest::ZipBuilder().add("word/document.xml", "<w/>").build());
    seeds.push_back(zrtest::ZipBuilder().add("OPG.xml", "<o/>").build());
    seeds.push_back(zrtest::ZipBuilder().add("EncryptList.xml", "<e/>").build());
    seeds.push_back("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
    seeds.push_back("%!PS-Adobe-3.0\n");
    seeds.push_back("<FileHeader DocType = \"SEP2__SUREXML\" Version=\"1\">");
    seeds.push_back(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, '\0'));
    seeds.push_back("\xFF\xD8\xFF\xE0");
    seeds.push_back("Founder CEB");
    seeds.push_back("doc.OFD");
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(doctype, Run, Seeds);
