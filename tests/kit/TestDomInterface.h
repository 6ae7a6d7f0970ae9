// An in-process DOM plugin interface for tests: registered for OFD and PDF with
// the root object, it records every call with its arguments, answers with
// scripted results and opens packages of the fake model.
//
// How to use:
//   TestDomPlugin plugin(api);              // registers plugin.ofd and plugin.pdf
//   plugin.ofd.failLoad = true;             // script before the call
//   ... ctx->OpenFromFile(path, options) ...
//   plugin.ofd.Count("OpenPackage"), plugin.ofd.Last("OpenPackage")->path
// Packages stay alive until the context closes the document (or deletes the
// package after a failed load); `livePackages` counts them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom_Dev.h"

namespace zrtest {

class TestDomInterface;

// A fake package whose documents take the interface's document type and the path
// the package was opened from or created at.
class TestDomPackage : public FakePackage {
public:
    TestDomPackage(TestDomInterface& owner, const std::wstring& path, int documentCount);
    ~TestDomPackage() override;

    const std::wstring path;
    // The stream the package was opened from (not owned), read again at close.
    ICA_StreamReader* stream = nullptr;

protected:
    IG_Document* _LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) override;
    IG_Document* _AddDocument(int docIndex) override;

private:
    IG_Document* Adopt(IG_Document* document);
    TestDomInterface& m_owner;
};

// One call the interface received.
struct DomCall {
    std::string op;  // the operation's name: "OpenPackage", "SaveAs", ...
    IZRApiContext* ctx = nullptr;
    std::wstring path;               // path arguments
    bool nullPath = false;
    const void* object = nullptr;    // the reader, writer, handle, target or source
    std::string options = "null";    // printed options; "null" for a null pointer
    bool nullOptions = true;
};

class TestDomInterface : public IZRApiDom_Dev {
public:
    // The package, document, close and save methods' flags set (1 to 12).
    explicit TestDomInterface(ZRDocType type);

    // ---- scripted results
    // The package operations and ExtractDocument give null after recording
    // failCode with failText in the context.
    bool failPackage = false;
    ZRErrorCode failCode = ZR_E_PARSE_DOCUMENT;
    std::string failText = "Test package failed";
    bool failLoad = false;                // packages made load no document
    bool failAdd = false;                 // packages made add no document
    int documentCount = 1;                // of the packages opened
    std::vector<int> versionCounts;       // per document of the packages opened
    bool closeResult = true;
    bool saveResult = true;
    std::set<const IZRApiContext*> failingSaves;  // Save answers false for these
    // Written by SaveAs and SaveToFile to the path, and by SaveToStream to the writer.
    std::string savedBytes = "saved";

    // ---- recorded
    std::vector<DomCall> calls;
    std::string streamContent;  // of the last stream read (at open and again at close)
    int livePackages = 0;
    TestDomPackage* lastPackage = nullptr;  // valid while livePackages says so
    FakeJournal journal;

    int Count(const std::string& op) const;
    // The last call of `op`, null when none.
    const DomCall* Last(const std::string& op) const;
    void Reset();

    IG_Package* OpenPackage(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    IG_Package* OpenPackageFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) override;
    IG_Package* OpenPackageFromNetStream(IZRApiContext* ctx, void* handle, Options options) override;
    IG_Package* CreatePackage(IZRApiContext* ctx, void* target, Options options) override;
    IG_Package* CreatePackageAtPath(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    IG_Document* ExtractDocument(IZRApiContext* ctx, IG_Document* source, Options options) override;
    bool Close(IZRApiContext* ctx) override;
    bool Save(IZRApiContext* ctx, Options options) override;
    bool SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) override;

private:
    friend class TestDomPackage;
    DomCall& Record(const std::string& op, IZRApiContext* ctx, const Options& options);
    static void SetPath(DomCall& call, const wchar_t* path);
    // Null after recording the scripted failure, else a new package.
    TestDomPackage* MakePackage(IZRApiContext* ctx, const std::wstring& path, int documents);
    bool WriteFile(const wchar_t* path) const;
    // Reads the whole stream into streamContent; false when it cannot be read.
    bool ReadStream(ICA_StreamReader* reader);
};

// The OFD and PDF interfaces, registered with `api` for the lifetime of this
// object (destroy it before the root object).
class TestDomPlugin {
public:
    explicit TestDomPlugin(IZRApi* api);
    ~TestDomPlugin();
    TestDomPlugin(const TestDomPlugin&) = delete;
    TestDomPlugin& operator=(const TestDomPlugin&) = delete;

    bool registered() const { return m_registered; }

    TestDomInterface ofd;
    TestDomInterface pdf;

private:
    IZRApi_Dev* m_api;
    bool m_registered = false;
};

}  // namespace zrtest
