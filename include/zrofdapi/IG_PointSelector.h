// Exchangeable hit-test policy for points on paths.
#pragma once

#include "zrbase/CCA_Geometry.h"
#include "zrofdapi/ZRExport.h"

class ZR_API IG_PointSelector {
public:
    virtual ~IG_PointSelector();
    // Whether `point` lies on `path` within `tolerance`, given the line width; with
    // `flag`, a point inside the path by `fillMode` counts too.
    virtual bool IsPointOnPath(CCA_GPoint point, float tolerance, CCA_Path* path, float lineWidth, bool flag,
                               CA_FillMode fillMode) = 0;
};

// The default policy (JudgePointOnPath of the utility library; a null path is never
// hit). The caller owns the result and deletes it.
ZR_API IG_PointSelector* CreateDefaultSelector();
