// The error record of one calling thread of a context.
#pragma once

#include <cstddef>
#include <deque>

#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRTypes.h"

struct ErrorRecord {
    ZRErrorCode code = ZR_OK;
    CCA_String message;
    CCA_String detail;
    // Queued messages (message-class codes). A deque keeps the text of earlier
    // entries in place while new ones are appended.
    std::deque<CCA_String> queue;
    // Position of the next message NextMessage gives.
    size_t readPos = 0;
    // The queue as it was when NextMessage reached its end: the texts it handed out,
    // kept until the record is next written.
    std::deque<CCA_String> delivered;

    void Clear() {
        code = ZR_OK;
        message.Empty();
        detail.Empty();
        queue.clear();
        readPos = 0;
        delivered.clear();
    }
};
