// Answers of the remote key service: the JSON object with "Code", "Message",
// "Data" and "Timestamp".
#include "FuzzTarget.h"
#include "protection/DQTJson.h"
#include "protection/DQTServiceClient.h"

namespace {

int Run(const uint8_t* data, size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    int code = -1;
    std::string message, body, timestamp;
    const int result = ParseServiceResponse(answer, code, message, body, timestamp);
    if (result == 0) ZR_FUZZ_CHECK(!message.empty() && !body.empty() && !timestamp.empty());
    return 0;
}

std::vector<std::string> Seeds() {
    const std::string nested = std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
    return {R"({"Code":0,"Message":"success","Data":"QUJD","Timestamp":"20261231120000000"})",
            R"({"Code":2147483648,"Message":"m","Data":"d","Timestamp":"t"})",
            R"({"Code":"0","Message":"","Data":null})", "[]", "{",
            // Nesting at the depth bound, and to the answer cap.
            R"({"Code":0,"Message":"m","Data":"d","Timestamp":"t","x":)" + nested + "}",
            std::string(kMaxServiceAnswer, '[')};
}

}  // namespace

ZR_FUZZ_TARGET(service_answer, Run, Seeds);
