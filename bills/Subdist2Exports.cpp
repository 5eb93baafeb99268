#include "Subdist2Exports.h"

#include "Encoding.h"
#include "Forms.h"
#include "UnitSubdistBillSearch.h"
#include "UnitSubdistInput.h"
#include "UnitSubdistModify.h"
#include "UnitSubdistSearch.h"

#include <functional>

namespace {

// The steps every export takes; only the form it creates differs.
void OpenForm(HWND appHandle, HWND notifyWindow, const unsigned char* userCode, HWND container,
              IDispatch* server, const std::function<TFrmBase*(QWidget*)>& create) {
    QWidget* owner = FindWindowWidget(container);
    try {
        const QByteArray code =
            userCode ? QByteArray(reinterpret_cast<const char*>(userCode) + 1, userCode[0]) : QByteArray();
        const TComPtr<IDispatch> hold(server); // for the duration of the call
        HostAppHandle = appHandle;
        Application.Handle = 0;
        HostNotifyWindow = notifyWindow;
        HostServer = ICoorDisp(server);
        OperatorCode = FromAnsi(code);
        TFrmBase* form = create(owner);
        if (owner) {
            form->setParent(owner);
            form->PanelMain()->resize(form->PanelMain()->width(), owner->height());
            form->PanelMain()->resize(owner->width(), form->PanelMain()->height());
        }
        form->show();
    } catch (const std::exception& e) {
        // Nothing may cross the C boundary; the host learns of the failure as a user would.
        ShowException(owner, e);
    } catch (...) {
        ShowException(owner, Exception(QStringLiteral("未知错误！")));
    }
}

} // namespace

void GetVeyraFormBillSearch(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                            IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server, [](QWidget* owner) {
        return FrmSubdist2BillSearch = TFrmBase::Create<TFrmSubdist2BillSearch>(owner);
    });
}

void GetVeyraFormSearch(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                        IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner) { return FrmSubdist2Search = TFrmSubdist2Search::CreateEmbedded(owner); });
}

void GetVeyraFormModify(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                        IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner) { return FrmSubdist2Modify = TFrmBase::Create<TFrmSubdist2Modify>(owner); });
}

void GetVeyraFormInput(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                       IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner) { return FrmSubdist2Input = TFrmBase::Create<TFrmSubdist2Input>(owner); });
}
