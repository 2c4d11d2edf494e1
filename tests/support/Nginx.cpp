/*
 * Runs a real nginx as a child process that serves a folder on a loopback port. Each start picks a
 * free port, writes a configuration into the prefix folder, forks, and polls until the port
 * accepts a connection or the child exits. _pid is positive while there is a child to reap, and
 * Stop is the common way to end one: it signals, waits and clears the field.
 */
#include "tests/support/Nginx.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/PollUntil.h"

namespace orv::test {

namespace {

bool Executable(const std::filesystem::path& path) {
    return access(path.c_str(), X_OK) == 0;
}

// Makes a real connection and drops it, so a listening server sees each successful probe as a
// client that sends nothing.
bool PortOpen(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool open = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return open;
}

}  // namespace

int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and getsockname reads the choice back. Closing the socket
    // gives the port up again, so nothing reserves it for the caller. The result is 0 when either
    // call fails.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool WaitForPort(int port, int timeoutMs) {
    return WaitFor([port] { return PortOpen(port); }, std::chrono::milliseconds(timeoutMs),
                   "the port", std::chrono::milliseconds(5));
}

std::string Nginx::Binary() {
    // The fixed places come first, since sbin folders are often absent from an ordinary user's
    // PATH. The result is empty when nginx is found nowhere.
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        if (Executable(candidate)) {
            return candidate;
        }
    }
    if (const char* path = std::getenv("PATH")) {
        std::stringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            if (!dir.empty() && Executable(std::filesystem::path(dir) / "nginx")) {
                return (std::filesystem::path(dir) / "nginx").string();
            }
        }
    }
    return {};
}

// The root is made absolute because nginx resolves a relative one against its own prefix, not the
// test's working directory.
Nginx::Nginx(std::filesystem::path root, std::string serverConfig)
    : _root(std::filesystem::absolute(std::move(root))), _serverConfig(std::move(serverConfig)) {
    // Another process may take the free port between our probe and nginx's
    // bind; try a few ports.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (TryStart()) {
            return;
        }
    }
    // The attempts share one prefix and the log is appended to, so the message can hold the output
    // of earlier attempts as well.
    throw std::runtime_error("nginx did not start: " + ErrorLog());
}

Nginx::~Nginx() {
    Stop(SIGTERM);
}

std::string Nginx::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::string Nginx::ErrorLog() const {
    std::ifstream in(_prefix / "error.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Nginx::Kill() {
    Stop(SIGKILL);
}

void Nginx::Stop(int signal) {
    // Makes a second call harmless, such as the destructor after Kill. It also matters because
    // kill() with 0 or -1 signals a whole group of processes.
    if (_pid <= 0) {
        return;
    }
    kill(_pid, signal);
    int status = 0;
    // Blocks until the child is gone, so no zombie stays behind and the number is not signalled
    // after the system reuses it.
    waitpid(_pid, &status, 0);
    _pid = -1;
}

bool Nginx::TryStart() {
    _port = FreeLoopbackPort();
    auto prefix = _prefix.Path();
    std::filesystem::create_directories(prefix / "temp");
    auto conf = prefix / "nginx.conf";
    {
        // The enclosing block closes the stream, which puts the whole configuration on disk before
        // nginx reads it.
        std::ofstream out(conf);
        // Without daemon mode and a master, the forked process is the server itself, so _pid is
        // the process to signal and wait for.
        out << "daemon off;\n"
            << "master_process off;\n"
            << "worker_processes 1;\n"
            // Only root may switch users; as root, stay root so the files of
            // the test's own temporary folders stay readable.
            << (geteuid() == 0 ? "user root;\n" : "") << "pid " << (prefix / "nginx.pid").string()
            << ";\n"
            << "error_log " << (prefix / "error.log").string() << " warn;\n"
            << "events { worker_connections 256; }\n"
            << "http {\n"
            << "  access_log " << (prefix / "access.log").string() << ";\n"
            << "  client_body_temp_path " << (prefix / "temp/body").string() << ";\n"
            << "  proxy_temp_path " << (prefix / "temp/proxy").string() << ";\n"
            << "  fastcgi_temp_path " << (prefix / "temp/fastcgi").string() << ";\n"
            << "  uwsgi_temp_path " << (prefix / "temp/uwsgi").string() << ";\n"
            << "  scgi_temp_path " << (prefix / "temp/scgi").string() << ";\n"
            << "  default_type application/octet-stream;\n"
            << "  sendfile on;\n"
            << "  keepalive_timeout 10;\n"
            << "  server {\n"
            << "    listen 127.0.0.1:" << _port << ";\n"
            << "    root " << _root.string() << ";\n"
            << "    " << _serverConfig << "\n"
            << "  }\n"
            << "}\n";
    }
    std::string binary = Binary();
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        std::string errorLog = (prefix / "error.log").string();
        // Sends stderr to the error log too, so complaints from before the configuration is read
        // also show up in ErrorLog.
        int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(err, STDERR_FILENO);
        execl(binary.c_str(), binary.c_str(), "-p", prefix.c_str(), "-e", errorLog.c_str(), "-c",
              conf.c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails, for example on an empty binary path. _exit skips the exit
        // handlers and buffered output inherited from the test process.
        _exit(127);
    }
    if (pid < 0) {
        return false;
    }
    _pid = pid;
    bool exited = false;
    const bool listening = WaitFor(
        [&] {
            int status = 0;
            // Looks for an early exit before probing the port, so a failed bind or a bad
            // configuration ends the wait without using up the 10 seconds.
            exited = waitpid(_pid, &status, WNOHANG) == _pid;
            return exited || PortOpen(_port);
        },
        std::chrono::seconds(10), "nginx to listen", std::chrono::milliseconds(5));
    // The poll has already reaped the child, so the field is cleared without sending a signal.
    if (exited) {
        _pid = -1;
        return false;
    }
    // Still running but not accepting: it is killed so that the next attempt does not leave it
    // behind.
    if (!listening) {
        Stop(SIGKILL);
    }
    return listening;
}

}  // namespace orv::test
