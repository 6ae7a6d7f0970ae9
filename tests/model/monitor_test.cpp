#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zrofdapi/IG_TaskMonitor.h"

namespace {

// Records every call it receives as text.
class RecordingMonitor : public IG_TaskMonitor {
public:
    void Start(const CCA_String& title, const CCA_String& text, int min, int max) override {
        calls.push_back("Start(" + title.str() + "," + text.str() + "," + std::to_string(min) + "," +
                        std::to_string(max) + ")");
    }
    void Progress(int pos, const CCA_String& text, int newMax) override {
        calls.push_back("Progress(" + std::to_string(pos) + "," + text.str() + "," + std::to_string(newMax) + ")");
    }
    void Finish() override { calls.push_back("Finish"); }
    bool IsCancelled() override {
        calls.push_back("IsCancelled");
        return cancelled;
    }

    std::vector<std::string> calls;
    bool cancelled = false;
};

using Calls = std::vector<std::string>;
using MonitorPtr = std::unique_ptr<IG_TaskMonitor>;

TEST(EmptyTaskMonitor, IgnoresEverythingAndIsNeverCancelled) {
    MonitorPtr m(CreateEmptyTaskMonitor());
    ASSERT_TRUE(m);
    m->Start("Convert", "", 0, 100);
    m->Progress(50, "half", -1);
    m->Finish();
    EXPECT_FALSE(m->IsCancelled());
}

TEST(SubStepMonitor, OneStepMapsOntoTheParentRange) {
    RecordingMonitor parent;
    MonitorPtr m(CreateSubStepTaskMonitor(&parent, 1));
    m->Start("Title", "text", 0, 100);
    m->Progress(50, "p", -1);
    m->Progress(100, "p", -1);
    m->Finish();
    EXPECT_EQ(parent.calls, (Calls{"Start(Title,text,0,1000)", "Progress(500,p,-1)", "Progress(1000,p,-1)", "Finish"}));
    m.reset();  // deleting the monitor leaves the parent alone
    EXPECT_EQ(parent.calls.size(), 4u);
}

TEST(SubStepMonitor, StepsFollowEachOtherInSinglePrecision) {
    RecordingMonitor parent;
    MonitorPtr m(CreateSubStepTaskMonitor(&parent, 3));
    m->Start("first", "a", 0, 100);  // scale 1000/3/100 = 3.3333335f
    m->Progress(50, "a", -1);
    m->Progress(100, "a", -1);
    m->Start("second", "b", 0, 100);  // offset int(333.33334f * 1) = 333
    m->Progress(50, "b", -1);
    m->Finish();  // after 2 of 3 steps: not passed on
    m->Start("third", "c", 0, 100);  // offset int(333.33334f * 2) = 666
    m->Progress(100, "c", -1);
    m->Finish();
    EXPECT_EQ(parent.calls, (Calls{"Start(first,a,0,1000)", "Progress(166,a,-1)", "Progress(333,a,-1)",
                                   "Progress(499,b,-1)", "Progress(999,c,-1)", "Finish"}));
}

TEST(SubStepMonitor, FiguresOfSingleCalls) {
    struct Case {
        const char* name;
        int stepCount;
        std::vector<std::pair<int, int>> starts;  // (min, max) of each Start before the progress
        int pos;
        int newMax;
        int expected;
    };
    const Case cases[] = {
        {"worked example", 4, {{0, 100}, {0, 50}}, 10, -1, 300},
        {"before any start", 3, {}, 7, -1, 7},
        {"new maximum rescales", 2, {{0, 100}}, 10, 200, 25},
        {"position not reduced by min", 1, {{10, 20}}, 15, -1, 1500},
        {"seven steps of 13", 7, {{0, 13}, {0, 13}, {0, 13}, {0, 13}, {0, 13}, {0, 13}, {0, 13}}, 13, -1, 999},
        {"empty step range", 2, {{0, 10}, {5, 5}}, 3, -1, 500},
        {"inverted step range", 2, {{9, 1}}, 3, -1, 0},
        {"new maximum equal to min", 4, {{0, 10}, {2, 10}}, 8, 2, 250},
        {"no steps", 0, {{0, 100}}, 50, -1, 0},
        {"negative steps", -2, {{0, 100}, {0, 100}}, 50, -1, 0},
    };
    for (const Case& c : cases) {
        RecordingMonitor parent;
        MonitorPtr m(CreateSubStepTaskMonitor(&parent, c.stepCount));
        for (const auto& s : c.starts) m->Start("t", "x", s.first, s.second);
        parent.calls.clear();
        m->Progress(c.pos, "x", c.newMax);
        EXPECT_EQ(parent.calls, (Calls{"Progress(" + std::to_string(c.expected) + ",x,-1)"})) << c.name;
    }
}

TEST(SubStepMonitor, FinishReachesTheParentOnlyAfterTheLastStart) {
    for (int steps : {1, 2, 5}) {
        RecordingMonitor parent;
        MonitorPtr m(CreateSubStepTaskMonitor(&parent, steps));
        for (int i = 0; i < steps; ++i) {
            m->Finish();
            EXPECT_EQ(parent.calls.size(), static_cast<size_t>(i == 0 ? 0 : 1)) << steps;
            m->Start("t", "x", 0, 10);
        }
        m->Finish();
        EXPECT_EQ(parent.calls, (Calls{"Start(t,x,0,1000)", "Finish"})) << steps;
    }
    // A monitor without steps treats its first Start as the last.
    RecordingMonitor parent;
    MonitorPtr m(CreateSubStepTaskMonitor(&parent, 0));
    m->Finish();
    m->Start("t", "x", 0, 10);
    m->Finish();
    EXPECT_EQ(parent.calls, (Calls{"Start(t,x,0,1000)", "Finish"}));
}

TEST(SubStepMonitor, CancellationComesFromTheParent) {
    RecordingMonitor parent;
    MonitorPtr m(CreateSubStepTaskMonitor(&parent, 2));
    EXPECT_FALSE(m->IsCancelled());
    parent.cancelled = true;
    EXPECT_TRUE(m->IsCancelled());
}

TEST(TaskMonitorProxy, StartBecomesProgressAndTheRestPassesThrough) {
    RecordingMonitor inner;
    MonitorPtr m(CreateTaskMonitorProxy(&inner));
    m->Start("t", "x", 5, 80);
    m->Progress(30, "y", -1);
    m->Progress(31, "z", 90);
    m->Finish();
    EXPECT_FALSE(m->IsCancelled());
    inner.cancelled = true;
    EXPECT_TRUE(m->IsCancelled());
    EXPECT_EQ(inner.calls,
              (Calls{"Progress(5,x,80)", "Progress(30,y,-1)", "Progress(31,z,90)", "Finish", "IsCancelled", "IsCancelled"}));
}

TEST(TaskMonitors, NullParentOrInnerMakesCallsNoOps) {
    MonitorPtr monitors[] = {MonitorPtr(CreateSubStepTaskMonitor(nullptr, 3)), MonitorPtr(CreateTaskMonitorProxy(nullptr))};
    for (MonitorPtr& m : monitors) {
        ASSERT_TRUE(m);
        m->Start("t", "x", 0, 10);
        m->Progress(5, "x", 20);
        m->Finish();
        EXPECT_FALSE(m->IsCancelled());
    }
}

}  // namespace
