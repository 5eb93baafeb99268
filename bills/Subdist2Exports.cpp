/*
 * Implements the four exported entry points, each passing its own factory to OpenForm. OpenForm
 * finds the container's widget and decodes the length-prefixed operator code. It writes the call's
 * handles, server and operator into the module-wide context that later forms share, then creates,
 * embeds, sizes and shows the form. Each factory also stores the new form in its global QPointer,
 * which other code reads, such as the benchmark's viewer. Exceptions are caught and shown as
 * messages, so none leaves the exported call.
 */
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
              IDispatch* server,
              const std::function<TFrmBase*(QWidget*, const std::shared_ptr<TModuleContext>&)>& create) {
    // Looked up before the try so both catch handlers can parent their message to it; when it is
    // null the form stays unparented and keeps its designed size.
    QWidget* owner = FindWindowWidget(container);
    try {
        // Byte 0 of the user code is its length and the text follows, so {4,'0','0','0','1'} gives
        // "0001"; a null pointer gives an empty code.
        const QByteArray code =
            userCode ? QByteArray(reinterpret_cast<const char*>(userCode) + 1, userCode[0]) : QByteArray();
        const TComPtr<IDispatch> hold(server); // for the duration of the call
        // The values of this call are those of every form of the module from now on.
        const std::shared_ptr<TModuleContext>& context = HostContext();
        context->AppHandle = appHandle;
        Application.Handle = 0;
        context->NotifyWindow = notifyWindow;
        context->Server = ICoorDisp(server);
        context->OperatorCode = FromAnsi(code);
        TFrmBase* form = create(owner, context);
        // Only with an owner is the main panel resized, to the owner's full height and then its
        // full width.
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
        // Anything not derived from std::exception is reported with a generic message.
        ShowException(owner, Exception(QStringLiteral("未知错误！")));
    }
}

} // namespace

void GetVeyraFormBillSearch(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                            IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner, const std::shared_ptr<TModuleContext>& context) {
                 // The assignment's value is returned, so the global pointer and the form OpenForm
                 // embeds are the same object.
                 return FrmSubdist2BillSearch = TFrmBase::Create<TFrmSubdist2BillSearch>(context, owner);
             });
}

void GetVeyraFormSearch(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                        IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner, const std::shared_ptr<TModuleContext>& context) {
                 // The search form is built through its own CreateEmbedded rather than the generic
                 // TFrmBase::Create the other three use.
                 return FrmSubdist2Search = TFrmSubdist2Search::CreateEmbedded(owner, context);
             });
}

void GetVeyraFormModify(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                        IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner, const std::shared_ptr<TModuleContext>& context) {
                 return FrmSubdist2Modify = TFrmBase::Create<TFrmSubdist2Modify>(context, owner);
             });
}

void GetVeyraFormInput(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode, HWND Container,
                       IDispatch* Server) {
    OpenForm(AppHandle, NotifyWindow, UserCode, Container, Server,
             [](QWidget* owner, const std::shared_ptr<TModuleContext>& context) {
                 return FrmSubdist2Input = TFrmBase::Create<TFrmSubdist2Input>(context, owner);
             });
}
