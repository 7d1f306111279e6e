// zumaro-sandbox: runs the local stand-in of the maker's services until SIGINT or SIGTERM.
//
//   zumaro-sandbox [--host 127.0.0.1] [--port N] [--data FOLDER]
//
// Without options the host and port come from the deployment settings ("sandbox.host", "sandbox.port":
// resources/settings.json, overridden by the file named in ZUMARO_SETTINGS). --port 0 takes any free port.
// Each answered request is written to standard output as a line "request <method> <path> <status> <ms>ms".
// The faults it plays from the start come from "sandbox.faults" (FaultModes.h). --data keeps what people did (the
// carts, addresses and trades, WorldState.h) in that folder, so that the next start on it goes on from there.

#include "sandbox/MessagingServer.h"
#include "sandbox/SandboxServer.h"

#include "platform/foundation/Settings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: zumaro-sandbox [--host 127.0.0.1] [--port N] [--data FOLDER]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    zm::sandbox::SandboxConfig config;
    auto fromSettings = zm::sandbox::configFromSettings(fnd::Settings::shared());
    if (fromSettings)
        config = *fromSettings;

    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (option == "--host") {
            config.host = value;
        } else if (option == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535)
                return usage();
            config.port = static_cast<int>(port);
            portGiven = true;
        } else if (option == "--data") {
            config.dataFolder = value;
        } else {
            return usage();
        }
    }
    if (!fromSettings && !portGiven) {
        std::fprintf(stderr, "zumaro-sandbox: %s; give --port\n", fromSettings.error().message.c_str());
        return 1;
    }

    config.requestLog = [](const std::string& line) {
        std::printf("request %s\n", line.c_str());
        std::fflush(stdout);
    };

    // The signals are waited for on this thread; the server's threads inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto server = zm::sandbox::SandboxServer::start(config);
    if (!server) {
        std::fprintf(stderr, "zumaro-sandbox: %s\n", server.error().message.c_str());
        return 1;
    }
    std::printf("zumaro-sandbox listening on %s, messaging on %s\n", (*server)->baseUrl().c_str(),
                (*server)->messaging().address().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    (*server)->stop();
    return 0;
}
