#pragma once

// An X server of a test suite's own (Xvfb, no window manager) with the toolkit's application on
// it. Nothing starts without Xvfb; a suite then skips.
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace tarnwick::testing {

class PrivateXServer
{
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer()
    {
        m_application.reset();
        if (m_server) {
            m_server->terminate();
            m_server->waitForFinished(5000);
        }
    }

    // Whether the server and the application on it are up.
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // The server picks a free display itself and names it on standard output.
        m_server = std::make_unique<QProcess>();
        m_server->start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        if (!m_server->waitForStarted(5000) || !m_server->waitForReadyRead(20000))
            return false;
        qputenv("DISPLAY", ":" + m_server->readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
        return true;
    }

    static constexpr const char* skipReason = "no X server (Xvfb, Debian package xvfb; ./dev test installs it)";

private:
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QGuiApplication> m_application;
};

} // namespace tarnwick::testing
