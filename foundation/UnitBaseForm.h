#pragma once
// The embedded base form of every form the host shows in one of its windows, and the host's file
// mapping, which names the same thing for every form of the module.

#include "FileMapping.h"
#include "HostAbi.h"
#include "ModuleContext.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TFrmBase;
}

extern HANDLE SharedMapHandle;
extern void* SharedMapView;
extern QString SharedMapText;
extern bool NotifyHostOnClose;

// The name of the host's file mapping.
inline const QString SharedMapName = QStringLiteral("QuormisMapName");

// Reads up to three characters from the host's named file mapping into SharedMapText.
bool OpenSharedName(HWND appHandle);
// Module unload: clears the mapping's text.
void FinalizeBaseFormUnit();

enum TCloseAction { caNone, caHide, caFree };

class TFrmBase : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* owner = nullptr);
    ~TFrmBase() override;

    // Constructs a form the way the class library does: the form, then its creation handler, which
    // already reads the form's context.
    template <class T, class... Args> static T* Create(const TModuleContext& context, Args&&... args) {
        T* form = new T(std::forward<Args>(args)...);
        form->SetContext(context);
        form->FormCreate();
        return form;
    }

    // The host's server, operator and windows this form was opened with.
    const TModuleContext& Context() const { return FContext; }
    void SetContext(const TModuleContext& context) { FContext = context; }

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
    TModuleContext FContext;
    bool FClosing = false;
    QWidget* FWatchedParent = nullptr;
};
