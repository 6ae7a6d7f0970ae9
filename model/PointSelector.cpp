#include <new>

#include "zrofdapi/IG_PointSelector.h"
#include "zrutility/ZRGeometry.h"

namespace {
// Hit test of the utility library, every argument passed on unchanged.
class DefaultSelector : public IG_PointSelector {
public:
    bool IsPointOnPath(CCA_GPoint point, float tolerance, CCA_Path* path, float lineWidth, bool flag,
                       CA_FillMode fillMode) override {
        if (!path) return false;
        return JudgePointOnPath(point, tolerance, *path, lineWidth, flag, fillMode);
    }
};
}  // namespace

IG_PointSelector::~IG_PointSelector() = default;

IG_PointSelector* CreateDefaultSelector() { return new (std::nothrow) DefaultSelector(); }
