// Hit tests of points against paths.
#pragma once

#include "zrbase/CCA_Geometry.h"
#include "zrutility/ZRUtilityExport.h"

// Whether `point` lies on `path`: within `tolerance` plus half of `lineWidth` of
// one of its segments (curves are flattened; a closing flag adds the segment back to
// the figure's start). With `fill`, a point inside the path by `fillMode` (every
// figure taken as closed) counts as well. Negative tolerances and widths count as 0;
// an empty path or a point with a non-finite coordinate is never on the path.
ZRUTILITY_API bool JudgePointOnPath(const CCA_GPoint& point, float tolerance, const CCA_Path& path, float lineWidth,
                                    bool fill, CA_FillMode fillMode);
