// A stand-in module for the host window's tests: each export embeds a plain form in the container
// that notes what the host sends it and tells the host when it closes.
#include "HostAbi.h"

#include <QCloseEvent>
#include <QWidget>

namespace {

// Stores the panel sizes the host sends as properties and reports its own close to the notify
// window.
class TFakeForm : public QWidget {
public:
    TFakeForm(QWidget* container, HWND notify) : QWidget(container), FNotify(notify) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() == TMessageEvent::MessageType) {
            auto* m = static_cast<TMessageEvent*>(e);
            // WParam is stored as the height and LParam as the width; returning true ends handling
            // here, so QWidget never sees the message.
            if (m->Msg == WM_RESIZEMAINPANEL) {
                setProperty("panelHeight", int(m->WParam));
                setProperty("panelWidth", int(m->LParam));
                return true;
            }
        }
        if (e->type() == QEvent::Close) {
            // SendMessageA waits until the notify window has handled the message, all before the
            // form is deleted; the Close event still goes on to QWidget below.
            SendMessageA(FNotify, WM_FORMCLOSED, 0, 0);
            deleteLater();
        }
        return QWidget::event(e);
    }

private:
    HWND FNotify;
};

// The first window handle goes unused. user is a length-prefixed string whose first byte holds the
// length, so bytes 3,'a','b','c' give "abc"; hasServer records only whether a server pointer came.
void open(const char* name, HWND, HWND notify, const unsigned char* user, HWND container, IDispatch* server) {
    auto* form = new TFakeForm(FindWindowWidget(container), notify);
    form->setObjectName(QLatin1String(name));
    form->setProperty("userCode", QByteArray(reinterpret_cast<const char*>(user) + 1, user[0]));
    form->setProperty("hasServer", server != nullptr);
    form->show();
}

} // namespace

// Defines an unmangled, exported C function with the module's entry signature, which passes its
// arguments and its own name to open.
#define FAKE_EXPORT(name)                                                                                    \
    extern "C" __attribute__((visibility("default"))) void name(HWND a, HWND n, const unsigned char* u,      \
                                                                HWND c, IDispatch* s) {                      \
        open(#name, a, n, u, c, s);                                                                          \
    }

// The four exports differ only in the name each form records.
FAKE_EXPORT(GetVeyraFormInput)
FAKE_EXPORT(GetVeyraFormModify)
FAKE_EXPORT(GetVeyraFormSearch)
FAKE_EXPORT(GetVeyraFormBillSearch)
