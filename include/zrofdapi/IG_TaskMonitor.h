// Progress reports and cancellation requests of long operations.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"

// Threads: the library's monitors take no lock; one monitor serves one operation
// at a time, which polls IsCancelled (nothing is signalled).
class ZR_API IG_TaskMonitor {
public:
    virtual ~IG_TaskMonitor();
    // A task or step begins; positions will run from min to max.
    virtual void Start(const CCA_String& title, const CCA_String& text, int min, int max) = 0;
    // The current position; a newMax other than -1 replaces the maximum.
    virtual void Progress(int pos, const CCA_String& text, int newMax) = 0;
    virtual void Finish() = 0;
    // Whether the caller asks the operation to stop.
    virtual bool IsCancelled() = 0;
};

// The caller owns each result and deletes it; a parent or inner monitor stays the
// caller's and must outlive the monitor made on it.

// A monitor that ignores everything and is never cancelled.
ZR_API IG_TaskMonitor* CreateEmptyTaskMonitor();
// Maps `stepCount` consecutive steps (one Start each) onto the range 0..1000 of
// `parent`, which is started by the first step and finished after the last.
ZR_API IG_TaskMonitor* CreateSubStepTaskMonitor(IG_TaskMonitor* parent, int stepCount);
// Passes everything on to `inner`; a Start becomes a Progress at the start of the new range.
ZR_API IG_TaskMonitor* CreateTaskMonitorProxy(IG_TaskMonitor* inner);
