#include "TestDomInterface.h"

#include "zrbase/CCA_Stream.h"

namespace zrtest {

// ---- TestDomPackage

TestDomPackage::TestDomPackage(TestDomInterface& owner, const std::wstring& filePath, int documentCount)
    : FakePackage(documentCount, &owner.journal), path(filePath), m_owner(owner) {
    versionCounts = owner.versionCounts;
    failLoad = owner.failLoad;
    failAdd = owner.failAdd;
    ++m_owner.livePackages;
    m_owner.lastPackage = this;
}

TestDomPackage::~TestDomPackage() {
    // The documents go first, while the package is still whole.
    CloseAllDocument();
    --m_owner.livePackages;
    if (m_owner.lastPackage == this) m_owner.lastPackage = nullptr;
    m_owner.journal.Add("~TestDomPackage");
}

IG_Document* TestDomPackage::Adopt(IG_Document* document) {
    if (FakeDocument* fake = static_cast<FakeDocument*>(document)) {
        fake->docType = m_owner.DocType();
        fake->filePath = CCA_StringConverter::unicode_to_utf8(path.c_str());
    }
    return document;
}

IG_Document* TestDomPackage::_LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) {
    return Adopt(FakePackage::_LoadDocument(docIndex, versionIndex, options));
}

IG_Document* TestDomPackage::_AddDocument(int docIndex) { return Adopt(FakePackage::_AddDocument(docIndex)); }

// ---- TestDomInterface

TestDomInterface::TestDomInterface(ZRDocType type) : IZRApiDom_Dev(type) {
    // Open, create, extract, close and save.
    for (unsigned char method = kOpenFromFile; method <= kSaveToStream; ++method) SetSupportMethod(method);
}

int TestDomInterface::Count(const std::string& op) const {
    int n = 0;
    for (const DomCall& c : calls) n += c.op == op ? 1 : 0;
    return n;
}

const DomCall* TestDomInterface::Last(const std::string& op) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->op == op) return &*it;
    return nullptr;
}

void TestDomInterface::Reset() {
    calls.clear();
    streamContent.clear();
    journal.Clear();
}

DomCall& TestDomInterface::Record(const std::string& op, IZRApiContext* ctx, const Options& options) {
    DomCall call;
    call.op = op;
    call.ctx = ctx;
    call.nullOptions = !options;
    if (options) call.options = options->ToString().c_str();
    calls.push_back(call);
    return calls.back();
}

void TestDomInterface::SetPath(DomCall& call, const wchar_t* path) {
    call.nullPath = path == nullptr;
    if (path) call.path = path;
}

TestDomPackage* TestDomInterface::MakePackage(IZRApiContext* ctx, const std::wstring& path, int documents) {
    if (failPackage) {
        if (ctx) ctx->SetError(failCode, failText.c_str());
        return nullptr;
    }
    return new TestDomPackage(*this, path, documents);
}

bool TestDomInterface::ReadStream(ICA_StreamReader* reader) {
    const int64_t size = reader->GetSize();
    const int64_t position = reader->GetPosition();
    std::string bytes(static_cast<size_t>(size), '\0');
    const bool ok = reader->SetPosition(0) && (size == 0 || reader->ReadBlock(&bytes[0], static_cast<int>(size)));
    reader->SetPosition(position);
    if (ok) streamContent = bytes;
    return ok;
}

bool TestDomInterface::WriteFile(const wchar_t* path) const {
    ICA_StreamWriter* writer = CreateFileStreamWriter(path);
    if (!writer) return false;
    const bool ok = writer->WriteBlock(savedBytes.data(), static_cast<int>(savedBytes.size()));
    delete writer;
    return ok;
}

IG_Package* TestDomInterface::OpenPackage(IZRApiContext* ctx, const wchar_t* path, Options options) {
    SetPath(Record("OpenPackage", ctx, options), path);
    // The file is read as a plugin would: it must exist.
    if (ICA_StreamReader* file = path ? CreateFileStreamReader(path) : nullptr) {
        ReadStream(file);
        delete file;
    }
    return MakePackage(ctx, path ? path : L"", documentCount);
}

IG_Package* TestDomInterface::OpenPackageFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) {
    Record("OpenPackageFromStream", ctx, options).object = reader;
    if (reader) ReadStream(reader);
    TestDomPackage* package = MakePackage(ctx, L"", documentCount);
    if (package) package->stream = reader;
    return package;
}

IG_Package* TestDomInterface::OpenPackageFromNetStream(IZRApiContext* ctx, void* handle, Options options) {
    Record("OpenPackageFromNetStream", ctx, options).object = handle;
    return MakePackage(ctx, L"", documentCount);
}

IG_Package* TestDomInterface::CreatePackage(IZRApiContext* ctx, void* target, Options options) {
    Record("CreatePackage", ctx, options).object = target;
    return MakePackage(ctx, L"", 0);
}

IG_Package* TestDomInterface::CreatePackageAtPath(IZRApiContext* ctx, const wchar_t* path, Options options) {
    SetPath(Record("CreatePackageAtPath", ctx, options), path);
    return MakePackage(ctx, path ? path : L"", 0);
}

IG_Document* TestDomInterface::ExtractDocument(IZRApiContext* ctx, IG_Document* source, Options options) {
    Record("ExtractDocument", ctx, options).object = source;
    TestDomPackage* package = MakePackage(ctx, L"", documentCount);
    if (!package) return nullptr;
    IG_Document* document = package->LoadDocument(0, -1, ZRSharedPtr<ZRJson>());
    if (!document) delete package;
    return document;
}

bool TestDomInterface::Close(IZRApiContext* ctx) {
    Record("Close", ctx, Options());
    // An owned stream must still be readable while the plugin closes.
    IG_Document* document = ctx ? ctx->GetDocument() : nullptr;
    TestDomPackage* package = document ? static_cast<TestDomPackage*>(document->Package()) : nullptr;
    if (package && package->stream) ReadStream(package->stream);
    return closeResult;
}

bool TestDomInterface::Save(IZRApiContext* ctx, Options options) {
    Record("Save", ctx, options);
    return saveResult && !failingSaves.count(ctx);
}

bool TestDomInterface::SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) {
    SetPath(Record("SaveAs", ctx, options), path);
    return saveResult && path && WriteFile(path);
}

bool TestDomInterface::SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) {
    SetPath(Record("SaveToFile", ctx, options), path);
    return saveResult && path && WriteFile(path);
}

bool TestDomInterface::SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) {
    Record("SaveToStream", ctx, options).object = writer;
    return saveResult && writer && writer->WriteBlock(savedBytes.data(), static_cast<int>(savedBytes.size()));
}

// ---- TestDomPlugin

TestDomPlugin::TestDomPlugin(IZRApi* api)
    : ofd(ZRDocType_OFD), pdf(ZRDocType_PDF), m_api(static_cast<IZRApi_Dev*>(api)) {
    m_registered = m_api && m_api->RegisterInterface(&ofd) == ZR_OK && m_api->RegisterInterface(&pdf) == ZR_OK;
}

TestDomPlugin::~TestDomPlugin() {
    if (!m_api) return;
    m_api->UnregisterInterface(&pdf);
    m_api->UnregisterInterface(&ofd);
}

}  // namespace zrtest
