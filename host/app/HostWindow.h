#pragma once
// The main window of the reference host: one action per form of the module, a container area in
// which the chosen form is embedded, and the window messages between host and form.

#include "HostServer.h"

#include <QLibrary>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QTranslator;

// The named file mapping "QuormisMapName" with the host's three-character text, for as long as
// the object lives.
class THostSharedName {
public:
    static const char Text[];
    THostSharedName();
    ~THostSharedName();
    THostSharedName(const THostSharedName&) = delete;
    THostSharedName& operator=(const THostSharedName&) = delete;

private:
    qintptr FHandle = 0;
    void* FView = nullptr;
};

// The forms of the module: the key given to --open, the export that creates it, its caption.
struct THostForm {
    const char* Key;
    const char* Export;
    QString Caption;
};
const QList<THostForm>& HostForms();

// Installs Qt's own Chinese texts (file, print and page-setup dialogs, the calendar) once; the
// translator, or nullptr when the translations are not installed.
QTranslator* LoadQtTranslations();

// Shows the host's first window at the preferred size where that fits the free area of its screen
// (the desktop less its panels), else maximised, its restored size within that area.
void ShowFirstWindow(QWidget* window, QSize preferred);

// The area the module embeds its forms in; tells the form its new size.
class THostContainer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class THostWindow : public QMainWindow {
public:
    THostWindow(TComPtr<THostServer> server, QString operatorCode, QWidget* parent = nullptr);
    ~THostWindow() override;

    // Loads the module; false with the reason when it cannot be loaded or lacks an export.
    bool LoadModule(const QString& path, QString& error);
    // Opens the form of the key in the container; false with the reason when it cannot.
    bool OpenForm(const QString& key, QString& error);
    // The form embedded now, or nullptr when the container is free.
    QWidget* Form() const;

protected:
    bool event(QEvent* event) override;
    // The open form is asked to close first, so that it may keep its bill, keeps its settings and
    // tells the host.
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowFormResult(bool opened, const QString& error);
    void SetContainerFree(bool free);
    // The host's own note on the status line; a module's note still showing keeps its time, and the
    // host's note follows it.
    void ShowHostNote(const QString& text);

    TComPtr<THostServer> FServer;
    QString FOperator;
    QLibrary FModule;
    THostContainer* FContainer = nullptr;
    QPointer<QWidget> FForm;
    bool FOpening = false;
    bool FClosedWhileOpening = false;
    QList<QAction*> FFormActions;
    QString FHostNote;    // the host's note last shown
    QString FPendingNote; // the host's note waiting for a module's note to run out
};
