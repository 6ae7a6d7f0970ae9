// zr_libdir_host LIBDIR WORKDIR: loads LIBDIR/libzrofdapi.so as "./libzrofdapi.so"
// from inside LIBDIR, changes to WORKDIR, initialises a root object and prints its
// API folder and the result's "ErrorCode" on two lines.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "zrofdapi/IZRApi.h"

namespace {

struct QuietLogger : ILogger {
    void Error(const char*, ...) override {}
    void Warning(const char*, ...) override {}
    void Info(const char*, ...) override {}
    void Trace(const char*, ...) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || chdir(argv[1]) != 0) return 2;
    void* lib = dlopen("./libzrofdapi.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    if (chdir(argv[2]) != 0) return 4;
    typedef IZRApi* (*CreateFn)(ILogger*);
    typedef void (*DestroyFn)(IZRApi*&);
    auto create = reinterpret_cast<CreateFn>(dlsym(lib, "ZRApi_Create"));
    auto destroy = reinterpret_cast<DestroyFn>(dlsym(lib, "ZRApi_Destroy"));
    if (!create || !destroy) return 5;
    QuietLogger logger;
    IZRApi* api = create(&logger);
    if (!api) return 6;
    ZRSharedPtr<ZRJson> result = api->Init(ZRSharedPtr<ZRJson>());
    std::printf("%s\n%d\n", api->GetAPIDirPath(), result ? result->GetInt("ErrorCode", -1) : -1);
    destroy(api);
    return 0;
}
