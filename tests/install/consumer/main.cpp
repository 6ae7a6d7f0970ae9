#include <zrofdapi/zrofdapi.h>

#include <cstdio>

int main() {
    int major = 0, minor = 0;
    (void)major;
    (void)minor;
    auto j = ZRJsonFactory::Parse("{\"ok\":true}");
    std::printf("%s\n", j->ToString().c_str());
    return j->GetBool("ok") ? 0 : 1;
}
