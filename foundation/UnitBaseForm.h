#pragma once
// The embedded base form of every form the host shows in one of its windows, the values the host
// hands over when it opens a form (shared by all forms; the last export call wins) and the host's
// file mapping.

#include "FileMapping.h"
#include "HostAbi.h"
#include "ModuleContext.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TFrmBase;
}

extern HANDLE SharedMapHandle;
extern void* SharedMapView;
extern QString SharedMapText;
extern bool NotifyHostOnClose;

// The name of the host's file mapping.
inline const QString SharedMapName = QStringLiteral("QuormisMapName");

// What the latest export call handed over. Every form an export opens reads it, so a later call
// changes them for the forms already open; the server's reference is held until the next call
// replaces it or the module unloads.
const std::shared_ptr<TModuleContext>& HostContext();

// Reads up to three characters from the host's named file mapping into SharedMapText.
bool OpenSharedName(HWND appHandle);
// Module unload: clears the mapping's text and the operator, and lets the host's server go.
void FinalizeBaseFormUnit();
// Module unload: lets the host's server go and frees what holds the context, so an unloaded module
// leaves nothing behind. The module's static texts are left to their own destructors.
void FreeHostContext();

enum TCloseAction { caNone, caHide, caFree };

class TFrmBase : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* owner = nullptr);
    ~TFrmBase() override;

    // Constructs a form the way the class library does: the form, then its creation handler, which
    // already reads the form's context.
    template <class T, class... Args>
    static T* Create(std::shared_ptr<TModuleContext> context, Args&&... args) {
        T* form = new T(std::forward<Args>(args)...);
        form->SetContext(std::move(context));
        form->FormCreate();
        return form;
    }
    // A form on a context of its own, which no export call changes.
    template <class T, class... Args> static T* Create(const TModuleContext& context, Args&&... args) {
        return Create<T>(std::make_shared<TModuleContext>(context), std::forward<Args>(args)...);
    }

    // The host's server, operator and windows this form reads, as they are now.
    const TModuleContext& Context() const { return *FContext; }
    const std::shared_ptr<TModuleContext>& SharedContext() const { return FContext; }
    void SetContext(std::shared_ptr<TModuleContext> context) { FContext = std::move(context); }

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
    std::shared_ptr<TModuleContext> FContext = std::make_shared<TModuleContext>();
    bool FClosing = false;
    QWidget* FWatchedParent = nullptr;
};
