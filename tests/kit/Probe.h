// The probe: a test plugin that registers, for every module interface with an
// operation list, one interface per document type (OFD, PDF, OPG, CEB) with
// every support flag set. Each operation of the list records its slot, its name
// and its arguments and answers a value that shows it ran: true, a JSON object
// {"Op": name}, the name as a string, its slot as a number, a package holding
// one empty document of the interface's type, or null. JSON out-arguments are
// filled with {"Op": name}.
//
// Tests reach the probe through the exported Probe_Control of the loaded plugin.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRSignRecords.h"
#include "zrofdapi/ZRTypes.h"

namespace zrtest {

struct ProbeCall {
    unsigned char interfaceType;   // the module of the interface that ran
    int position;                  // its slot in the module's operation list
    std::string name;              // the operation's name
    ZRDocType docType;             // the document type of the interface that ran
    const void* options;           // the first options argument received (null for none)
    std::vector<std::string> args; // every argument after the context, as text
};

class ProbeControl {
public:
    virtual ~ProbeControl() = default;
    // The calls recorded so far, in order; the record is emptied.
    virtual std::vector<ProbeCall> TakeCalls() = 0;
    // Off: operations only answer (for benchmarks).
    virtual void SetRecording(bool on) = 0;
    // The probe's interface of `interfaceType` for `docType`; null where it registers none.
    virtual IZRApi_DevInterface* Interface(unsigned char interfaceType, ZRDocType docType) = 0;
    // Runs inside every operation, after it was recorded.
    virtual void SetHook(std::function<void(const ProbeCall&)> hook) = 0;
    // What the signature interfaces' GetSignInfo appends to its array and answers
    // (until Init: nothing, true).
    virtual void ScriptSignInfos(const CCA_ObjArrayTemplate<SignInfo>& infos, bool answer) = 0;

    IZRApi_DevInterface* Dom(ZRDocType docType) { return Interface(ZRInterfaceType_DOM, docType); }
};

typedef ProbeControl* (*ProbeControlFn)();

}  // namespace zrtest

#define PROBE_CONTROL_ENTRY "Probe_Control"
