#include "platform/activation/SocketActivationListener.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

constexpr std::size_t maxLine = 64;
constexpr int clientTimeoutMs = 5000;
// Connections read at once; more wait in the backlog until one is done.
constexpr std::size_t maxClients = 16;
// How long accepting pauses when the process is out of file descriptors.
constexpr int descriptorPauseMs = 1000;

} // namespace

class SocketActivationListener::Receiver
{
public:
    explicit Receiver(int socket) : m_socket(socket)
    {
        m_resume.setSingleShot(true);
        QObject::connect(&m_resume, &QTimer::timeout, [this] { acceptAll(); });
    }
    ~Receiver() { stop(); }

    void start(Handler handler)
    {
        m_handler = std::move(handler);
        if (m_notifier || m_socket < 0)
            return;
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { acceptAll(); });
        // Requests that came before now wait in the backlog.
        acceptAll();
    }

    void stop()
    {
        m_resume.stop();
        m_notifier.reset();
        for (auto& [fd, client] : m_clients) {
            client.notifier->setEnabled(false);
            ::close(fd);
        }
        m_clients.clear();
        m_handler = nullptr;
    }

private:
    struct Client
    {
        std::unique_ptr<QSocketNotifier> notifier;
        std::unique_ptr<QTimer> timeout;
        std::string line;
    };

    void acceptAll()
    {
        if (!m_notifier)
            return;
        m_notifier->setEnabled(true);
        while (true) {
            if (m_clients.size() >= maxClients) {
                // The listening socket stays readable: wait for a client to finish instead.
                m_notifier->setEnabled(false);
                return;
            }
            const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // The connection stays pending; try again once descriptors may be free.
                    m_notifier->setEnabled(false);
                    m_resume.start(descriptorPauseMs);
                }
                return;
            }
            ucred peer{};
            socklen_t length = sizeof peer;
            if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
                ::close(fd);
                continue;
            }
            auto& client = m_clients[fd];
            client.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(client.notifier.get(), &QSocketNotifier::activated, [this, fd] { read(fd); });
            client.timeout = std::make_unique<QTimer>();
            client.timeout->setSingleShot(true);
            QObject::connect(client.timeout.get(), &QTimer::timeout, [this, fd] { drop(fd); });
            client.timeout->start(clientTimeoutMs);
            read(fd);
        }
    }

    void read(int fd)
    {
        const auto it = m_clients.find(fd);
        if (it == m_clients.end())
            return;
        auto& line = it->second.line;
        char buffer[maxLine];
        while (true) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0)
                return drop(fd);
            line.append(buffer, static_cast<std::size_t>(n));
            if (const auto end = line.find('\n'); end != std::string::npos) {
                const std::string action = line.substr(0, end);
                ::send(fd, "ok\n", 3, MSG_NOSIGNAL);
                drop(fd);
                if (m_handler)
                    m_handler(action.empty() ? std::nullopt : std::optional<std::string>(action));
                return;
            }
            if (line.size() > maxLine)
                return drop(fd);
        }
    }

    void drop(int fd)
    {
        const auto it = m_clients.find(fd);
        if (it == m_clients.end())
            return;
        // The notifier and timer may be the objects whose signal runs now: delete them later.
        it->second.notifier->setEnabled(false);
        it->second.notifier.release()->deleteLater();
        it->second.timeout.release()->deleteLater();
        m_clients.erase(it);
        ::close(fd);
        if (m_notifier && !m_notifier->isEnabled() && !m_resume.isActive())
            QTimer::singleShot(0, m_notifier.get(), [this] { acceptAll(); });
    }

    int m_socket;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_resume;
    std::map<int, Client> m_clients;
};

SocketActivationListener::SocketActivationListener(int listeningSocket)
    : m_receiver(std::make_unique<Receiver>(listeningSocket))
{
}

SocketActivationListener::~SocketActivationListener() = default;

void SocketActivationListener::start(Handler handler)
{
    m_receiver->start(std::move(handler));
}

void SocketActivationListener::stop()
{
    m_receiver->stop();
}

} // namespace tarnwick::platform
