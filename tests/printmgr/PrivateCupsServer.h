#pragma once

// The CUPS servers printing tests reach: never the machine's own. A test
// points this process at a server of its own, or at none at all, so it gives
// the same result with and without printers on the machine.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

// Points the CUPS client library of this process at the server listening on
// `socket` while it lives, then back at the one it reached before.
class CupsServerScope {
public:
    explicit CupsServerScope(const std::string& socket)
    {
        if (const char* before = std::getenv("CUPS_SERVER"))
            before_ = before;
        setenv("CUPS_SERVER", socket.c_str(), 1);
        cupsSetServer(nullptr);
    }
    ~CupsServerScope()
    {
        if (before_)
            setenv("CUPS_SERVER", before_->c_str(), 1);
        else
            unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    CupsServerScope(const CupsServerScope&) = delete;
    CupsServerScope& operator=(const CupsServerScope&) = delete;

private:
    std::optional<std::string> before_;
};

// A CUPS server of the test's own, in a folder of its own, with the queues
// given (the first the default; each printing into /dev/null, accepting jobs
// or rejecting every one as cupsreject makes it); this process reaches it
// while it lives. `problem` says why it could not be started.
class PrivateCupsServer {
public:
    struct Queue {
        const char* name;
        bool accepting;
    };

    PrivateCupsServer(const std::filesystem::path& folder, std::initializer_list<Queue> queues) : folder_(folder)
    {
        const std::string root = folder.string();
        std::filesystem::create_directories(folder / "spool");
        std::ofstream(folder / "cupsd.conf") << "Listen " << socket() << "\nBrowsing No\nDefaultAuthType None\n"
                                             << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             << "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                             << "    Allow all\n  </Limit>\n</Policy>\n";
        std::ofstream(folder / "cups-files.conf")
            << "FileDevice Yes\nServerRoot " << root << "\nRequestRoot " << root << "/spool\nTempDir " << root
            << "/spool\nCacheDir " << root << "\nStateDir " << root << "\nErrorLog " << root
            << "/error_log\nAccessLog " << root << "/access_log\nPageLog " << root << "/page_log\n";
        daemon_.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), path("cupsd.conf"), QStringLiteral("-s"),
                       path("cups-files.conf")});
        if (!daemon_.waitForStarted()) {
            problem = "cupsd does not start";
            return;
        }
        for (int wait = 0; wait < 200 && !std::filesystem::exists(socket()); ++wait)
            QThread::msleep(50);
        scope_.emplace(socket());
        bool first = true;
        for (const Queue& queue : queues) {
            const QString name = QString::fromUtf8(queue.name);
            if (!admin("lpadmin", {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
                                   QStringLiteral("-m"), QStringLiteral("raw"), QStringLiteral("-E")}) ||
                (!queue.accepting && !admin("cupsreject", {name})) ||
                (first && !admin("lpadmin", {QStringLiteral("-d"), name})))
                problem = "the queues cannot be set up (lpadmin, cupsreject)";
            first = false;
        }
    }
    ~PrivateCupsServer()
    {
        scope_.reset();
        daemon_.terminate();
        daemon_.waitForFinished();
    }

    // Removes the queue `name` from the server.
    bool remove(const char* name) { return admin("lpadmin", {QStringLiteral("-x"), QString::fromUtf8(name)}); }

    std::string problem;

private:
    std::string socket() const { return (folder_ / "cups.sock").string(); }
    QString path(const char* name) const { return QString::fromStdString((folder_ / name).string()); }
    // Runs a CUPS administration program against this server, for half a
    // minute at most.
    bool admin(const char* program, QStringList arguments) const
    {
        arguments.prepend(QString::fromStdString(socket()));
        arguments.prepend(QStringLiteral("-h"));
        QProcess process;
        process.start(QStringLiteral("/usr/sbin/") + QString::fromUtf8(program), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    std::filesystem::path folder_;
    QProcess daemon_;
    std::optional<CupsServerScope> scope_;
};
