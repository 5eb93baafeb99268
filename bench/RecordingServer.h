#pragma once
// A server object that passes every call on to the host's and keeps a copy, so that a benchmark can
// replay the bare host calls of what it measured.
#include "HostAbi.h"

#include <vector>

struct TRecordedCall {
    DISPID DispId;
    TDispArgs Args;
};

// Passes every call to the host's server object and keeps a copy of it.
class TRecordingServer : public IDispatch {
public:
    explicit TRecordingServer(IDispatch* target) : FTarget(target) {}
    quint32 AddRef() override { return ++FRefs; }
    quint32 Release() override { return --FRefs; }
    HRESULT Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) override {
        if (Recording)
            Calls.push_back({dispId, args});
        return FTarget->Invoke(dispId, args, result, excepInfo);
    }
    bool Recording = true;
    std::vector<TRecordedCall> Calls;

private:
    IDispatch* FTarget;
    quint32 FRefs = 1;
};

// Runs the recorded calls again on the target, as the bare host work they stand for.
inline void ReplayCalls(IDispatch* target, const std::vector<TRecordedCall>& calls) {
    for (const TRecordedCall& call : calls) {
        TDispArgs args = call.Args;
        QVariant result;
        TExcepInfo info;
        target->Invoke(call.DispId, args, &result, &info);
    }
}
