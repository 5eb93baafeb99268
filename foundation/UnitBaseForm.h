#pragma once
// The embedded base form of every form the host shows in one of its windows, and the values the
// host hands over when it opens a form (shared by all open forms; the last export call wins).

#include "FileMapping.h"
#include "HostAbi.h"
#include "QuorinMIS_TLB.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TFrmBase;
}

extern HWND HostAppHandle;
extern HWND HostNotifyWindow;
extern ICoorDisp& HostServer;
extern QString OperatorCode;
extern HANDLE SharedMapHandle;
extern void* SharedMapView;
extern QString SharedMapText;
extern bool NotifyHostOnClose;

// The name of the host's file mapping.
inline const QString SharedMapName = QStringLiteral("QuormisMapName");

// Reads up to three characters from the host's named file mapping into SharedMapText.
bool OpenSharedName();
// Module unload: clears the texts and releases the server object.
void FinalizeBaseFormUnit();

enum TCloseAction { caNone, caHide, caFree };

class TFrmBase : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* owner = nullptr);
    ~TFrmBase() override;

    // Constructs a form the way the class library does: the form, then its creation handler.
    template <class T, class... Args> static T* Create(Args&&... args) {
        T* form = new T(std::forward<Args>(args)...);
        form->FormCreate();
        return form;
    }

    QWidget* PanelMain() const;
    QString Caption() const { return windowTitle(); }

    // Runs the close handler; a form whose handler answers caFree frees itself afterwards.
    void Close();
    bool Closing() const { return FClosing; }

    virtual void FormCreate();
    virtual void FormClose(TCloseAction& action);
    // Asked before the window closes from outside (the host closing its window): false keeps the
    // form open as it is.
    virtual bool CloseQuery() { return true; }
    void WMResizePanel(WPARAM height, LPARAM width);

protected:
    // Stores the settings a close writes in one ini write; a failure is reported and the close goes on.
    void WriteSettingsOnClose(const std::function<void()>& writes);
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // A message the form does not handle itself; derived forms may add their own.
    virtual bool WindowMessage(TMessageEvent* message);

private:
    void fillParent();
    Ui::TFrmBase* ui;
    bool FClosing = false;
    QWidget* FWatchedParent = nullptr;
};
