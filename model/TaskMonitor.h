// The ready-made task monitors behind the exported factories.
#pragma once

#include "zrofdapi/IG_TaskMonitor.h"

// Ignores everything; never cancelled.
class EmptyTaskMonitor : public IG_TaskMonitor {
public:
    void Start(const CCA_String& title, const CCA_String& text, int min, int max) override;
    void Progress(int pos, const CCA_String& text, int newMax) override;
    void Finish() override;
    bool IsCancelled() override;
};

// Maps the steps of a multi-step task onto consecutive slices of the parent's
// range 0..1000 (single-precision arithmetic, truncation toward zero). A step whose
// range is empty or inverted, or a step count below 1, maps every position to the
// step's offset. A null parent makes every call a no-op.
class SubStepMonitor : public IG_TaskMonitor {
public:
    SubStepMonitor(IG_TaskMonitor* parent, int stepCount);

    void Start(const CCA_String& title, const CCA_String& text, int min, int max) override;
    void Progress(int pos, const CCA_String& text, int newMax) override;
    void Finish() override;
    bool IsCancelled() override;

private:
    // Parent units per position for a step running from m_min to `max`.
    float ScaleFor(int max) const;

    IG_TaskMonitor* m_parent;  // not owned
    float m_scale = 1.0f;
    int m_min = 0;
    int m_max = 0;
    int m_range = 1000;
    int m_step = 0;
    int m_stepCount;
    int m_offset = 0;
};

// Passes every call to the inner monitor; Start(title, text, min, max) becomes
// Progress(min, text, max). A null inner monitor makes every call a no-op.
class TaskMonitorProxy : public IG_TaskMonitor {
public:
    explicit TaskMonitorProxy(IG_TaskMonitor* inner) : m_inner(inner) {}

    void Start(const CCA_String& title, const CCA_String& text, int min, int max) override;
    void Progress(int pos, const CCA_String& text, int newMax) override;
    void Finish() override;
    bool IsCancelled() override;

private:
    IG_TaskMonitor* m_inner;  // not owned
};
