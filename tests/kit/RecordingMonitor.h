// A task monitor that records its calls as lines ("Start(title,text,1,450)",
// "Progress(200,text,450)", "Finish", "IsCancelled") and answers the cancel question
// with true from its `cancelAt`-th call on (1 is the first; 0 never).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zrofdapi/IG_TaskMonitor.h"

namespace zrtest {

class RecordingMonitor : public IG_TaskMonitor {
public:
    std::vector<std::string> lines;
    int cancelAt = 0;
    int cancelQuestions = 0;
    // Called on every Progress with its position.
    std::function<void(int)> onProgress;

    void Start(const CCA_String& title, const CCA_String& text, int min, int max) override {
        lines.push_back("Start(" + title.str() + "," + text.str() + "," + std::to_string(min) + "," +
                        std::to_string(max) + ")");
    }
    void Progress(int pos, const CCA_String& text, int newMax) override {
        lines.push_back("Progress(" + std::to_string(pos) + "," + text.str() + "," + std::to_string(newMax) + ")");
        if (onProgress) onProgress(pos);
    }
    void Finish() override { lines.push_back("Finish"); }
    bool IsCancelled() override {
        ++cancelQuestions;
        return cancelAt > 0 && cancelQuestions >= cancelAt;
    }
};

}  // namespace zrtest
