/*
 * Carries a launch request from a later start to the running instance over a Unix-domain stream
 * socket. handOver encodes the request as NUL-ended entries after a four-byte length, sends it,
 * waits for the answer and confirms; listen binds the socket with owner-only permissions and
 * starts a Listener thread. The Listener polls its wake pipe, the server socket and each open
 * caller, answers a complete message at once and passes a confirmed request to deliver, which
 * queues it onto the main thread. Destroying the SingleInstance wakes and joins that thread, then
 * removes the socket file.
 */
#include "app/SingleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sent as soon as a whole message has arrived; handOver only checks that the reply starts with it.
const char* const answer = "ok";
// The caller's last bytes: the Listener carries out the request only when exactly these follow the
// message.
const char* const confirmation = "go";
// A caller that never finishes its message, or never confirms, is not
// waited for longer.
constexpr int callerTimeoutMs = 10000;

// Matched against whole entries by requestOf; "-i" takes the entry after it as the import path.
const char* const importEntry = "-i";
const char* const exampleEntry = "--example";

// Each entry ends in a NUL, so the body split on NUL ends in an empty part, which requestOf skips
// as not absolute.
QByteArray encode(const LaunchRequest& request)
{
    QByteArray body;
    auto entry = [&body](const QByteArray& text) {
        body += text;
        body += '\0';
    };
    if (request.example)
        entry(exampleEntry);
    if (!request.importFile.isEmpty()) {
        entry(importEntry);
        entry(request.importFile.toUtf8());
    }
    for (const QString& f : request.files)
        entry(f.toUtf8());
    // The prefix counts the body only; e.g. one path "/a/b" gives a 5-byte body and the prefix
    // bytes 00 00 00 05.
    const quint32 n = quint32(body.size());
    QByteArray message;
    message.reserve(int(4 + n));
    for (int shift = 24; shift >= 0; shift -= 8)
        message += char((n >> shift) & 0xff);
    return message + body;
}

// A descriptor closed on every way out.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f)
            : fd(f)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Hands the descriptor on to the caller, who must close it; the destructor then closes
    // nothing.
    int release() { return std::exchange(fd, -1); }
};

// False for a path too long for a socket address.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The >= leaves at least one zero byte after the path in the zeroed sun_path; an empty path is
    // refused too.
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// A connection to the socket, each send and receive on it waiting at most
// timeoutMs; -1 when nobody listens there.
int connectTo(const QString& path, int timeoutMs)
{
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.fd < 0)
        return -1;
    // These bound the blocking send and recv that handOver does; e.g. 3000 ms gives 3 s and 0 µs,
    // 500 ms gives 0 s and 500000 µs.
    timeval limit{};
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    ::setsockopt(fd.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    ::setsockopt(fd.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    int status;
    // Retried while a signal interrupts the connect.
    do
        status = ::connect(fd.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (status != 0 && errno == EINTR);
    // On failure the Descriptor's destructor closes the socket.
    return status == 0 ? fd.release() : -1;
}

bool sendAll(int fd, const char* bytes, std::size_t size)
{
    for (std::size_t sent = 0; sent < size;) {
        // MSG_NOSIGNAL makes a vanished peer an error return instead of SIGPIPE ending the
        // process.
        const ssize_t n = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes sent counts as failure, so the loop cannot spin; on the Listener's
        // non-blocking sockets EAGAIN also ends it with false.
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

// The request of a complete message's body.
LaunchRequest requestOf(const QByteArray& body)
{
    LaunchRequest r;
    // The sender made its paths absolute; a relative one would be read
    // against the wrong folder.
    auto absolute = [](const QString& path) { return !path.isEmpty() && QDir::isAbsolutePath(path); };
    const QList<QByteArray> parts = body.split('\0');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == exampleEntry) {
            r.example = true;
        } else if (parts[i] == importEntry) {
            // A trailing "-i" is ignored; the entry after it is consumed even when not absolute,
            // so it is never taken as a file to open.
            if (i + 1 < parts.size()) {
                const QString path = QString::fromUtf8(parts[++i]);
                if (absolute(path))
                    r.importFile = path;
            }
        } else if (const QString file = QString::fromUtf8(parts[i]); absolute(file)) {
            r.files << file;
        }
    }
    return r;
}

} // namespace

// The listening socket, served by a thread of its own: it reads each
// caller's message, answers it at once and hands confirmed files to the
// main thread.
struct SingleInstance::Listener {
    // One accepted connection: its bytes gather across polls, answered keeps the answer to one
    // send, and the deadline is set at accept time.
    struct Caller {
        int fd = -1;
        QByteArray received;
        bool answered = false;
        std::chrono::steady_clock::time_point deadline;
    };

    // The non-blocking listening socket; any event on wake[0], fed through wake[1], ends run().
    int server = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    // Set by listen and called on the listener thread, never the main thread.
    std::function<void(const LaunchRequest&)> deliver;
    std::vector<Caller> callers;

    // One byte into the pipe makes poll return with fds[0] readable; the thread is joined before
    // the descriptors it polls are closed.
    ~Listener()
    {
        if (thread.joinable()) {
            const char stop = 0;
            while (::write(wake[1], &stop, 1) < 0 && errno == EINTR) { }
            thread.join();
        }
        for (Caller& c : callers)
            ::close(c.fd);
        for (int fd : {server, wake[0], wake[1]})
            if (fd >= 0)
                ::close(fd);
    }

    void run()
    {
        for (;;) {
            std::vector<pollfd> fds;
            // Fixed layout: 0 the wake pipe, 1 the server, then one entry per caller in vector
            // order, which the loops below index as i + 2.
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({server, POLLIN, 0});
            for (const Caller& c : callers)
                fds.push_back({c.fd, POLLIN, 0});
            // Until the next caller's deadline; without callers, until woken.
            const auto now = std::chrono::steady_clock::now();
            int timeout = -1;
            for (const Caller& c : callers) {
                const auto left
                    = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
                // The +1 keeps poll from returning just before a deadline; e.g. a deadline 2500.4
                // ms away gives 2500, so 2501 ms. Past deadlines give 0, so poll returns at once.
                const int ms = int(std::clamp<qint64>(left + 1, 0, callerTimeoutMs));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
            // A poll error other than EINTR ends the thread; the socket then stays bound but
            // nobody answers.
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                return;
            if (fds[0].revents)
                return;
            // Callers first: accepting may add to the list.
            std::vector<bool> done(callers.size(), false);
            // Done when read finishes the caller or its deadline has passed, even if it sent
            // nothing; callers are handled before accept so fds indices still match.
            for (std::size_t i = 0; i < callers.size(); ++i)
                done[i] = (fds[i + 2].revents && !read(callers[i]))
                    || std::chrono::steady_clock::now() >= callers[i].deadline;
            // Erased from the back so the indices not yet visited stay valid.
            for (std::size_t i = callers.size(); i-- > 0;)
                if (done[i]) {
                    ::close(callers[i].fd);
                    callers.erase(callers.begin() + std::ptrdiff_t(i));
                }
            if (fds[1].revents)
                accept();
        }
    }

    void accept()
    {
        for (;;) {
            // Loops until no connection is waiting; each new socket is non-blocking, so read never
            // stalls the thread.
            const int fd = ::accept4(server, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return; // none waiting (or none we can take now)
            }
            Caller c;
            c.fd = fd;
            c.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(callerTimeoutMs);
            callers.push_back(std::move(c));
        }
    }

    // Takes what the caller sent; false once the caller is done with.
    bool read(Caller& caller)
    {
        bool ended = false;
        for (;;) {
            char chunk[4096];
            const ssize_t n = ::recv(caller.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                caller.received.append(chunk, n);
                // More than the prefix, the largest body and the two confirmation bytes ends the
                // caller at once.
                if (caller.received.size() > 4 + maxMessageBytes + 2)
                    return false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Ended when the peer closed or a real error occurred; EAGAIN only means everything
            // sent so far has been read.
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        const QByteArray& received = caller.received;
        // Fewer than four bytes: keep waiting unless the peer has gone.
        if (received.size() < 4)
            return !ended;
        quint32 n = 0;
        // Big-endian, as encode wrote it.
        for (int i = 0; i < 4; ++i)
            n = (n << 8) | quint8(received[i]);
        const qsizetype message = qsizetype(4 + n);
        const qsizetype whole = message + qsizetype(std::strlen(confirmation));
        // E.g. n = 10: message = 14 and whole = 16; an oversized length, or any byte past whole,
        // drops the caller without delivering.
        if (n > quint32(maxMessageBytes) || received.size() > whole)
            return false;
        // The answer goes out as soon as the full message is in, before the confirmation.
        if (received.size() >= message && !caller.answered) {
            // At once, whatever the main thread is doing.
            caller.answered = true;
            if (!sendAll(caller.fd, answer, std::strlen(answer)))
                return false;
        }
        if (received.size() < whole)
            return !ended;
        // Confirmed: the caller heard the answer in time and leaves the
        // files to us.
        if (received.mid(message) == confirmation) {
            const LaunchRequest request = requestOf(received.mid(4, n));
            if (!request.empty())
                deliver(request);
        }
        // The caller is closed after a delivery as well.
        return false;
    }
};

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    // Only an instance that listened removes the file; reset joins the thread first.
    if (listener_) {
        listener_.reset();
        QFile::remove(socketPath_);
    }
}

QString SingleInstance::defaultSocketPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return QString();
    // Only a directory of our own that nobody else may enter.
    struct stat st;
    // stat follows links; the directory must be this user's, with no group or other permission
    // bits.
    if (::stat(runtime.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || (st.st_mode & 0077) != 0)
        return QString();
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    // E.g. DISPLAY ":0" becomes "_0", giving "vexa-_0.socket"; with neither variable set the name
    // is "vexa-.socket".
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("vexa-%1.socket").arg(display));
}

bool SingleInstance::handOver(const QString& socketPath, const LaunchRequest& request, int timeoutMs)
{
    if (socketPath.isEmpty() || request.empty())
        return false;
    const QByteArray message = encode(request);
    // Refused before connecting, since the Listener would drop a message this long.
    if (message.size() > 4 + maxMessageBytes)
        return false;
    Descriptor socket(connectTo(socketPath, timeoutMs));
    if (socket.fd < 0 || !sendAll(socket.fd, message.constData(), std::size_t(message.size())))
        return false;
    QByteArray reply;
    // Stops at two bytes, at close, or when the receive timeout set by connectTo runs out.
    while (reply.size() < 2) {
        char chunk[16];
        const ssize_t n = ::recv(socket.fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(chunk, n);
    }
    // Without the answer in time nothing is confirmed, and the instance
    // drops the files: this start opens them itself.
    return reply.startsWith(answer) && sendAll(socket.fd, confirmation, std::strlen(confirmation));
}

bool SingleInstance::listen(const QString& socketPath, std::function<void(const LaunchRequest&)> handler)
{
    if (socketPath.isEmpty() || listener_)
        return false;
    // A socket that answers belongs to a running instance and stays; one
    // nobody answers at is what an instance that ended without cleaning up
    // leaves.
    if (Descriptor(connectTo(socketPath, 500)).fd >= 0)
        return false;
    sockaddr_un address;
    if (!addressOf(socketPath, address))
        return false;
    // bind fails on an existing path, so the stale file goes first.
    QFile::remove(socketPath);
    Descriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (server.fd < 0 || ::bind(server.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // This user's only, before anyone may connect.
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(server.fd, 16) != 0) {
        QFile::remove(socketPath);
        return false;
    }
    auto listener = std::make_unique<Listener>();
    if (::pipe2(listener->wake, O_CLOEXEC) != 0) {
        QFile::remove(socketPath);
        return false;
    }
    // The members are set only after every system call has succeeded, so a failed listen leaves
    // the object as it was.
    handler_ = std::move(handler);
    socketPath_ = socketPath;
    listener->server = server.release();
    // A queued call can still be pending after the SingleInstance is gone; the QPointer then turns
    // it into nothing.
    QPointer<SingleInstance> self(this);
    listener->deliver = [self](const LaunchRequest& request) {
        // Queued on the application object, so the lambda, holding its own copy of the request,
        // runs on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, request] {
                if (self)
                    self->deliver(request);
            },
            Qt::QueuedConnection);
    };
    listener_ = std::move(listener);
    // Started last, once the Listener is complete; the raw pointer stays valid because the
    // destructor joins before freeing it.
    listener_->thread = std::thread([l = listener_.get()] { l->run(); });
    return true;
}

void SingleInstance::deliver(const LaunchRequest& request)
{
    if (handler_)
        handler_(request);
}
