#include "zrutility/ZRJsonHelper.h"

#include <cfloat>
#include <cmath>

namespace {
const char* KindName(int type) {
    switch (type) {
        case CA_PATHPOINT_MOVETO: return "MoveTo";
        case CA_PATHPOINT_LINETO: return "LineTo";
        case CA_PATHPOINT_BEZIERTO: return "BezierTo";
        default: return "Unknown";
    }
}

const char* const kEdges[4] = {"Left", "Top", "Right", "Bottom"};

bool EdgeOf(const ZRJson* json, const char* key, float& edge) {
    const ZRJson* member = json->Member(key);
    if (!member || !member->IsNumber()) return false;
    const double value = member->AsDouble();
    // Below this every double rounds to a finite float (FLT_MAX at most).
    static const double kLimit = std::ldexp(2.0 - std::ldexp(1.0, -24), FLT_MAX_EXP - 1);
    if (!(std::fabs(value) < kLimit)) return false;
    edge = static_cast<float>(value);
    return true;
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

ZRSharedPtr<ZRJson> ZRJsonHelper::FromRectF(const CCA_GRect& rect) {
    ZRSharedPtr<ZRJson> json = ZRJsonFactory::CreateObject();
    const float edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    for (int i = 0; i < 4; ++i) json->SetFloat(kEdges[i], edges[i]);
    return json;
}

bool ZRJsonHelper::ToRectF(const ZRJson* json, CCA_GRect& rect) {
    if (!json || !json->IsObject()) return false;
    float edges[4];
    for (int i = 0; i < 4; ++i)
        if (!EdgeOf(json, kEdges[i], edges[i])) return false;
    rect.Set(edges[0], edges[1], edges[2], edges[3]);
    return true;
}
