// marlune-news-server: the sample news server for ./dev run and for trying the app.
#include "NewsCatalog.h"
#include "NewsServer.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

struct Options {
    std::string host { "127.0.0.1" };
    int port { 8080 };
    std::string data { std::string(MARLUNE_SOURCE_DIR) + "/devtools/data" };
};

constexpr const char* usage = "usage: marlune-news-server [--port N] [--host ADDRESS] [--data FOLDER]\n"
                              "  --port N        port to listen on, 0 for any free port (default 8080)\n"
                              "  --host ADDRESS  address to listen on (default 127.0.0.1: this machine only)\n"
                              "  --data FOLDER   folder with news.json and img/ (default devtools/data)\n";

// Reads decimal text into port, which is written only on success. Empty text is refused
// explicitly, since strtol would stop at its terminator as if it had parsed. "80a" leaves end at
// the 'a' and fails. A number too big for long comes back as the largest or smallest long, so the
// range test refuses it too.
bool parsePort(const std::string& text, int& port)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // Options come in name and value pairs, so a name in the last place has no value and ends
        // the parse, as with a lone "--port".
        if (name == "--help" || name == "-h" || i + 1 >= argc)
            return false;
        std::string value = argv[++i];
        if (name == "--port") {
            if (!parsePort(value, options.port))
                return false;
        } else if (name == "--host") {
            options.host = value;
        } else if (name == "--data") {
            options.data = value;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << usage;
        return 2;
    }
    std::string error;
    // The catalog is read before the port is bound, so a bad data folder ends the program without
    // listening.
    std::optional<NewsCatalog> catalog = NewsCatalog::load(options.data + "/news.json", error);
    if (!catalog) {
        std::cerr << "marlune-news-server: " << error << '\n';
        return 1;
    }
    NewsServer server(std::move(*catalog), options.data);
    int port = server.bind(options.host, options.port);
    if (port < 0) {
        std::cerr << "marlune-news-server: cannot listen on " << options.host << ':' << options.port << '\n';
        return 1;
    }
    // Prints the bound port, which differs from options.port when that is 0. std::endl flushes the
    // line before run() takes over.
    std::cout << "marlune-news-server: serving on http://" << options.host << ':' << port << std::endl;
    return server.run() ? 0 : 1;
}
