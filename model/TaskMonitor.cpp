#include "model/TaskMonitor.h"

#include <cmath>
#include <limits>
#include <new>

namespace {
// Truncation toward zero, held inside the int range (NaN gives 0).
int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int AddClamped(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(s);
}
}  // namespace

IG_TaskMonitor::~IG_TaskMonitor() = default;

void EmptyTaskMonitor::Start(const CCA_String&, const CCA_String&, int, int) {}
void EmptyTaskMonitor::Progress(int, const CCA_String&, int) {}
void EmptyTaskMonitor::Finish() {}
bool EmptyTaskMonitor::IsCancelled() { return false; }

SubStepMonitor::SubStepMonitor(IG_TaskMonitor* parent, int stepCount) : m_parent(parent), m_stepCount(stepCount) {}

float SubStepMonitor::ScaleFor(int max) const {
    const long long span = static_cast<long long>(max) - m_min;
    if (m_stepCount < 1 || span <= 0) return 0.0f;
    return static_cast<float>(m_range) / static_cast<float>(m_stepCount) / static_cast<float>(span);
}

void SubStepMonitor::Start(const CCA_String& title, const CCA_String& text, int min, int max) {
    if (!m_parent) return;
    m_min = min;
    m_max = max;
    m_scale = ScaleFor(max);
    if (m_step == 0) m_parent->Start(title, text, 0, m_range);
    m_offset = m_stepCount < 1
                   ? 0
                   : TruncToInt(static_cast<float>(m_range) / static_cast<float>(m_stepCount) *
                                static_cast<float>(m_step));
    if (m_step < std::numeric_limits<int>::max()) ++m_step;
}

void SubStepMonitor::Progress(int pos, const CCA_String& text, int newMax) {
    if (!m_parent) return;
    if (newMax != -1) {
        m_max = newMax;
        m_scale = ScaleFor(newMax);
    }
    m_parent->Progress(AddClamped(TruncToInt(static_cast<float>(pos) * m_scale), m_offset), text, -1);
}

void SubStepMonitor::Finish() {
    // With fewer than one step announced, the single Start counts as the last step.
    const int last = m_stepCount < 1 ? 1 : m_stepCount;
    if (m_parent && m_step == last) m_parent->Finish();
}

bool SubStepMonitor::IsCancelled() { return m_parent ? m_parent->IsCancelled() : false; }

void TaskMonitorProxy::Start(const CCA_String&, const CCA_String& text, int min, int max) {
    if (m_inner) m_inner->Progress(min, text, max);
}
void TaskMonitorProxy::Progress(int pos, const CCA_String& text, int newMax) {
    if (m_inner) m_inner->Progress(pos, text, newMax);
}
void TaskMonitorProxy::Finish() {
    if (m_inner) m_inner->Finish();
}
bool TaskMonitorProxy::IsCancelled() { return m_inner ? m_inner->IsCancelled() : false; }

IG_TaskMonitor* CreateEmptyTaskMonitor() { return new (std::nothrow) EmptyTaskMonitor(); }

IG_TaskMonitor* CreateSubStepTaskMonitor(IG_TaskMonitor* parent, int stepCount) {
    return new (std::nothrow) SubStepMonitor(parent, stepCount);
}

IG_TaskMonitor* CreateTaskMonitorProxy(IG_TaskMonitor* inner) { return new (std::nothrow) TaskMonitorProxy(inner); }
