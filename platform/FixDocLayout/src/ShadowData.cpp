#include "FixDocLayout/FixDocLayout.h"

namespace GapText {

namespace {

template <typename T>
std::vector<std::unique_ptr<T>> DeepCopy(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<std::unique_ptr<T>> out;
    out.reserve(list.size());
    for (const auto& item : list) out.push_back(item ? std::make_unique<T>(*item) : nullptr);
    return out;
}

// Drops text records in order. A page's records are cold by the time it is dropped and
// each free reads the headers around its block: the blocks of records a few places on
// are asked for ahead, the record itself further on, as the blocks' addresses are in it.
void FreeTexts(ShadowTextList& texts) {
    constexpr size_t kRecordsAhead = 8, kBlocksAhead = 4;
    const size_t n = texts.size();
    const auto block = [](const void* data, size_t bytes) {
        if (!data) return;
        // The allocator's header sits before the block: its address is made as an integer.
        const uintptr_t p = reinterpret_cast<uintptr_t>(data);
        __builtin_prefetch(reinterpret_cast<const void*>(p - 8), 1);
        __builtin_prefetch(data, 1);
        __builtin_prefetch(static_cast<const char*>(data) + bytes, 1);
    };
    for (size_t r = 0; r < n; ++r) {
        if (r + kRecordsAhead < n) __builtin_prefetch(texts[r + kRecordsAhead].get(), 1);
        if (r + kBlocksAhead < n)
            if (const ShadowTextObjectData* t = texts[r + kBlocksAhead].get()) {
                block(t->codes.data(), t->codes.capacity() * sizeof(uint32_t));
                block(t->boxes.data(), t->boxes.capacity() * sizeof(CCA_GRect));
            }
        texts[r].reset();
    }
    texts.clear();
}

}  // namespace

ShadowPageData::ShadowPageData() = default;
ShadowPageData::ShadowPageData(const ShadowPageData& other)
    : width(other.width),
      height(other.height),
      texts(DeepCopy(other.texts)),
      images(DeepCopy(other.images)),
      paths(DeepCopy(other.paths)),
      svgs(DeepCopy(other.svgs)) {}
ShadowPageData::ShadowPageData(ShadowPageData&& other) noexcept = default;
ShadowPageData& ShadowPageData::operator=(const ShadowPageData& other) {
    if (this != &other) *this = ShadowPageData(other);
    return *this;
}
ShadowPageData& ShadowPageData::operator=(ShadowPageData&& other) noexcept {
    if (this != &other) {
        FreeTexts(texts);
        width = other.width;
        height = other.height;
        texts = std::move(other.texts);
        images = std::move(other.images);
        paths = std::move(other.paths);
        svgs = std::move(other.svgs);
    }
    return *this;
}
ShadowPageData::~ShadowPageData() { FreeTexts(texts); }

extractParamas::~extractParamas() = default;

}  // namespace GapText
