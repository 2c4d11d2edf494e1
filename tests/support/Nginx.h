#pragma once
// A real nginx serving a folder on a free loopback port, for downloads that
// go through a real web server. Runs as the current user with its own prefix,
// configuration, pid and log files in a temporary folder, as one process
// (no master), so Kill() really stops the serving process mid-transfer.
//
//   ORV_SKIP_WITHOUT_NGINX();
//   orv::test::Nginx nginx(root.Path());
//   std::string url = nginx.Url("/file.bin");

#include <sys/types.h>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

// Skips the running test when no nginx binary is installed.
#define ORV_SKIP_WITHOUT_NGINX()                                                      \
    do {                                                                              \
        if (::orv::test::Nginx::Binary().empty()) {                                   \
            GTEST_SKIP() << "nginx is not installed (package nginx-light); skipping"; \
        }                                                                             \
    } while (0)

namespace orv::test {

class Nginx {
public:
    // The nginx program, or empty when none is installed.
    static std::string Binary();

    // Starts serving root and waits until the port accepts connections.
    // Throws std::runtime_error (with nginx's error log) when it cannot.
    // serverConfig: extra directives for the server block ("limit_rate 1m;").
    explicit Nginx(std::filesystem::path root, std::string serverConfig = {});
    ~Nginx();
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    int Port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by path (which starts with "/").
    std::string Url(const std::string& path) const;
    // SIGKILL, at once: transfers in flight break off.
    void Kill();
    bool Running() const { return _pid > 0; }
    std::string ErrorLog() const;

private:
    bool TryStart();
    void Stop(int signal);

    std::filesystem::path _root;
    std::string _serverConfig;
    TempDir _prefix;
    int _port = 0;
    pid_t _pid = -1;
};

// A port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
// Polls until something accepts TCP connections on 127.0.0.1:port.
bool WaitForPort(int port, int timeoutMs);

}  // namespace orv::test
