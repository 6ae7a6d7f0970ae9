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
ShadowPageData& ShadowPageData::operator=(ShadowPageData&& other) noexcept = default;
ShadowPageData::~ShadowPageData() = default;

extractParamas::~extractParamas() = default;

}  // namespace GapText
