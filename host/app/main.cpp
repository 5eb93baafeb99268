// subdist-host: the reference host program. It opens (or makes) its database, creates the named
// file mapping, loads the module and embeds the forms the user chooses.
#include "HostWindow.h"
#include "SysUtils.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString DefaultOperator = QStringLiteral("0001");
const QString ModuleFile = QStringLiteral("libsubdist2.so");
constexpr int ScreenshotSettleMs = 500;
constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 800;
const QString NoDisplay =
    QStringLiteral("no display: DISPLAY is not set; without a display use the offscreen platform: "
                   "QT_QPA_PLATFORM=offscreen build/host/subdist-host --open input --screenshot input.png");

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

int fail(const QString& message, int code = 1) {
    err() << "subdist-host: " << message << Qt::endl;
    return code;
}

QString defaultDatabase() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/subdist-host.db");
}

// The module beside the program, or in the build tree's module folder.
QString findModule() {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(ModuleFile), here.filePath(QStringLiteral("../bills/") + ModuleFile)})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    return here.filePath(ModuleFile);
}

// While a screenshot is due, a dialog that the form shows is noted and dismissed, so that the
// check runs to its end without a display.
class TDialogWatch {
public:
    TDialogWatch() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QString text = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text += QStringLiteral(": ") + box->text();
            Dialogs << text;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        FTimer.start(100);
    }
    QStringList Dialogs;

private:
    QTimer FTimer;
};

// The system's end (logout, shutdown), Ctrl+C and a closed terminal end the host as its own exit does.
// Nobody is there to answer a question: ending the event loops makes every dialog return unanswered,
// and one shown after returns at once; the forms go with the window, unsaved lines unsaved.
class TEndSignals {
public:
    TEndSignals() {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, FPipe) != 0)
            return;
        FNotifier = std::make_unique<QSocketNotifier>(FPipe[1], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
            char signal = 0;
            [[maybe_unused]] const auto got = ::read(FPipe[1], &signal, 1);
            FEnded = true;
            QCoreApplication::exit(0);
        });
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char signal = 1;
            [[maybe_unused]] const auto put = ::write(FPipe[0], &signal, 1);
        };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    }
    // Whether a signal ended the host before its event loop ran (an exit then would be lost).
    bool Ended() const { return FEnded; }

private:
    static inline int FPipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> FNotifier;
    bool FEnded = false;
};

struct THostOptions {
    QString Db, Kind, Code, Form, Shot, Module;
    bool Open = false;
};

// Reads and checks the options; the exit status when the program ends here (help, a bad option),
// else -1.
int readOptions(THostOptions& o) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The reference host program: runs the forms of the substitute-distribution bill "
                       "module on a SQLite database."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("the database file; made with the sample data when it does not exist (default %1)")
            .arg(defaultDatabase()),
        QStringLiteral("FILE"));
    const QCommandLineOption dialect(
        QStringLiteral("dialect"),
        QStringLiteral("the database kind reported to the module: SQLSERVER (default) or DB2"),
        QStringLiteral("KIND"), QStringLiteral("SQLSERVER"));
    const QCommandLineOption op(
        QStringLiteral("operator"),
        QStringLiteral("the operator code handed to the forms (default %1)").arg(DefaultOperator),
        QStringLiteral("CODE"), DefaultOperator);
    const QCommandLineOption open(
        QStringLiteral("open"),
        QStringLiteral("the form to open at start: input, modify, search or billsearch"),
        QStringLiteral("FORM"));
    const QCommandLineOption shot(
        QStringLiteral("screenshot"),
        QStringLiteral("once the opened form is shown, save the window as a PNG and exit (needs --open)"),
        QStringLiteral("FILE.png"));
    const QCommandLineOption module(
        QStringLiteral("module"),
        QStringLiteral("the module to load (default: %1 beside the program, else in ../bills/)")
            .arg(ModuleFile),
        QStringLiteral("PATH"));
    for (const QCommandLineOption* opt : {&db, &dialect, &op, &open, &shot, &module})
        parser.addOption(*opt);

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + QStringLiteral("\n") + parser.helpText(), 2);
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument: %1")
                        .arg(parser.positionalArguments().join(QLatin1Char(' '))),
                    2);
    o.Kind = parser.value(dialect).toUpper();
    if (o.Kind != QLatin1String("SQLSERVER") && o.Kind != QLatin1String("DB2"))
        return fail(QStringLiteral("--dialect must be SQLSERVER or DB2, not %1").arg(parser.value(dialect)),
                    2);
    o.Form = parser.value(open);
    o.Open = parser.isSet(open);
    if (o.Open && std::none_of(HostForms().begin(), HostForms().end(),
                               [&](const THostForm& f) { return o.Form == QLatin1String(f.Key); }))
        return fail(QStringLiteral("--open must be input, modify, search or billsearch, not %1").arg(o.Form),
                    2);
    if (parser.isSet(shot) && !o.Open)
        return fail(QStringLiteral("--screenshot needs --open"), 2);
    o.Shot = parser.value(shot);
    o.Code = parser.value(op).trimmed();
    if (o.Code.isEmpty())
        return fail(QStringLiteral("--operator must not be empty"), 2);
    o.Db = parser.isSet(db) ? parser.value(db) : defaultDatabase();
    o.Module = parser.isSet(module) ? parser.value(module) : findModule();
    return -1;
}

// Qt ends a program that finds no display with a hint at reinstalling; say what to do instead.
bool displayMissing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0)
            return false;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Shows the window with its forms until the host ends; the exit status.
int runWindow(const TComPtr<THostServer>& server, const THostOptions& options,
              const TEndSignals& endSignals) {
    THostSharedName sharedName;
    THostWindow window(server, options.Code);
    QString error;
    if (!window.LoadModule(options.Module, error))
        return fail(error);

    if (options.Shot.isEmpty()) {
        ShowFirstWindow(&window, QSize(WindowWidth, WindowHeight));
        if (options.Open && !window.OpenForm(options.Form, error))
            QMessageBox::critical(&window, QStringLiteral("错误"), error);
        return endSignals.Ended() ? 0 : QApplication::exec();
    }

    // A screenshot is of the default size whatever the screen.
    window.resize(WindowWidth, WindowHeight);
    window.show();
    TDialogWatch watch;
    const bool opened = window.OpenForm(options.Form, error);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ScreenshotSettleMs)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.grab().save(options.Shot, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(options.Shot));
    for (const QString& d : watch.Dialogs)
        fail(QStringLiteral("the form showed a dialog: %1").arg(d));
    if (!opened)
        return fail(error);
    if (!window.Form())
        return fail(QStringLiteral("the form closed itself"));
    return watch.Dialogs.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("subdist-host"));
    THostOptions options;
    {
        // The options are read before a display is needed, so that --help and mistakes work without one.
        QCoreApplication probe(argc, argv);
        if (const int code = readOptions(options); code >= 0)
            return code;
    }
    if (displayMissing(argc, argv))
        return fail(NoDisplay, 2);
    QApplication app(argc, argv);
    LoadQtTranslations();

    TEndSignals endSignals;

    const QString& path = options.Db;
    TComPtr<THostServer> server;
    try {
        if (!QFileInfo::exists(path)) {
            CreateSampleDatabase(path, QDate::currentDate());
            QTextStream(stdout) << "subdist-host: created the sample database " << path << Qt::endl;
        }
        server = THostServer::Open(path, options.Kind);
    } catch (const Exception& e) {
        return fail(e.Message());
    }
    server->SetOperator(options.Code);
    const int code = runWindow(server, options, endSignals);
    // The file is closed once the forms have gone with the window, so that its log is folded in and
    // the file alone holds every save.
    try {
        server->CloseDatabase();
    } catch (const Exception& e) {
        if (!endSignals.Ended() && options.Shot.isEmpty())
            QMessageBox::critical(nullptr, QStringLiteral("错误"), e.Message());
        return fail(e.Message());
    }
    return code;
}
