/*
 * Implements the scripted server: factory functions build answers, On and OnSql turn their
 * criteria into matcher and responder pairs, and Invoke records each call and replies from the
 * newest matching rule. Before matching, Invoke uses the dispatch layout to pull the kind, command
 * and by-reference slot out of the arguments, so rules can test them.
 */
#include "FakeServer.h"

TFakeAnswer TFakeAnswer::Ok(const QVariant& value) {
    TFakeAnswer a;
    a.Value = value;
    return a;
}

TFakeAnswer TFakeAnswer::Failed(const QStringList& errors) {
    TFakeAnswer a;
    a.How = Fail;
    a.ErrorList = errors;
    return a;
}

TFakeAnswer TFakeAnswer::FailedWith(const QVariant& errorList) {
    TFakeAnswer a;
    a.How = Fail;
    a.ErrorList = errorList;
    return a;
}

TFakeAnswer TFakeAnswer::Throws(const QString& text) {
    TFakeAnswer a;
    a.How = Raise;
    a.RaiseText = text;
    return a;
}

TFakeServer::TFakeServer() = default;
TFakeServer::~TFakeServer() = default;

// A negative kind and an empty command act as wildcards; the answer is copied into the responder,
// so later changes to the caller's variable have no effect.
void TFakeServer::On(DISPID dispId, int kind, const QString& command, const TFakeAnswer& answer) {
    OnCall(
        [=](const TFakeCall& c) {
            return c.DispId == dispId && (kind < 0 || c.Kind == kind) &&
                   (command.isEmpty() || c.Command == command);
        },
        [answer](const TFakeCall&) { return answer; });
}

void TFakeServer::OnSql(const QString& fragment, const TFakeAnswer& answer) {
    OnCall([=](const TFakeCall& c) { return c.DispId == CoorDisp::RunQuery && c.Command.contains(fragment); },
           [answer](const TFakeCall&) { return answer; });
}

void TFakeServer::OnCall(Matcher matcher, Responder responder) {
    FRules.append(Rule{std::move(matcher), std::move(responder)});
}

void TFakeServer::ClearRules() {
    FRules.clear();
}

QList<TFakeCall> TFakeServer::CallsTo(DISPID dispId) const {
    QList<TFakeCall> out;
    for (const TFakeCall& c : Calls)
        if (c.DispId == dispId)
            out << c;
    return out;
}

HRESULT TFakeServer::Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) {
    TFakeCall call;
    call.DispId = dispId;
    call.Args = args;
    // Without a layout the call is recorded with only its id and arguments, and no by-reference
    // slot is read or written.
    const TDispLayout* layout = DispLayout(dispId);
    const int slot = layout ? layout->ResultArg : -1;
    if (layout) {
        const auto text = [&](int i) { return args.value(i).Value.toString(); };
        if (layout->KindArg >= 0)
            call.Kind = args.value(layout->KindArg).Value.toInt();
        if (layout->CommandArg >= 0)
            call.Command = text(layout->CommandArg);
        // A second command part is joined after a tab, so an exact command in On must include both
        // parts joined that way.
        if (layout->CommandArg2 >= 0)
            call.Command += QLatin1Char('\t') + text(layout->CommandArg2);
        if (slot >= 0 && slot < args.size()) {
            call.Input = args[slot].Value;
            if (call.Input.typeId() == QMetaType::QByteArray)
                call.Packet = call.Input.toByteArray();
        }
    }
    Calls << call;

    TFakeAnswer answer;
    // Rules are searched newest first, so a later rule overrides an earlier one; with no match the
    // default answer succeeds with an invalid value.
    for (auto it = FRules.crbegin(); it != FRules.crend(); ++it) {
        if (it->Match(call)) {
            answer = it->Respond(call);
            break;
        }
    }

    switch (answer.How) {
    case TFakeAnswer::Raise:
        if (excepInfo) {
            excepInfo->Source = QStringLiteral("FakeServer");
            excepInfo->Description = answer.RaiseText;
        }
        return DISP_E_EXCEPTION;
    // Fail still returns S_OK: the error list goes into the by-reference slot and the result is
    // false.
    case TFakeAnswer::Fail:
        if (slot >= 0 && slot < args.size())
            args[slot].Value = answer.ErrorList;
        if (result)
            *result = false;
        return S_OK;
    case TFakeAnswer::Succeed:
        // GetDatabaseType returns its value directly and leaves the arguments alone; other
        // successes return true and overwrite the slot only with a valid value, so an empty Ok
        // leaves the input as it came.
        if (dispId == CoorDisp::GetDatabaseType) {
            if (result)
                *result = answer.Value;
            return S_OK;
        }
        if (slot >= 0 && slot < args.size() && answer.Value.isValid())
            args[slot].Value = answer.Value;
        if (result)
            *result = true;
        return S_OK;
    }
    return S_OK;
}
