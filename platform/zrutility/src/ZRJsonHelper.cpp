#include "zrutility/ZRJsonHelper.h"

namespace {
const char* KindName(int type) {
    switch (type) {
        case CA_PATHPOINT_MOVETO: return "MoveTo";
        case CA_PATHPOINT_LINETO: return "LineTo";
        case CA_PATHPOINT_BEZIERTO: return "BezierTo";
        default: return "Unknown";
    }
}
}  // namespace

ZRSharedPtr<ZRJson> ZRJsonHelper::FromPath(const CCA_Path& path) {
    ZRSharedPtr<ZRJson> json = ZRJsonFactory::CreateObject();
    ZRJson* points = json->ArrayMember("Points");
    for (int i = 0; i < path.GetPointCount(); ++i) {
        const CA_PathPoint& p = path.GetPoint(i);
        ZRJson* point = points->AppendObject();
        point->SetFloat("X", p.x);
        point->SetFloat("Y", p.y);
        point->SetString("Type", KindName(p.Type()));
        point->SetBool("Close", p.ClosesFigure());
    }
    return json;
}
