// Starts the program as main() does, with the program folder of the build,
// and prints the time from main() to the main window being on the screen.
// With --shots <folder> it also writes screenshots of the whole screen:
// "init.png" with the start-up window, "splash.png" while the main window is loading (once the formula table is
// read), "main.png" when it is up, then "menu.png" with the Help menu open
// and "about.png" with the about box. Run it under Xvfb for the pictures.
// --update-service <url> (and --trust <certificate> for a local service)
// points the start's update check elsewhere; --exit-when-shown ends the
// process as soon as the main window is on the screen.
//
// With --rounds <n> it instead times, from outside, whole starts of itself
// and of the bare Qt widgets program beside it (qx_minimalwindow), in n
// interleaved rounds per update service: one at a closed port, one that
// accepts and never answers, one that answers a byte a second. Every start
// has a fresh user folder. --cpus <list> pins the starts to those cores.
#include "app/wiring.h"
#include "foundation/errorlog.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <string>
#include <vector>

namespace {

void Shoot(const QString &folder, const char *name)
{
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    if (QScreen *s = QGuiApplication::primaryScreen())
        s->grabWindow(0).save(folder + QLatin1Char('/') + QLatin1String(name));
}

// Lets the windows paint for a while.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Notes the moment the main window is first exposed, also while a nested
// event loop (the update check's wait) runs.
class ShownFilter : public QObject {
public:
    std::function<QWidget *()> main;
    std::optional<std::chrono::steady_clock::time_point> shown;
    std::function<void()> onShown;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (shown || e->type() != QEvent::Expose)
            return false;
        QWidget *w = main ? main() : nullptr;
        if (w && o == w->windowHandle() && w->windowHandle()->isExposed()) {
            shown = std::chrono::steady_clock::now();
            if (onShown)
                onShown();
        }
        return false;
    }
};

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The update services of the rounds, on 127.0.0.1.
struct Services {
    // Accepts and never answers (the TLS handshake waits for ever).
    QTcpServer stalled;
    // Answers over TLS, one byte of a long reply a second.
    QSslServer trickling;
    quint16 closed = 0;
    std::vector<QTcpSocket *> held;

    explicit Services(const QString &certificates)
    {
        stalled.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&stalled, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket *s = stalled.nextPendingConnection())
                held.push_back(s);
        });
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(readBytes(certificates + QStringLiteral("/localhost.crt"))));
        conf.setPrivateKey(QSslKey(readBytes(certificates + QStringLiteral("/localhost.key")), QSsl::Rsa));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        trickling.setSslConfiguration(conf);
        trickling.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&trickling, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket *s = trickling.nextPendingConnection())
                trickle(s);
        });
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closed = probe.serverPort();
    }

    void trickle(QTcpSocket *socket)
    {
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100000, 'x');
        auto *drip = new QTimer(socket);
        auto next = std::make_shared<qsizetype>(0);
        // The first byte once the request is in, then one a second.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, drip] {
            socket->readAll();
            if (!drip->isActive())
                drip->start(1000);
        });
        QObject::connect(drip, &QTimer::timeout, socket, [socket, next, reply] {
            if (*next < reply.size())
                socket->write(reply.mid((*next)++, 1));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

struct Figures {
    std::vector<double> program, minimal;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One start, from the spawn to its line on the main window; nothing when it
// did not come up within the limit.
std::optional<double> timeStart(const QString &exe, const QStringList &args)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(var), home.path() + QLatin1Char('/') + QString::fromLatin1(var));
    for (const char *var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        QDir().mkpath(env.value(QString::fromLatin1(var)));
    QProcess p;
    p.setProcessEnvironment(env);
    // Their complaints (no sound device, ...) would drown the figures.
    p.setStandardErrorFile(QProcess::nullDevice());
    std::optional<double> ms;
    QEventLoop loop;
    QByteArray out;
    std::chrono::steady_clock::time_point t0;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, [&] {
        out += p.readAllStandardOutput();
        if (!ms && out.contains("main window shown")) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            loop.quit();
        }
    });
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    t0 = std::chrono::steady_clock::now();
    p.start(exe, args);
    loop.exec();
    // The started process ends with its main window; one that hangs is ended.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return ms;
}

void pinTo(const char *list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &n : QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts))
        CPU_SET(n.toInt(), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        std::fprintf(stderr, "the starts are not pinned\n");
}

int runRounds(int argc, char **argv, int rounds, const std::string &program)
{
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString minimal = QCoreApplication::applicationDirPath() + QStringLiteral("/qx_minimalwindow");
    const QString certificates = QStringLiteral(QX_SOURCE_DIR "/tests/online");
    Services services(certificates);
    struct Service {
        const char *name;
        QString url;
    };
    const Service kinds[] = {
        {"closed port", QStringLiteral("https://127.0.0.1:%1").arg(services.closed)},
        {"stalled", QStringLiteral("https://127.0.0.1:%1").arg(services.stalled.serverPort())},
        {"trickling", QStringLiteral("https://127.0.0.1:%1").arg(services.trickling.serverPort())},
    };
    std::printf("%d interleaved rounds each; exec to main window shown, milliseconds (median, min, max)\n", rounds);
    for (const Service &k : kinds) {
        Figures f;
        const QStringList args{QStringLiteral("--program"),        QString::fromStdString(program),
                               QStringLiteral("--update-service"), k.url,
                               QStringLiteral("--trust"),          certificates + QStringLiteral("/localhost.crt"),
                               QStringLiteral("--exit-when-shown")};
        for (int r = 0; r < rounds; ++r) {
            // Which goes first alternates, so that neither always starts warm.
            for (int i = 0; i < 2; ++i) {
                const bool ours = (i == 0) == (r % 2 == 0);
                const auto ms = ours ? timeStart(self, args) : timeStart(minimal, {});
                if (!ms) {
                    std::fprintf(stderr, "%s did not show its main window\n",
                                 ours ? "the program" : "the minimal program");
                    return 1;
                }
                (ours ? f.program : f.minimal).push_back(*ms);
            }
        }
        auto line = [](const char *who, const std::vector<double> &v) {
            std::printf("  %-16s %8.1f %8.1f %8.1f\n", who, median(v), *std::min_element(v.begin(), v.end()),
                        *std::max_element(v.begin(), v.end()));
        };
        std::printf("update service %s:\n", k.name);
        line("program", f.program);
        line("minimal program", f.minimal);
        std::printf("  ratio of the medians: %.2f\n", median(f.program) / median(f.minimal));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto t0 = std::chrono::steady_clock::now();
    QString shots;
    std::string program = QX_PROGRAM_DIR;
    std::string updateService;
    QString trust;
    bool exitWhenShown = false;
    int rounds = 0;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--exit-when-shown") == 0)
            exitWhenShown = true;
        else if (value && std::strcmp(argv[i], "--shots") == 0)
            shots = QString::fromLocal8Bit(argv[++i]);
        else if (value && std::strcmp(argv[i], "--program") == 0)
            program = argv[++i];
        else if (value && std::strcmp(argv[i], "--update-service") == 0)
            updateService = argv[++i];
        else if (value && std::strcmp(argv[i], "--trust") == 0)
            trust = QString::fromLocal8Bit(argv[++i]);
        else if (value && std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[++i]);
        else if (value && std::strcmp(argv[i], "--cpus") == 0)
            pinTo(argv[++i]);
    }
    if (rounds > 0)
        return runRounds(argc, argv, rounds, program);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora4"));
    QApplication::setQuitOnLastWindowClosed(false);
    qx::dialogs::setApplicationTitle("Quexel 4");

    auto ctx = std::make_unique<qx::AppContext>(qx::FoundationContext(
        qx::Folders(program, qx::Folders::defaultUserFolder()), qx::SettingsStore::fromEnvironment()));
    if (!updateService.empty())
        ctx->saveSetting("Online", "UpdateService", updateService);
    if (!trust.isEmpty()) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(QSslCertificate::fromPath(trust));
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    qx::setUpProgramMidi(*ctx);
    qx::wireProgram(*ctx);

    ShownFilter shown;
    shown.main = [&ctx]() -> QWidget * { return ctx->main; };
    auto report = [&] {
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        std::printf("start to main window shown: %.1f ms\n", ms(t0, *shown.shown));
        std::fflush(stdout);
    };
    if (exitWhenShown)
        shown.onShown = [&] {
            report();
            std::_Exit(0);
        };
    app.installEventFilter(&shown);

    if (!shots.isEmpty()) {
        // The update check runs while the start-up window is up.
        auto check = ctx->hooks.CheckForUpdate;
        ctx->hooks.CheckForUpdate = [check, shots](qx::AppContext &c, bool &show) {
            Settle(200);
            Shoot(shots, "init.png");
            // A build without the update check has none: no error.
            if (check)
                check(c, show);
        };
        // The patch selection runs once the formula table is read: the
        // splash then shows its progress part of the way.
        auto select = ctx->hooks.SelectSavedPatch;
        ctx->hooks.SelectSavedPatch = [select, shots](qx::AppContext &c) {
            Shoot(shots, "splash.png");
            if (!select)
                throw qx::RuntimeError(qx::ErrObjectNotSet, std::string("The patch selection is ") + qx::kNotAvailable);
            select(c);
        };
    }

    const auto t1 = std::chrono::steady_clock::now();
    qx::Main(*ctx);
    const auto t2 = std::chrono::steady_clock::now();
    if (!ctx->main) {
        std::fprintf(stderr, "the main window did not come up\n");
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    while (!shown.shown && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto t3 = shown.shown.value_or(std::chrono::steady_clock::now());
    // The window may be on the screen before the start routine returns.
    const auto t2Shown = std::min(t2, t3);
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("start to main window shown: %.1f ms (set-up %.1f ms, start routine and load %.1f ms, "
                "until on screen %.1f ms)\n",
                ms(t0, t3), ms(t0, t1), ms(t1, t2Shown), ms(t2Shown, t3));
    if (!shots.isEmpty()) {
        Settle(500);
        Shoot(shots, "main.png");
        // The Help menu open, then the about box.
        QMenu *help = ctx->main->mnuHelp;
        help->popup(ctx->main->mapToGlobal(
            QPoint(ctx->main->menuBar()->actionGeometry(help->menuAction()).left(), ctx->main->menuBar()->height())));
        Settle(300);
        Shoot(shots, "menu.png");
        help->hide();
        ctx->main->mnuHelpItem_Click(21);
        Settle(300);
        Shoot(shots, "about.png");
    }

    qx::unloadWindows(*ctx);
    return 0;
}
